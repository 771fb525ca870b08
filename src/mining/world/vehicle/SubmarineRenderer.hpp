#pragma once
// The controller and sprite of a submarine (`Submarine.createRenderer` makes
// it with `rt::create<SubmarineRenderer>(submarine)`). It keeps everything
// the vehicle controller does and adds:
// - the oxygen store, for the local rider only: with the hatch in open air
//   of an area with air it refills one unit per time unit (fractions carried
//   in `o2partial2`); otherwise it loses one unit each time the countdown
//   `o2second` falls below 0 (every 60 time units, carried across dives).
//   The changes are announced to the other players (the local-action flag is
//   raised around them). A submarine without a store never changes it.
// - sinking: while overweight it moves one vertical step down each frame,
//   idle and without paying fuel;
// - "dive" and "surface": a move that takes the hatch out of open air plays
//   the vehicle's "dive" animation and sound, one that brings it into open
//   air "surface";
// - rocking: a hull on the water line bobs on the waves of the sky's wave
//   layer (adjusted after the game's frame step every stage frame); under
//   water it rests;
// - "collect": operating an object plays the definition's "collect"
//   animation and sound, holds the controls until it ends and announces it
//   ("play" with "collect" on the submarine);
// - the dismount spot is searched again whenever the local rider's flight
//   changes (the cells a rider may be put in depend on it).

#include "mining/world/vehicle/Submarine.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"

namespace mining::world::vehicle {

class SubmarineRenderer : public VehicleRenderer {
 public:
  RT_CLASS(SubmarineRenderer)

  SubmarineRenderer();
  explicit SubmarineRenderer(rt::EmptyTag) : SubmarineRenderer() {}
  void construct(const rt::Ref<Submarine>& submarine);

  rt::Ref<Submarine> sub;
  // The flight data of the local rider's flight item last seen; null while
  // the rider has none (or none was seen yet).
  rt::Dynamic flight;
  // Time units to the next unit of oxygen lost.
  double o2second = 60.0;
  // Fraction of a time unit carried between refilling frames.
  double o2partial2 = 0;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void advanceFrame(double delta) override;
  bool checkFrame(double delta) override;
  void onMove(int32_t dx, int32_t dy, double delta, bool animate) override;
  void operateObject(const rt::Ref<world::Object>& object) override;
  // The waves at the water line, then the rider's flight watch.
  void handle_frame(const rt::Ref<rt::Event>& event);

 private:
  void oxygenStep(double delta);
  // Plays the vehicle's sound of a role at this sprite.
  void playSound(const rt::String& role);
  rt::Ref<rt::Function> handleFrameFn_;
};

}  // namespace mining::world::vehicle
