#pragma once
// The identification record of an item ("identify" child of its definition):
// while the item is worn, every enemy on screen carries an overlay showing
// its current minimum defence and health. The overlay plays the record's
// tile: the `acquire` animation once (no values shown yet), then `animation`
// looped with the two value lines.

#include <cstdint>

#include "orvex/common/mutable/Mutable.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace mining::item {

class Identify : public rt::Object {
 public:
  RT_CLASS(Identify)

  // Reads "tile", "acquire", "animation" (default "single"), "color"
  // (hexadecimal without prefix, default ffffff, 0 when not hexadecimal) and
  // "fps" (default 10). A null element keeps the defaults.
  explicit Identify(const rt::Dynamic& xml);
  explicit Identify(rt::EmptyTag) {}

  rt::String tile;
  rt::String acquire;
  rt::String animation = "single";
  int32_t color = 0xFFFFFF;
  double fps = 10;

  // The overlay for the enemy, or null when the player rides a vehicle whose
  // HUD leaves the identify part out or the tile is not registered.
  rt::Ref<platform::display::DisplayObject> createSprite(const rt::Ref<rt::Object>& enemy,
                                                         const rt::Ref<rt::Object>& player);

  // Whether the player rides a vehicle whose HUD leaves the identify part out.
  static bool hiddenByVehicle(const rt::Ref<rt::Object>& player);
};

namespace _Identify {

class IdentifySprite : public tiles::render::StaticPlayAnimation {
 public:
  RT_CLASS(IdentifySprite)

  IdentifySprite(const rt::Ref<rt::Object>& tile, const rt::Ref<rt::Object>& enemy, const rt::Ref<rt::Object>& player,
                 const rt::Ref<Identify>& identify);

  rt::Ref<rt::Object> enemy;
  rt::Ref<rt::Object> player;
  rt::Ref<Identify> identify;
  rt::Ref<platform::display::Sprite> info;
  rt::Ref<orvex::common::mutables::Mutable> hp;
  rt::Ref<orvex::common::mutables::Mutable> def;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void handle_frame(const rt::Ref<rt::Event>& event) override;

  // The intro has played: loop `animation` and show the values.
  void playAnim(const rt::Dynamic& player = rt::Dynamic());
  void showInfo();
  void updateDef(const rt::Ref<rt::Event>& event = nullptr);
  void updateHp(const rt::Ref<rt::Event>& event = nullptr);
  void updatePos();

 private:
  rt::Ref<rt::Function> defListener_;
  rt::Ref<rt::Function> hpListener_;
};

}  // namespace _Identify

}  // namespace mining::item
