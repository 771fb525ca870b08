#pragma once
// The controller and sprite of a boat (`Boat.createRenderer` makes it with
// `rt::create<BoatRenderer>(boat)`). It is the vehicle controller with four
// changes:
// - the hull picture (the shown animation, the seat and decorations, the
//   equipment sprites) sits `waterLine` pixels above the sprite's origin and
//   bobs on the waves of the sky's wave layer, adjusted after the game's
//   frame step every stage frame (also while the world is paused) and once
//   when the sprite joins the stage; the sprite's own y, where the hull
//   offset `Boat._offsetY` puts it, is left alone;
// - for the local rider, the dismount spot and the hint are refreshed every
//   stage frame, except while the rider's sprite is in the middle of a tool
//   swing (a cast);
// - "select" while the rider may not leave casts the rider's fishing rod
//   over fishable water: the rod is used (durability, stamina), the rider's
//   sprite plays its swing, and a fishing game starts when the swing ends;
// - the boat never falls.
//
// `waterLine` is the definition's "waterLine" less the boat's height; 0
// without the attribute, or (logged with the definition's id) when it is no
// finite number.

#include "mining/world/vehicle/VehicleRenderer.hpp"

namespace mining::world::vehicle {

class Boat;

class BoatRenderer : public VehicleRenderer {
 public:
  RT_CLASS(BoatRenderer)

  BoatRenderer();
  explicit BoatRenderer(rt::EmptyTag) : BoatRenderer() {}
  void construct(const rt::Ref<Boat>& boat);

  // Pixels by which the hull picture stands above the sprite's origin,
  // before the wave.
  double waterLine = 0;

  void init(const rt::Ref<rt::Event>& event) override;
  void onKey(const rt::Ref<rt::Event>& event) override;
  // Always true: a boat stays where it floats.
  bool checkFrame(double delta) override;
  // The water line and the wave, then the local rider's dismount spot.
  void handle_frame(const rt::Ref<rt::Event>& event);

 private:
  // Casts the local rider's rod from the boat; nothing when the rider is
  // mid-swing, has no rod, the water below cannot be fished or the rod
  // may not be used now.
  void cast();
  rt::Ref<rt::Function> handleFrameFn_;
};

}  // namespace mining::world::vehicle
