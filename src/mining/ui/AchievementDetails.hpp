#pragma once
// The hover pane of the achievements window: the icon, name and description
// of one achievement (the rows of Achievement.addDetails in black at
// (4, 4), all at half size) on a 105 x 26 window frame.
//
// setAchievement(a): the same achievement again (or null again) changes
// nothing; null hides the pane and keeps what it drew; another achievement
// is drawn anew and the pane shows. The icon is the achievement's unlocked
// tile once gained, else the shared "achievement.hidden" tile for a hidden
// one, else its locked tile (iconOf, which the window's buttons share).
//
// Whether an achievement counts as gained is the opener's predicate
// `hasAchievement` (a function of the id giving a truth value).

#include "mining/AchievementInfo.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class AchievementDetails : public platform::display::Sprite {
 public:
  RT_CLASS(AchievementDetails)

  static constexpr double WIDTH = 105;
  static constexpr double HEIGHT = 26;
  static constexpr const char* HIDDEN_TILE = "achievement.hidden";

  explicit AchievementDetails(const rt::Ref<rt::Function>& hasAchievement);
  explicit AchievementDetails(rt::EmptyTag) {}

  // The achievement shown, or null.
  rt::Ref<AchievementInfo> achievement;
  rt::Ref<rt::Function> hasAchievement;

  void setAchievement(const rt::Ref<AchievementInfo>& achievement);

  // Whether the predicate counts the achievement as gained (false for a
  // null predicate or achievement).
  static bool gained(const rt::Ref<rt::Function>& hasAchievement, const rt::Ref<AchievementInfo>& achievement);
  // The tile an achievement shows while not gained: the shared hidden tile
  // for a hidden one (reported when missing), else its locked tile.
  static rt::Dynamic lockedTile(const rt::Ref<AchievementInfo>& achievement);
  // The icon of the achievement as the predicate sees it.
  static rt::Ref<platform::display::DisplayObject> iconOf(const rt::Ref<AchievementInfo>& achievement,
                                                          const rt::Ref<rt::Function>& hasAchievement);
};

}  // namespace mining::ui
