/*
 * Shows one breather's oxygen fraction and keeps it current. A refresh goes through update() to
 * fraction(), which reads the weakly held object by way of percentOf and airOf; the result drives
 * the slide and, for a bar made with a column, its visibility.
 */
#include "mining/ui/OxygenBar.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/ui/Bars.hpp"
#include "mining/world/IOxygen.hpp"
#include "runtime/EventDispatcher.hpp"

namespace mining::ui {

bool OxygenBar::airOf(const rt::Ref<rt::Object>& breather, Air& out) {
  if (auto* p = dynamic_cast<mining::Player*>(breather.get())) {
    out = Air{static_cast<double>(p->getOxygen()), static_cast<double>(p->getMaxOxygen()), p->getOxygenPercent()};
  } else if (auto* o = dynamic_cast<world::IOxygen*>(breather.get())) {
    out = Air{o->getOxygen(), o->getMaxOxygen(), o->getOxygenPercent()};
  } else {
    // A null or unsuitable breather ends here with `out` untouched.
    return false;
  }
  // A maximum of 0 can make the fraction 0/0, which is not a number; it counts as empty. Oxygen
  // and maximum are passed on as read.
  if (!std::isfinite(out.percent)) out.percent = 0;
  return true;
}

double OxygenBar::percentOf(const rt::Ref<rt::Object>& breather) {
  Air a;
  return airOf(breather, a) ? a.percent : 0;
}

OxygenBar::OxygenBar(const rt::Ref<rt::Object>& o, const rt::Ref<Bars>& column)
    : MyBar("oxygen", 50, 3, 0xFFFFFF, 0), object(o), status(column), hasColumn_(column != nullptr) {
  set_x(12);
  const double f = percentOf(o);
  startAt(f, hasColumn_ ? f < 1 : true);
  watch(rt::as<rt::EventDispatcher>(o), mining::Player::CHANGE_OXYGEN);
}

// The caller supplies the starting value because a virtual fraction() would not yet reach the
// derived class during construction. hasColumn_ stays false, so update() never hides this bar.
OxygenBar::OxygenBar(const rt::Ref<rt::Object>& o, double progress)
    : MyBar("oxygen", 50, 3, 0xFFFFFF, 0), object(o) {
  set_x(12);
  startAt(progress, true);
  watch(rt::as<rt::EventDispatcher>(o), mining::Player::CHANGE_OXYGEN);
}

double OxygenBar::fraction() const { return percentOf(object.lock()); }

void OxygenBar::refresh() { update(); }

void OxygenBar::update(const rt::Ref<rt::Event>&) {
  const double f = fraction();
  setProgress(f, 5);
  if (!hasColumn_) return;
  // At 0.99 the bar is shown, at 1 it is hidden.
  Bars::showIn(status, rt::Ref<platform::display::DisplayObject>(this), f < 1);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::OxygenBar, "com.tamsinvoll.mining.ui.OxygenBar", mining::ui::MyBar)
void mining::ui::OxygenBar::__reflect(rt::ClassBuilder<OxygenBar>& b) {
  using T = OxygenBar;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<mining::ui::Bars>>()
      .property("object", &T::get_object, nullptr)
      .property("status", &T::get_status, nullptr)
      .method("update", &T::update, rt::opt(nullptr))
      .method("fraction", &T::fraction)
      .staticMethod("percentOf", &T::percentOf);
}
