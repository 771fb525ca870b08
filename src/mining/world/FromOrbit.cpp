#include "mining/world/FromOrbit.hpp"

RT_REGISTER(mining::world::FromOrbit, "com.tamsinvoll.mining.world.FromOrbit", mining::world::Connection)
void mining::world::FromOrbit::__reflect(rt::ClassBuilder<FromOrbit>& b) {
  b.ctor<rt::String, rt::String>().field("planet", &FromOrbit::planet);
}
