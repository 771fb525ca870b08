#pragma once
// The window in which an NPC offers the player a quest: the quest in a
// details pane (106 wide at (4, 4)) under a heading of section "quests"
// (`title`, "new" unless the caller names another key) in #550000, with
// "accept" and "reject" buttons; without an accept callback it only informs
// and has a single "ok" button. Texts of the buttons are of "common".
//
// accept() adds the quest to the player's state (announcing "add_quest"),
// runs `onAccept`, then closes the window; it acts once, however often it is
// pressed (also while the window slides out). "reject" and "ok" only close.
// Once the window has closed, the base runs `onClose` (once): the caller's
// continuation, after onAccept when the quest was taken.
//
// Callers add the window to the application's container on layer 3. The
// player is held weakly.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "mining/npc/Quest.hpp"
#include "mining/ui/QuestInfo.hpp"
#include "mining/ui/TextButton.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}

namespace mining::ui {

class AcceptQuest : public controls::ClickableWindow {
 public:
  RT_CLASS(AcceptQuest)

  static constexpr double WIDTH = 114;
  static constexpr double HEIGHT_ABOVE_BUTTONS = 112;
  static constexpr double DETAILS_WIDTH = 106;
  static constexpr int32_t TITLE_COLOUR = 0x550000;
  static constexpr double BUTTON_Y = 108;

  // `parent` is the container the window is shown in.
  AcceptQuest(const rt::Ref<rt::Object>& parent, const rt::Ref<rt::Object>& player, const rt::Ref<npc::Quest>& quest,
              const rt::Ref<rt::Function>& onAccept, const rt::Ref<rt::Function>& onClose,
              const rt::String& title = rt::String("new"));

  rt::Ref<Player> get_player() const;
  rt::Ref<npc::Quest> quest;
  rt::Ref<rt::Function> onAccept;
  rt::String title;
  rt::Ref<QuestInfo> details;
  // "accept" and "reject", or "ok" alone (the others null).
  rt::Ref<TextButton> acceptButton;
  rt::Ref<TextButton> rejectButton;
  rt::Ref<TextButton> okButton;

  void accept();
  // Whether accept has acted.
  bool get_accepted() const { return accepted_; }

 private:
  rt::WeakRef<Player> player_;
  bool accepted_ = false;
  rt::Ref<TextButton> addButton(double x, const char* key, const rt::Ref<rt::Function>& action, double width);
};

}  // namespace mining::ui
