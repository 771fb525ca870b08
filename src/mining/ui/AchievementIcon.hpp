#pragma once
// The animated icon of an achievement banner: the locked picture under a
// rising flash (30 frames), the unlocked picture under the fading flash (30
// frames), then the flash at full alpha plays its "achievement_flash"
// animation once over the unlocked picture. The flash is the tile
// "achievement_flash" (shown first with its animation "single"); it runs on
// its own keyframes and only while on the stage, so an icon whose banner
// waits in line starts when the banner shows.

#include "mining/AchievementInfo.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::ui {

class AchievementIcon : public platform::display::Sprite {
 public:
  RT_CLASS(AchievementIcon)

  static constexpr const char* FLASH_TILE = "achievement_flash";
  static constexpr int32_t FLASH_FRAMES = 30;

  explicit AchievementIcon(const rt::Ref<AchievementInfo>& info);
  explicit AchievementIcon(rt::EmptyTag) {}

  rt::Ref<AchievementInfo> info;
  // The locked picture, visible at first.
  rt::Ref<platform::display::DisplayObject> normal;
  // The unlocked picture, hidden at first.
  rt::Ref<platform::display::DisplayObject> gold;
  // The flash over both.
  rt::Ref<tiles::render::StaticPlayAnimation> flash;

  // Second step: swaps the pictures under the full flash and fades it out.
  void fade_out();
  // Last step: the flash at full alpha plays its animation once.
  void anim();
};

}  // namespace mining::ui
