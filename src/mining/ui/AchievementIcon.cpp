/*
 * Turns a locked picture into an unlocked one in a chain of steps, each started by the callback of
 * the lerp before it. The constructor stacks the two pictures and a transparent flash and starts
 * the first lerp, fade_out swaps the pictures and starts the second, and anim plays the closing
 * animation.
 */
#include "mining/ui/AchievementIcon.hpp"

#include "lerp/AlphaKeyframe.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

AchievementIcon::AchievementIcon(const rt::Ref<AchievementInfo>& def) : info(def) {
  normal = tiles::Tile::makeIcon(info ? info->locked : rt::Dynamic());
  addChild(normal);
  gold = tiles::Tile::makeIcon(info ? info->unlocked : rt::Dynamic());
  gold->set_visible(false);
  addChild(gold);
  // The flash is added after both pictures, so it lies above them and covers the swap.
  rt::Ref<tiles::Tile> tile = tiles::Tile::get(rt::String(FLASH_TILE));  // reports a missing tile
  flash = rt::make<tiles::render::StaticPlayAnimation>(rt::Ref<rt::Object>(tile), rt::String("single"), 10.0, false,
                                                      nullptr);
  flash->set_alpha(0);
  flash->lerp(rt::make<lerps::AlphaKeyframe>(1.0), FLASH_FRAMES, rt::self(this, &AchievementIcon::fade_out));
  addChild(flash);
}

void AchievementIcon::fade_out() {
  if (normal) normal->set_visible(false);
  if (gold) gold->set_visible(true);
  if (flash)
    flash->lerp(rt::make<lerps::AlphaKeyframe>(0.0), FLASH_FRAMES, rt::self(this, &AchievementIcon::anim));
}

void AchievementIcon::anim() {
  if (!flash) return;
  // The second lerp ended at alpha 0, so without this the animation would play unseen.
  flash->set_alpha(1);
  flash->playAnimation(rt::String(FLASH_TILE), false, nullptr);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::AchievementIcon, "com.tamsinvoll.mining.ui.AchievementIcon", platform::display::Sprite)
void mining::ui::AchievementIcon::__reflect(rt::ClassBuilder<AchievementIcon>& b) {
  using T = AchievementIcon;
  b.ctor<rt::Ref<mining::AchievementInfo>>()
      .field("info", &T::info)
      .field("normal", &T::normal)
      .field("gold", &T::gold)
      .field("flash", &T::flash)
      .method("fade_out", &T::fade_out)
      .method("anim", &T::anim);
}
