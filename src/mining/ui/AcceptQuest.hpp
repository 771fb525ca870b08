#pragma once
// The window that offers a quest to a player: "accept" adds the quest to the
// player's state, calls `onAccept` and closes the window; "reject" (and the
// single "ok" of a window without `onAccept`) only closes it. Closing takes
// the window off its parent and runs `onClose` once.
//
// Interim: nothing is drawn (no details pane, buttons or window skin yet);
// the window sits where it was added and answers `accept` and `close`.
// While a test has set `opened`, every window made is appended to it.

#include "mining/npc/Quest.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class AcceptQuest : public platform::display::Sprite {
 public:
  RT_CLASS(AcceptQuest)

  // `parent` is the container the window is shown in (the caller adds it);
  // `title` is the heading's key in section "quests".
  AcceptQuest(const rt::Dynamic& parent, const rt::Ref<rt::Object>& player, const rt::Ref<npc::Quest>& quest,
              const rt::Ref<rt::Function>& onAccept, const rt::Ref<rt::Function>& onClose,
              const rt::String& title = rt::String("new"));
  explicit AcceptQuest(rt::EmptyTag) {}

  rt::Ref<rt::Object> player;
  rt::Ref<npc::Quest> quest;
  rt::Ref<rt::Function> onAccept;
  rt::Ref<rt::Function> onClose;
  rt::String title;

  // Adds the quest (a window offering none adds nothing), calls onAccept,
  // then closes.
  void accept();
  // Off the parent, then onClose (taken and cleared first, so it runs once).
  void close();
  // Whether the window offers a choice (it has an accept action).
  bool get_asks() const { return static_cast<bool>(onAccept); }

  static rt::Ref<rt::Array<rt::Ref<AcceptQuest>>> opened;
};

}  // namespace mining::ui
