/*
 * Registers the interface by class name, with no members reflected.
 */
#include "mining/world/RunAnimation.hpp"

RT_REGISTER(mining::world::RunAnimation, "com.tamsinvoll.mining.world.RunAnimation", rt::Object)
void mining::world::RunAnimation::__reflect(rt::ClassBuilder<RunAnimation>&) {}
