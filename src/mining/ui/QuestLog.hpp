#pragma once
// The quest log: the player's quests as a scrolled list on the left (the
// active quests in the order they were taken, then the completed ones, most
// recently completed first), the details pane (QuestInfo, 106 wide) on the
// right showing the quest last hovered, and an "achievements" button under
// the window's right edge that opens the achievements window on layer 2 for
// the player's state (the log stays open beneath it). While the player has
// no quest at all the "none" text of "quests" stands in the list's place.
//
// Rows of completed quests show their name at half alpha and are not
// enabled, yet selecting any row points the NPC locator at the quest's
// giver (a quest without a giver points it nowhere). Hovering off a row
// leaves the pane as it was.
//
// While on the stage the log hears the player's state ("add_quest",
// "complete_quest": the rows are made anew, keeping the scroll offset within
// the new content and selecting the row under the old selection's centre)
// and the controller's "tap" (above every open window): the "quest" control
// closes it. All three are dropped when it leaves the stage. The player,
// the container and the rows' handler are held weakly.
//
// The window is as wide as the list (ScrollWindow's width) less 1 plus the
// 114-pixel details panel; its background joins two frames, and its close
// button stands at that full width.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "mining/ui/QuestInfo.hpp"
#include "mining/ui/TextButton.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"

namespace mining {
class Player;
}

namespace mining::ui {

class QuestLog : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(QuestLog)

  static constexpr double DETAILS_WIDTH = 106;
  static constexpr double PANEL_WIDTH = 114;
  static constexpr double LIST_HEIGHT = 100;
  static constexpr double BUTTON_WIDTH = 80;

  // (player, container): the container is the application's layered one.
  QuestLog(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& container);

  rt::Ref<QuestInfo> details;
  rt::Ref<Player> get_player() const;
  rt::Ref<orvexfl::TextSprite> none;
  rt::Ref<TextButton> achievements;

  void addQuests();
  void update_quests(const rt::Ref<rt::Event>& event);
  void onSelect(const rt::Dynamic& quest) override;
  void onHover(const rt::Dynamic& quest) override;
  bool isEnabled(const rt::Dynamic& quest) override;
  void release(const rt::Ref<rt::Event>& event);
  void showAchievements();
  rt::Ref<rt::Object> makeDrawable(const rt::Ref<rt::Object>& factory) override;
  double getWidth() override;
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  // The rows the list shows at once: floor(100 / row height + 0.5), at least 1.
  static int32_t visibleRows();

 private:
  rt::WeakRef<Player> player_;
  rt::WeakRef<rt::Object> container_;
  rt::Subscription tap_;
  rt::Subscription added_;
  rt::Subscription completed_;
  // The list and its scroll bar alone, as the base sizes them.
  double listWidth();
  void refit();
};

}  // namespace mining::ui
