#pragma once
// An ambient bird of a scene: a sprite, not a world object (never saved, no
// id, not shared in multiplayer). It idles on the ground, hops a tile at a
// time within its stretch of tile columns ("fromX" to "toX" of its element),
// and when something that blocks comes within a tile of it while it stands,
// it leaps and flies off in a long arc (176 pixels forward and up over 100
// frames), then glides down as far again onto the height it left, landing
// somewhere else in its stretch. It shows only by day (game hours 5 to 20).
//
// Animations of its tile: "bird.idle", "bird.hop", "bird.leap", "bird.fly",
// "bird.land". The picture faces left while the horizontal scale is positive,
// so "forward" is -sign(scaleX).
//
// Random draws go through `random` (null: Math.random); tests script it.

#include "mining/world/Area.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world::types {

class Bird : public tiles::render::PlayAnimation {
 public:
  RT_CLASS(Bird)

  // One flight leg across and up: two tiles and 144 pixels.
  static constexpr int32_t LEG = 2 * 16 + 144;

  // The scene's constructor: the area whose objects scare it, its tile and
  // its element ("fromX", "toX"; 0 when absent or not a number).
  Bird(const rt::Ref<world::Area>& area, const rt::Ref<rt::Object>& tile, const rt::Ref<rt::Object>& element);

  rt::WeakRef<world::Area> area;
  bool lastHop = false;
  int32_t fromX = 0;
  int32_t toX = 0;

  static rt::Ref<rt::Function> random;

  // Startles when standing next to a blocking object, then plays on.
  void advanceFrame(double delta) override;
  // Always centred (both origin fractions -0.5), then the daylight rule.
  void setAnimation(const rt::String& name, double anchorX = 0, double anchorY = 0) override;

  void playIdle();
  void hop();
  void fly();
  void land();
  void land2();
  // A blocking object in the tile holding the point or either neighbour.
  bool objectOverlap(double x, double y);
  bool hasObject(int32_t tx, int32_t ty);

  rt::Ref<world::Area> get_area() const { return area.lock(); }

 private:
  double roll();
  void showByDaylight();
};

}  // namespace mining::world::types
