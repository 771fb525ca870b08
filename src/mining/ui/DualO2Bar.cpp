#include "mining/ui/DualO2Bar.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/world/IOxygen.hpp"
#include "mining/world/Vehicle.hpp"

namespace mining::ui {

namespace {
double vesselRatio(const rt::Ref<world::Vehicle>& v) {
  auto* o = dynamic_cast<world::IOxygen*>(v.get());
  return o ? MyBar::ratio(o->getOxygen(), o->getMaxOxygen()) : std::nan("");
}
}  // namespace

DualO2Bar::DualO2Bar(const rt::Ref<world::Vehicle>& vehicle, const rt::Ref<mining::Player>& player)
    : MyBar("oxygen", 50, 3, 0x33CCFF, 1), vehicle(vehicle), player(player) {
  set_x(12);
  watch(vehicle, mining::Player::CHANGE_OXYGEN);
  watch(player, mining::Player::CHANGE_OXYGEN);
  const double f = fraction();
  startAt(f, std::isfinite(f));
}

double DualO2Bar::fraction() const {
  rt::Ref<mining::Player> p = player.lock();
  rt::Ref<world::Vehicle> v = vehicle.lock();
  if (!v) return std::nan("");
  return vesselRatio(v);
}

void DualO2Bar::refresh() {
  const double f = fraction();
  showFraction(f, std::isfinite(f));
}

void DualO2Bar::update(const rt::Ref<rt::Event>&) { refresh(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::DualO2Bar, "com.tamsinvoll.mining.ui.DualO2Bar", mining::ui::MyBar)
void mining::ui::DualO2Bar::__reflect(rt::ClassBuilder<DualO2Bar>& b) {
  using T = DualO2Bar;
  b.ctor<rt::Ref<world::Vehicle>, rt::Ref<mining::Player>>()
      .property("vehicle", &T::get_vehicle, nullptr)
      .property("player", &T::get_player, nullptr)
      .method("update", &T::update, rt::opt(nullptr))
      .method("fraction", &T::fraction);
}
