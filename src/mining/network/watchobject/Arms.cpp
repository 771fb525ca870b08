#include "mining/enemy/Arm.hpp"
#include "mining/enemy/ArmEvent.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/ArmMoveEvent.hpp"
#include "mining/network/event/RegrowArm.hpp"

namespace mining::network {

void WatchObject::startArms() {
  // Any link of an arm may grow back, the tip too, which need not be an
  // enemy; only an enemy carries arms that swing.
  listen(object, "regrow", &WatchObject::onRegrow);
  if (rt::as<enemy::Enemy>(object)) listen(object, "arm_move", &WatchObject::onArmMove);
}

void WatchObject::onArmMove(const rt::Ref<rt::Event>& e) {
  auto move = rt::as<enemy::ArmEvent>(e);
  rt::Ref<enemy::Enemy> owner = rt::as<enemy::Enemy>(object);
  if (!move || !owner || !owner->arms || !maySend(e, true)) return;
  for (int32_t i = 0; i < owner->arms->length(); ++i) {
    if (owner->arms->get(i).get() == move->arm.get()) {
      send(rt::make<event::ArmMoveEvent>(object, i, move->angles));
      return;
    }
  }
}

void WatchObject::onRegrow(const rt::Ref<rt::Event>& e) {
  if (maySend(e, true)) send(rt::make<event::RegrowArm>(object));
}

}  // namespace mining::network
