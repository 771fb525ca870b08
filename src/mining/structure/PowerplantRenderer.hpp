#pragma once
// The sprite of a power plant: the plant's tile animation ("on", "off" or
// "idle", as the plant chooses) and, while an animal is housed, a dragon
// behind it (the tile "adult_dragon", mirrored, whatever animal is housed):
// hovering and breathing fire ("adult_dragon.hover_fire", the layer at y
// -20) while value + 1 < D, asleep ("adult_dragon.sleep", y 3) otherwise,
// so a dragon with one food unit left already sleeps while it still powers
// the plant. A hovering dragon throws a fire particle every 2 time units:
// an icon of a random frame (0..7) of the tile "fire", tinted by the
// multipliers 498/255, 380/255 and 22/255 (brighter than the picture in red
// and green), moving 15 right and 37 down while growing to 1.5 over 12
// frames, then gone.
//
// It listens to the plant's "updated" and to the housed animal's
// "update_value" from init to destroy. A missing "adult_dragon" or "fire"
// tile is reported by the tile registry; the sprite then draws no dragon or
// no particle.

#include <cstdint>

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::structure {

class Powerplant;

class PowerplantRenderer : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(PowerplantRenderer)

  explicit PowerplantRenderer(const rt::Ref<Powerplant>& plant);

  rt::Ref<Powerplant> powerplant;
  // The dragon layer, behind the plant's own layers.
  rt::Ref<platform::display::Sprite> animal;
  // The animal whose "update_value" it listens to.
  rt::Ref<item::Item> item;
  // Time units left until the next particle.
  double repeat = 2;

  // The particles' random source (null: Math.random); values in [0, 1).
  static rt::Ref<rt::Function> random;
  static constexpr double RED = 498.0 / 255, GREEN = 380.0 / 255, BLUE = 22.0 / 255;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void advanceFrame(double delta) override;
  // The dragon for the plant's animal (on init and every "updated").
  void update(const rt::Ref<rt::Event>& event);
  // The dragon's pose for its food.
  void checkFood(const rt::Ref<rt::Event>& event);

  // The dragon player, or null.
  rt::Ref<tiles::render::PlayAnimation> dragon() const;

 private:
  void emit();
  rt::Subscription plant_;
  rt::Subscription value_;
};

}  // namespace mining::structure
