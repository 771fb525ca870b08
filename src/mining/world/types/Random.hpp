#pragma once
// An ambient creature of a scene that wanders: a looping tile animation
// (its element's "animation", else the tile's id + ".idle", 10 frames a
// second) that walks one tile every 40 frames left and right within its
// stretch of tile columns ("fromX" to "toX"), turning where a step would
// leave the stretch and, every 32 steps, with an even chance. With
// fade="true" it pulses between alpha 0.5 and 0.75 (40 frames each way).
// A sprite only: never saved, no id, not shared in multiplayer.
//
// Random draws go through `random` (null: Math.random); tests script it.

#include "mining/world/Area.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world::types {

class Random : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(Random)

  static constexpr int32_t TURN_STEPS = 32;

  Random(const rt::Ref<world::Area>& area, const rt::Ref<rt::Object>& tile, const rt::Ref<rt::Object>& element);

  rt::WeakRef<world::Area> area;
  int32_t fromX = 0;
  int32_t toX = 0;
  // Steps left before the next chance to turn.
  int32_t tiles = TURN_STEPS;

  static rt::Ref<rt::Function> random;

  // Takes the next step whenever none is under way, then plays on.
  void advanceFrame(double delta) override;
  // Always centred (both origin fractions -0.5).
  void setAnimation(const rt::String& name, double anchorX = 0, double anchorY = 0) override;
  void lerp1();
  void lerp2();

  rt::Ref<world::Area> get_area() const { return area.lock(); }

 private:
  double roll();
};

}  // namespace mining::world::types
