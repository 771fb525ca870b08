#include "mining/ui/OxygenBar.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/world/IOxygen.hpp"
#include "mining/world/Vehicle.hpp"

namespace mining::ui {

OxygenBar::OxygenBar(const rt::Ref<mining::Player>& player, const rt::Ref<Bars>& bars)
    : MyBar("oxygen", 50, 3, 0x33CCFF, 1), player(player), bars(bars) {
  set_x(12);
  watch(player, mining::Player::CHANGE_OXYGEN);
  const double f = fraction();
  startAt(f, std::isfinite(f) && f < 1);
}

double OxygenBar::fraction() const {
  rt::Ref<mining::Player> p = player.lock();
  if (!p) return std::nan("");
  return ratio(p->getOxygen(), p->getMaxOxygen());
}

void OxygenBar::refresh() {
  const double f = fraction();
  showFraction(f, std::isfinite(f) && f < 1, bars.lock());
}

void OxygenBar::update(const rt::Ref<rt::Event>&) { refresh(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::OxygenBar, "com.tamsinvoll.mining.ui.OxygenBar", mining::ui::MyBar)
void mining::ui::OxygenBar::__reflect(rt::ClassBuilder<OxygenBar>& b) {
  using T = OxygenBar;
  b.ctor<rt::Ref<mining::Player>, rt::Ref<Bars>>()
      .property("player", &T::get_player, nullptr)
      .property("bars", &T::get_bars, nullptr)
      .method("update", &T::update, rt::opt(nullptr))
      .method("fraction", &T::fraction);
}
