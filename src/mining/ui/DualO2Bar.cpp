/*
 * Pools the air of two breathers into one ratio: the base constructor takes it as the starting
 * fill, and a change event makes update recompute it from both.
 */
#include "mining/ui/DualO2Bar.hpp"

#include <cmath>
#include <cstdint>

#include "mining/Player.hpp"
#include "mining/world/IOxygen.hpp"
#include "runtime/EventDispatcher.hpp"

namespace mining::ui {

namespace {
int64_t whole(double v) { return std::isfinite(v) ? static_cast<int64_t>(v) : 0; }
}  // namespace

double DualO2Bar::combined(const rt::Ref<rt::Object>& a, const rt::Ref<rt::Object>& b) {
  int64_t have = 0, most = 0;
  for (const rt::Ref<rt::Object>* breather : {&a, &b}) {
    Air air;
    if (!airOf(*breather, air)) continue;
    have += whole(air.oxygen);
    most += whole(air.max);
  }
  // Sums are divided, not the two ratios averaged: 10 of 100 with 50 of 50 gives 60 / 150 = 0.4.
  if (most <= 0) return 0;
  return static_cast<double>(have) / static_cast<double>(most);
}

// The base is built before object2 exists, so the starting ratio comes from the static function
// and the parameters, not from fraction().
DualO2Bar::DualO2Bar(const rt::Ref<rt::Object>& o, const rt::Ref<rt::Object>& o2)
    : OxygenBar(o, combined(o, o2)), object2(o2) {
  set_visible(true);
  watch(rt::as<rt::EventDispatcher>(o2), mining::Player::CHANGE_OXYGEN);
}

double DualO2Bar::fraction() const { return combined(object.lock(), object2.lock()); }

void DualO2Bar::update(const rt::Ref<rt::Event>&) { setProgress(fraction(), 5); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::DualO2Bar, "com.tamsinvoll.mining.ui.DualO2Bar", mining::ui::OxygenBar)
void mining::ui::DualO2Bar::__reflect(rt::ClassBuilder<DualO2Bar>& b) {
  using T = DualO2Bar;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>>()
      .property("object2", &T::get_object2, nullptr)
      .staticMethod("combined", &T::combined);
}
