#include "mining/ui/StatusBars.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/ui/HealthBar.hpp"
#include "mining/ui/OxygenBar.hpp"
#include "mining/ui/StaminaBar.hpp"

#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace mining::ui {

rt::Ref<rt::StringMap<rt::Ref<BarDef>>> StatusBars::bars;
int32_t StatusBars::fuelColor = 0;

StatusBars::StatusBars(const rt::Ref<mining::Player>& player, const rt::Ref<rt::Object>& container) : Bars(container) {
  addBar(rt::make<HealthBar>(player));
  addBar(rt::make<StaminaBar>(player));
  addBar(rt::make<OxygenBar>(player, rt::Ref<Bars>(this)));
}

int32_t StatusBars::parseColor(const rt::String& text) {
  if (text.isNull()) return 0;
  rt::Dynamic v = rt::Std::parseInt(rt::String("0x") + text);
  return v.isNull() ? 0 : v.toInt();
}

void StatusBars::loadBar(const rt::Ref<rt::Xml>& x) {
  if (!x) rt::throwString(rt::kNullObjectReference);
  const rt::String id = x->get(rt::String("id"));
  const int32_t color = parseColor(x->get(rt::String("color")));
  if (id == rt::String(FUEL_PROGRESS)) {
    fuelColor = color;
    mining::Main::PROGRESS_COL = color;
    return;
  }
  if (!bars) bars = rt::make<rt::StringMap<rt::Ref<BarDef>>>();
  if (bars->exists(id)) RT_TRACE(rt::Dynamic(rt::String("Overwrite Bar: ") + id));
  bars->set(id, rt::make<BarDef>(x->get(rt::String("tile")), color));
}

void StatusBars::reset() { bars = nullptr; }

}  // namespace mining::ui

RT_REGISTER(mining::ui::StatusBars, "com.tamsinvoll.mining.ui.StatusBars", mining::ui::Bars)
void mining::ui::StatusBars::__reflect(rt::ClassBuilder<StatusBars>& b) {
  using C = StatusBars;
  b.ctor<rt::Ref<mining::Player>, rt::Ref<rt::Object>>()
      .staticField("bars", &C::bars)
      .staticField("fuelColor", &C::fuelColor)
      .staticMethod("loadBar", &C::loadBar)
      .staticMethod("parseColor", &C::parseColor)
      .staticMethod("reset", &C::reset);
}
