/*
 * Builds the event with both of the base event's flags off and binds its constructor and two
 * fields, so scripts can create and read it by name.
 */
#include "mining/world/HealthEvent.hpp"

namespace mining::world {

HealthEvent::HealthEvent(rt::Atom type, rt::Dynamic a, int32_t d)
    : rt::Event(type, false, false), attacker(std::move(a)), delta(d) {}

}  // namespace mining::world

RT_REGISTER(mining::world::HealthEvent, "com.tamsinvoll.mining.world.HealthEvent", rt::Event)
void mining::world::HealthEvent::__reflect(rt::ClassBuilder<HealthEvent>& b) {
  using E = HealthEvent;
  b.ctor<rt::Atom, rt::Dynamic, int32_t>().field("attacker", &E::attacker).field("delta", &E::delta);
}
