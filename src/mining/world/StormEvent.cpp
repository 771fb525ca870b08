#include "mining/world/StormEvent.hpp"

RT_REGISTER(mining::world::StormEvent, "com.tamsinvoll.mining.world.StormEvent", rt::Event)
void mining::world::StormEvent::__reflect(rt::ClassBuilder<StormEvent>& b) {
  b.ctor<rt::Atom, rt::String, int32_t>().field("storm", &StormEvent::storm).field("duration", &StormEvent::duration);
}
