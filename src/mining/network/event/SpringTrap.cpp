/*
 * Replays a trap going off by looking the object up as a TrapObject, both when the event is
 * validated and again when it is executed.
 */
#include "mining/network/event/SpringTrap.hpp"

#include "mining/world/TrapObject.hpp"

namespace mining::network::event {

bool SpringTrap::isValid() { return rt::as<world::TrapObject>(object) != nullptr; }

void SpringTrap::execute(IConnection* /*connection*/) {
  auto trap = rt::as<world::TrapObject>(object);
  // An object that is no trap is left untouched, even if isValid was not asked first.
  if (!trap) return;
  trap->__springTrap();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SpringTrap, "com.tamsinvoll.mining.network.event.SpringTrap",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::SpringTrap::__reflect(rt::ClassBuilder<SpringTrap>& b) {
  // By name: (trap).
  b.ctor<rt::Ref<mining::world::Object>>().staticValue("CODE", SpringTrap::CODE);
}
