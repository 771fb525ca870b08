#pragma once
// The cooldown bar on a vehicle's attack or defend button: 16 x 1 in the
// progress colour, filled by (max - cooldown) / max and shown exactly while
// the attack is cooling down. Steps with the frame hub while on the stage.
// A bar whose length `max` is 0 or less has no meaningful fill: it stays
// hidden and its fill is left alone.

#include <cstdint>

#include "controls/ProgressBar.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvexfl/EnterFrameHandler.hpp"
#include "runtime/Event.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui::_VehicleGUI {

class ValueBar : public controls::ProgressBar, public orvexfl::EnterFrameHandler {
 public:
  RT_CLASS(ValueBar)

  ValueBar(const rt::Ref<world::vehicle::VehicleRenderer>& vehicle, int32_t attack, int32_t max);
  explicit ValueBar(rt::EmptyTag) : controls::ProgressBar(rt::EmptyTag{}) {}

  // The attack engine (weak: the vehicle owns it).
  rt::WeakRef<world::vehicle::VehicleRenderer> vehicle;
  rt::Ref<world::vehicle::VehicleRenderer> get_vehicle() const { return vehicle.lock(); }
  int32_t attack = 0;
  int32_t max = 0;

  void init(const rt::Ref<rt::Event>& event = nullptr);
  void destroy(const rt::Ref<rt::Event>& event = nullptr);
  void enter_frame(double delta = 0) override;

 private:
  bool registered_ = false;
  double cooldown() const;
};

}  // namespace mining::ui::_VehicleGUI
