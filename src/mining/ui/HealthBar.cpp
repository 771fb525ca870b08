#include "mining/ui/HealthBar.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/world/IOxygen.hpp"
#include "mining/world/Vehicle.hpp"

namespace mining::ui {

HealthBar::HealthBar(const rt::Ref<mining::Player>& player)
    : MyBar("health", 50, 3, 0xCC0000, 1), player(player) {
  set_x(12);
  watch(player, world::Object::CHANGE_HEALTH);
  const double f = fraction();
  startAt(f, std::isfinite(f));
}

double HealthBar::fraction() const {
  rt::Ref<mining::Player> p = player.lock();
  if (!p) return std::nan("");
  return ratio(p->health, p->getMaxHealth());
}

void HealthBar::refresh() {
  const double f = fraction();
  showFraction(f, std::isfinite(f));
}

void HealthBar::update(const rt::Ref<rt::Event>&) { refresh(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::HealthBar, "com.tamsinvoll.mining.ui.HealthBar", mining::ui::MyBar)
void mining::ui::HealthBar::__reflect(rt::ClassBuilder<HealthBar>& b) {
  using T = HealthBar;
  b.ctor<rt::Ref<mining::Player>>()
      .property("player", &T::get_player, nullptr)
      .method("update", &T::update, rt::opt(nullptr))
      .method("fraction", &T::fraction);
}
