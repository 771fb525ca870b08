#pragma once
// The banner of a newly gained achievement, in the top-left corner: on the
// strip "data/ui/achievement_bg.png" (210 wide), the achievement's animated
// icon, its name and its description; drawn at half scale. It takes its turn
// in the one banner queue (NextSprite) with the item-found banners, and plays
// the "achievement" sound when it comes into view (at that sound's volume, 1
// without one; silent when no such sound is defined).
//
// addDetails draws the icon, name and description rows of an achievement
// into any container: the icon at (x, y), the name (the observable text of
// "achievement.names", so it follows a language change) at (x + 38, y) at
// text scale 2, and the description (the string of "achievement.descriptions"
// when drawn) as game markup 164 wide at (x + 38, y + 20). The achievements
// window's details panel draws its rows through it as well.

#include <cstdint>

#include "mining/AchievementInfo.hpp"
#include "mining/ui/NextSprite.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace mining::ui {

class Achievement : public NextSprite {
 public:
  RT_CLASS(Achievement)

  static constexpr const char* BACKGROUND = "data/ui/achievement_bg.png";
  static constexpr double WIDTH = 210;

  explicit Achievement(const rt::Ref<AchievementInfo>& info);
  explicit Achievement(rt::EmptyTag) : NextSprite(rt::EmptyTag{}) {}

  // The definition shown.
  rt::Ref<AchievementInfo> info;

  // The banner on screen (the head of the banner queue), or null.
  static rt::Ref<NextSprite> current;

  // Plays the sound as the banner comes into view.
  void appear() override;

  static void addDetails(const rt::Ref<AchievementInfo>& info,
                         const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double x, double y,
                         int32_t colour, const rt::Ref<platform::display::DisplayObject>& icon);
};

}  // namespace mining::ui
