#include "mining/ui/FuelBar.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/world/IOxygen.hpp"
#include "mining/world/Vehicle.hpp"

namespace mining::ui {

FuelBar::FuelBar(const rt::Ref<world::Vehicle>& vehicle)
    : MyBar("fuel", 50, 3, StatusBars::fuelColor, 1), vehicle(vehicle) {
  set_x(12);
  watch(vehicle, world::Vehicle::CHANGE_FUEL);
  const double f = fraction();
  startAt(f, std::isfinite(f));
}

double FuelBar::fraction() const {
  rt::Ref<world::Vehicle> v = vehicle.lock();
  if (!v) return std::nan("");
  return ratio(v->fuel, v->vinfo ? v->vinfo->fuel : 0);
}

void FuelBar::refresh() {
  const double f = fraction();
  showFraction(f, std::isfinite(f));
}

void FuelBar::update(const rt::Ref<rt::Event>&) { refresh(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::FuelBar, "com.tamsinvoll.mining.ui.FuelBar", mining::ui::MyBar)
void mining::ui::FuelBar::__reflect(rt::ClassBuilder<FuelBar>& b) {
  using T = FuelBar;
  b.ctor<rt::Ref<world::Vehicle>>()
      .property("vehicle", &T::get_vehicle, nullptr)
      .method("update", &T::update, rt::opt(nullptr))
      .method("fraction", &T::fraction);
}
