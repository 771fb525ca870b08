/*
 * Reduces a holder's fuel to a fraction and slides the bar to it. The constructor and the later
 * updates both read through percentOf, so the first fill and the following ones agree.
 */
#include "mining/ui/FuelBar.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "runtime/EventDispatcher.hpp"

namespace mining::ui {

double FuelBar::percentOf(const rt::Ref<rt::Object>& holder) {
  // Stays 0 for a holder that is neither an IFuelable nor a vehicle.
  double f = 0;
  if (structure::IFuelable* fuel = structure::IFuelable::of(holder))
    f = fuel->getFuelPercent();
  else if (auto v = rt::as<world::vehicle::Vehicle>(holder))
    f = v->getFuelPercent();
  // A capacity of 0 can make the division 0/0 or x/0; the bar then gets 0, never NaN or infinity.
  return std::isfinite(f) ? f : 0;
}

FuelBar::FuelBar(const rt::Ref<rt::Object>& o)
    : MyBar("power", 50, 3, mining::Main::PROGRESS_COL, percentOf(o)), object(o) {
  set_x(12);
  watch(rt::as<rt::EventDispatcher>(o), structure::IFuelable::UPDATE_FUEL);
}

double FuelBar::fraction() const { return percentOf(object.lock()); }

void FuelBar::refresh() { update(); }

void FuelBar::update(const rt::Ref<rt::Event>&) { setProgress(fraction(), 5); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::FuelBar, "com.tamsinvoll.mining.ui.FuelBar", mining::ui::MyBar)
void mining::ui::FuelBar::__reflect(rt::ClassBuilder<FuelBar>& b) {
  using T = FuelBar;
  b.ctor<rt::Ref<rt::Object>>()
      .property("object", &T::get_object, nullptr)
      .method("update", &T::update, rt::opt(nullptr))
      .method("fraction", &T::fraction)
      .staticMethod("percentOf", &T::percentOf);
}
