#include "mining/ui/O2HealthBar.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/world/IOxygen.hpp"
#include "mining/world/Vehicle.hpp"

namespace mining::ui {

O2HealthBar::O2HealthBar(const rt::Ref<mining::Player>& player, const rt::Ref<Bars>& bars)
    : MyBar("health", 50, 3, 0xCC0000, 1), player(player), bars(bars) {
  set_x(12);
  watch(player, world::Object::CHANGE_HEALTH);
  watch(player, mining::Player::CHANGE_OXYGEN);
  const double f = fraction();
  startAt(f, std::isfinite(f));
}

double O2HealthBar::fraction() const {
  rt::Ref<mining::Player> p = player.lock();
  if (!p) return std::nan("");
  return ratio(p->health, p->getMaxHealth());
}

void O2HealthBar::refresh() {
  const double f = fraction();
  showFraction(f, std::isfinite(f), bars.lock());
}

void O2HealthBar::update(const rt::Ref<rt::Event>&) { refresh(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::O2HealthBar, "com.tamsinvoll.mining.ui.O2HealthBar", mining::ui::MyBar)
void mining::ui::O2HealthBar::__reflect(rt::ClassBuilder<O2HealthBar>& b) {
  using T = O2HealthBar;
  b.ctor<rt::Ref<mining::Player>, rt::Ref<Bars>>()
      .property("player", &T::get_player, nullptr)
      .property("bars", &T::get_bars, nullptr)
      .method("update", &T::update, rt::opt(nullptr))
      .method("fraction", &T::fraction);
}
