/*
 * Registers the storm event with the runtime, so that its constructor and its four fields can be
 * reached by name.
 */
#include "mining/world/StormEvent.hpp"

RT_REGISTER(mining::world::StormEvent, "com.tamsinvoll.mining.world.StormEvent", rt::Event)
void mining::world::StormEvent::__reflect(rt::ClassBuilder<StormEvent>& b) {
  using C = StormEvent;
  b.ctor<rt::Atom, double, double, double, int32_t>()
      .field("power", &C::power)
      .field("theta", &C::theta)
      .field("velocity", &C::velocity)
      .field("frames", &C::frames);
}
