#pragma once
// The controller and sprite of a flying vehicle (`Flying` and `Spaceship`).
// On top of the plain vehicle controller it flies:
// - take-off: a step from the ground into open air snaps the vehicle to the
//   tile grid, plays "takeoff" and makes the step (twice as far sideways)
//   only when the animation ends (`onFlight`); input waits meanwhile;
// - landing: a move that ends on support plays "land", then the vehicle's
//   `onLand`; a vehicle airborne by its state but standing on support when
//   the sprite joins the stage lands the same way;
// - upkeep in the air: every frame of flight burns efficiency x delta / 16
//   fuel units (no warning); a vehicle out of fuel, above its ceiling or
//   where it may not fly is forced down one step a frame, and a forced
//   descent that is blocked while the vehicle still hangs over open air
//   destroys it unless the definition says explodeCliff="false";
// - an overloaded vehicle sinks one step a frame while it flies (not in an
//   orbit area); a climb against the ceiling warns "flight_height";
// - where it may not fly, climbing is refused with the same warning, while
//   sideways moves on the ground still go;
// - swimAnim="true": "toSea" / "toLand" with their sounds on entering and
//   leaving water;
// - landOnWater="true": resting on the sea surface, the sprite moves into the
//   area view's back layer (the sea's tiles are drawn over it) and sinks by
//   `waterLine`, bobbing with the sky's waves; `onWater` then holds the
//   container it came from, and the vehicle's overlap box reaches lower.
//
// Number rules as for the plain controller: speeds, fuel rates and deltas
// that are not finite or not above 0 move nothing and burn nothing.

#include "mining/world/vehicle/VehicleRenderer.hpp"

namespace platform::display {
class DisplayObjectContainer;
}

namespace mining::world::vehicle {

class Flying;

class FlyingRenderer : public VehicleRenderer {
 public:
  RT_CLASS(FlyingRenderer)

  // The sink of the picture on a calm sea without a "waterLine" attribute.
  static constexpr double DEFAULT_WATER_LINE = -6;

  FlyingRenderer();
  explicit FlyingRenderer(rt::EmptyTag) : FlyingRenderer() {}
  ~FlyingRenderer() override;
  void construct(const rt::Ref<Vehicle>& vehicle);

  // ==== fields, in declaration order (all reachable by name) ====
  // Pixels the picture is raised above the origin while resting on the sea,
  // before the wave: the definition's "waterLine" minus the vehicle's height.
  double waterLine = DEFAULT_WATER_LINE;
  // While resting on the sea: the container the sprite was in before it
  // moved into the water layer; null otherwise.
  rt::Ref<platform::display::DisplayObjectContainer> onWater;
  // True only while the sprite is being moved between containers: leaving
  // and joining the stage then run neither `init` nor `destroy`.
  bool __disable_init_destroy = false;

  // ==== overrides ====
  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  bool handleControl(double delta) override;
  void onMove(int32_t dx, int32_t dy, double delta, bool animate) override;
  void noMove(int32_t dx, int32_t dy, double delta) override;
  bool checkFrame(double delta) override;
  // Also on the ground unless the definition says flyMove="false".
  bool flyAnim() override;

  // ==== own operations ====
  // The end of a take-off: the vehicle is airborne and makes one frame's
  // step (dx already doubled), without fuel or walk animation.
  void onFlight(int32_t dx, int32_t dy);
  // After the game's frame step (landOnWater="true" only): resting on the
  // sea or not, and the picture's height on the waves.
  void handle_frame(const rt::Ref<rt::Event>& event);

 protected:
  rt::Ref<Flying> flyer() const;
  // Whether the vehicle is above its ceiling (or may not fly at all).
  bool aboveCeiling();
  // The forced step down of a vehicle that may not stay up.
  void forcedDescent(double delta);
  // Whether one of the take-off, landing or water animations plays.
  bool inTransition();
  // Plays the vehicle's sound of that name at this sprite.
  void playSound(const char* name);
  // Warns the rider, when there is one, that it can climb no higher.
  void warnCeiling();
  // Starts "land" with the vehicle's `onLand` as its end.
  void land();

  rt::Ref<rt::Function> frameFn_;
};

}  // namespace mining::world::vehicle
