#pragma once
// The vehicle's fuel bar: fuel over the definition's capacity, in the fuel
// colour of the bar table, refreshed on the vehicle's "change_fuel".
// Interim: a plain MyBar on the value; see the HUD notes for what it lacks.

#include "mining/ui/MyBar.hpp"

namespace mining::world {
class Vehicle;
}

namespace mining::ui {

class FuelBar : public MyBar {
 public:
  RT_CLASS(FuelBar)

  explicit FuelBar(const rt::Ref<world::Vehicle>& vehicle);
  explicit FuelBar(rt::EmptyTag) : MyBar(rt::EmptyTag{}) {}

  rt::WeakRef<world::Vehicle> vehicle;
  rt::Ref<world::Vehicle> get_vehicle() const { return vehicle.lock(); }

  // Recomputes the fill (and the visibility) from the value.
  void update(const rt::Ref<rt::Event>& event = nullptr);
  // The fraction shown now; NaN when there is nothing to show.
  double fraction() const;

 protected:
  void refresh() override;
};

}  // namespace mining::ui
