/*
 * Turns an object's health into a fill, with icon and colour read once from its definition at
 * construction. The static helpers accept a null object, and `fractionOf` signals "nothing to
 * show" with NaN, which the constructor and `refresh` both turn into hiding the bar. Health
 * changes arrive through `watch`.
 */
#include "mining/ui/VehicleHealthBar.hpp"

#include <cmath>

#include "mining/ui/StatusBars.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/IXml.hpp"

namespace mining::ui {

namespace {
rt::String vehicleHealthBarAttrOf(const rt::Ref<world::Object>& o, const char* name) {
  if (!o || !o->info || !o->info->xml) return rt::String();
  return o->info->xml->get(rt::String(name));
}
}  // namespace

rt::String VehicleHealthBar::iconOf(const rt::Ref<world::Object>& o) {
  rt::String icon = vehicleHealthBarAttrOf(o, "health_icon");
  return icon.isNull() ? rt::String("vehicle_health") : icon;
}

int32_t VehicleHealthBar::colorOf(const rt::Ref<world::Object>& o) {
  rt::String text = vehicleHealthBarAttrOf(o, "health_color");
  return text.isNull() ? DEFAULT_COLOR : StatusBars::parseColor(text);
}

double VehicleHealthBar::fractionOf(const rt::Ref<world::Object>& o) {
  // NaN rather than 0, because 0 is a real reading: an object with no health left still shows an
  // empty bar.
  if (!o) return std::nan("");
  return ratio(o->health, o->getMaxHealth());
}

VehicleHealthBar::VehicleHealthBar(const rt::Ref<world::Object>& o)
    : MyBar(iconOf(o), 50, 3, colorOf(o), fractionOf(o)), object(o) {
  set_x(12);
  set_visible(std::isfinite(fractionOf(o)));
  watch(o, world::Object::CHANGE_HEALTH);
}

void VehicleHealthBar::refresh() {
  // The object is held weakly; once it is gone the fraction is NaN and the bar hides. If a maximum
  // becomes positive later, the same test shows the bar again.
  const double f = fractionOf(object.lock());
  set_visible(std::isfinite(f));
  setProgress(f, 5);
}

void VehicleHealthBar::update(const rt::Ref<rt::Event>&) { refresh(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::VehicleHealthBar, "com.tamsinvoll.mining.ui.VehicleHealthBar", mining::ui::MyBar)
void mining::ui::VehicleHealthBar::__reflect(rt::ClassBuilder<VehicleHealthBar>& b) {
  using T = VehicleHealthBar;
  b.ctor<rt::Ref<mining::world::Object>>()
      .property("object", &T::get_object, nullptr)
      .method("update", &T::update, rt::opt(nullptr))
      .staticMethod("iconOf", &T::iconOf)
      .staticMethod("colorOf", &T::colorOf)
      .staticMethod("fractionOf", &T::fractionOf);
}
