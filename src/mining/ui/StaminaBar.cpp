/*
 * Feeds the player's stamina fraction into the base bar, once at construction and again through
 * update on each watched change.
 */
#include "mining/ui/StaminaBar.hpp"

#include <cmath>

#include "mining/Player.hpp"

namespace mining::ui {

StaminaBar::StaminaBar(const rt::Ref<mining::Player>& p) : MyBar("stamina", 50, 3, 0x009900, 0), player(p) {
  set_x(12);
  // Starts at the current value; later changes slide there through setProgress.
  startAt(fraction(), true);
  watch(p, mining::Player::CHANGE_STAMINA);
}

double StaminaBar::fraction() const {
  rt::Ref<mining::Player> p = player.lock();
  if (!p) return 0;
  const double f = p->getStaminaPercent();
  // A percentage that is not finite, such as 0/0 with a zero maximum, would spoil the bar, so it
  // counts as empty.
  return std::isfinite(f) ? f : 0;
}

void StaminaBar::refresh() { update(); }

void StaminaBar::update(const rt::Ref<rt::Event>&) { setProgress(fraction(), 5); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::StaminaBar, "com.tamsinvoll.mining.ui.StaminaBar", mining::ui::MyBar)
void mining::ui::StaminaBar::__reflect(rt::ClassBuilder<StaminaBar>& b) {
  using T = StaminaBar;
  b.ctor<rt::Ref<mining::Player>>()
      .property("player", &T::get_player, nullptr)
      .method("update", &T::update, rt::opt(nullptr))
      .method("fraction", &T::fraction);
}
