#include "mining/ui/StaminaBar.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/world/IOxygen.hpp"
#include "mining/world/Vehicle.hpp"

namespace mining::ui {

StaminaBar::StaminaBar(const rt::Ref<mining::Player>& player)
    : MyBar("stamina", 50, 3, 0x33CC33, 1), player(player) {
  set_x(12);
  watch(player, mining::Player::CHANGE_STAMINA);
  const double f = fraction();
  startAt(f, std::isfinite(f));
}

double StaminaBar::fraction() const {
  rt::Ref<mining::Player> p = player.lock();
  if (!p) return std::nan("");
  return ratio(p->stamina, p->getMaxStamina());
}

void StaminaBar::refresh() {
  const double f = fraction();
  showFraction(f, std::isfinite(f));
}

void StaminaBar::update(const rt::Ref<rt::Event>&) { refresh(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::StaminaBar, "com.tamsinvoll.mining.ui.StaminaBar", mining::ui::MyBar)
void mining::ui::StaminaBar::__reflect(rt::ClassBuilder<StaminaBar>& b) {
  using T = StaminaBar;
  b.ctor<rt::Ref<mining::Player>>()
      .property("player", &T::get_player, nullptr)
      .method("update", &T::update, rt::opt(nullptr))
      .method("fraction", &T::fraction);
}
