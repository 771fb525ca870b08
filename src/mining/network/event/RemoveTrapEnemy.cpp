/*
 * Applies the removal to the local trap that the object header resolved to; the same cast decides
 * whether the event is valid and whether `execute` does anything.
 */
#include "mining/network/event/RemoveTrapEnemy.hpp"

#include "mining/world/TrapObject.hpp"

namespace mining::network::event {

bool RemoveTrapEnemy::isValid() { return rt::as<world::TrapObject>(object) != nullptr; }

void RemoveTrapEnemy::execute(IConnection* /*connection*/) {
  auto trap = rt::as<world::TrapObject>(object);
  if (!trap) return;
  // The enemy goes before the break starts, because the break ends with the trap itself being
  // removed.
  trap->removeEnemy();
  trap->playBreak();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RemoveTrapEnemy, "com.tamsinvoll.mining.network.event.RemoveTrapEnemy",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::RemoveTrapEnemy::__reflect(rt::ClassBuilder<RemoveTrapEnemy>& b) {
  // By name: (trap).
  b.ctor<rt::Ref<mining::world::Object>>().staticValue("CODE", RemoveTrapEnemy::CODE);
}
