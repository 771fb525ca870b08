#pragma once
// The achievements window: every achievement of the game, in the store's
// list order, as a grid of icon buttons (7 columns, 5 rows shown), a
// heading that counts the gained ones against all of them, and a hover pane
// at the window's right edge.
//
// The window does not know whose achievements it shows: the opener passes
// `hasAchievement`, a function of an achievement id giving whether it counts
// as gained (the quest log passes the player's state, the title screen the
// game-wide store). Openers add the window to the application's container
// on layer 2.
//
// The heading reads the "achievements" text of "options" (following the
// language), a space, gained "/" total as counted when the window opened
// (hidden achievements count in both). Hovering a button shows its
// achievement in the pane, centred against the window; a hidden achievement
// that is not gained shows nothing (the pane hides), and leaving a button
// hides the pane. Selecting a button does nothing. isEnabled tells whether
// an achievement is gained; the buttons do not ask it.

#include <cstdint>

#include "controls/ItemHandler.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "mining/AchievementInfo.hpp"
#include "mining/ui/AchievementDetails.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class AchievementWindow : public controls::scroll::ScrollWindow, public controls::ItemHandler {
 public:
  RT_CLASS(AchievementWindow)

  static constexpr int32_t COLUMNS = 7;
  static constexpr int32_t ROWS = 5;
  static constexpr double X_ALIGN = 0.05;
  static constexpr double HEADING_WIDTH = 120;

  AchievementWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Function>& hasAchievement);

  rt::Ref<AchievementDetails> details;
  rt::Ref<rt::Function> hasAchievement;
  // The heading plate, and the counts it shows.
  rt::Ref<platform::display::Sprite> heading;
  int32_t gained = 0;
  int32_t total = 0;

  void onSelect(const rt::Dynamic& achievement) override;
  void onHover(const rt::Dynamic& achievement) override;
  bool isEnabled(const rt::Dynamic& achievement) override;
};

}  // namespace mining::ui
