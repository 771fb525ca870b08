#include "mining/ui/Fuel.hpp"

#include "mining/Main.hpp"
#include "mining/structure/IFuelable.hpp"
#include "tiles/Tile.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

Fuel::Fuel(const rt::Ref<rt::Object>& holder, double w, const rt::String& n) : fuelable(holder), width(w), name(n) {
  structure::IFuelable* fuel = structure::IFuelable::of(fuelable);
  if (fuel) {
    rt::Ref<rt::EventDispatcher> d(fuel->fuelDispatcher());
    updates_ = rt::Subscription(d, structure::IFuelable::UPDATE_FUEL,
                                rt::nativeFunction([self = rt::WeakRef<Fuel>(rt::Ref<Fuel>(this))](rt::Args) {
                                  if (rt::Ref<Fuel> f = self.lock()) f->redraw();
                                  return rt::Dynamic();
                                }));
  }
  redraw();
  redraws = 0;
}

void Fuel::redraw() {
  structure::IFuelable* fuel = structure::IFuelable::of(fuelable);
  percent = fuel ? fuel->getFuelPercent() : 0;
  ++redraws;
}

rt::Ref<controls::ProgressBar> Fuel::createFuelBar(double value) {
  auto bar = rt::make<controls::ProgressBar>(60, 3, Main::PROGRESS_COL, value, false, false);
  rt::Ref<platform::display::DisplayObject> frame =
      tiles::Tile::makeIcon(rt::Dynamic(rt::Ref<rt::Object>(tiles::Tile::get(rt::String("bar_fuel")))));
  frame->set_x(-1);
  frame->set_y(-1);
  bar->addChildAt(frame, 0);
  return bar;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Fuel, "com.tamsinvoll.mining.ui.Fuel", platform::display::Sprite)
void mining::ui::Fuel::__reflect(rt::ClassBuilder<mining::ui::Fuel>& b) {
  using T = mining::ui::Fuel;
  b.ctor<rt::Ref<rt::Object>, double, rt::String>(rt::opt(rt::String()))
      .field("fuelable", &T::fuelable)
      .field("width", &T::width)
      .field("name", &T::name)
      .field("_height", &T::_height)
      .field("percent", &T::percent)
      .field("redraws", &T::redraws)
      .method("redraw", &T::redraw)
      .staticMethod("createFuelBar", &T::createFuelBar);
}
