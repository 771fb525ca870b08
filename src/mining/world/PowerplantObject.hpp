#pragma once
// A placed power plant: a fuel-burning object that offers itself as a power
// source to the structures beside it (one tile to either side) and to those
// its cables reach. It is powered while it is on and has fuel, or has no
// capacity; the structures it feeds ask it through `IPowered` and drop it
// once it answers no area. Its definition's `type` is "powerplant".
//
// While on, every 200 time units it burns its definition's "powerCost"
// (1 when absent, 0 when not a number; never more than it holds, nothing
// for a cost of 0 or less), announcing the burn with "update_fuel" (0 when
// it burnt nothing) as long as it had fuel, and refreshes its animation and
// light; besides, the running cost of its base every 60. Its fuel window always has the switch button and takes no
// fuel recipes of its own.
//
// Record: the fuel-burning object's (fuel, switch); the power step's time
// and the network walker are not saved.

#include <cstdint>

#include "mining/structure/IPowered.hpp"
#include "mining/structure/PowerHandler.hpp"
#include "mining/world/FuelableObject.hpp"

namespace mining::world {

class PowerplantObject : public FuelableObject, public structure::IPowered {
 public:
  RT_CLASS(PowerplantObject)
  PowerplantObject() = default;
  explicit PowerplantObject(rt::EmptyTag) : FuelableObject(rt::EmptyTag{}) {}
  // The fuel-burning object's construction, the walker, the cost.
  void construct(const rt::Ref<ObjectInfo>& info, double x, double y);

  // ---- fields, in declaration order ----
  rt::Ref<structure::PowerHandler> powerHandler;
  // Fuel burnt per power step.
  int32_t cost = 1;
  // Time units towards the next power step while on.
  double frames = 0;

  // Time units between two power steps.
  static constexpr double POWER_STEP = 200;

  // Joins the walker to the area with the widened bounds and links what it reaches.
  void addedToArea() override;
  // Stops the walker listening; the links stay until their structures drop them.
  void removedFromArea(const rt::Ref<rt::Object>& area) override;
  // The fuel window with the switch button, without fuel recipes.
  void doOperate(const rt::Ref<rt::Object>& player) override;
  // The power step, then the running cost.
  void enter_frame(double delta) override;
  // IPowered: on, and no capacity or fuel left (`visited` is not needed).
  bool isPowered(const rt::Ref<rt::DynArray>& visited = nullptr) override;
  // IPowered: the area it stands in (scripts: "getArea").
  rt::Ref<rt::Object> getPowerArea() override;
};

}  // namespace mining::world
