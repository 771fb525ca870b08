/*
 * Registers the pair with the runtime, its two-argument constructor and both fields included.
 */
#include "mining/world/AreaPos.hpp"

RT_REGISTER(mining::world::AreaPos, "com.tamsinvoll.mining.world.AreaPos", rt::Object)
void mining::world::AreaPos::__reflect(rt::ClassBuilder<AreaPos>& b) {
  b.ctor<rt::String, int32_t>().field("area", &AreaPos::area).field("pos", &AreaPos::pos);
}
