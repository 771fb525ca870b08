/*
 * Registers the interface as a runtime class with no reflected members.
 */
#include "mining/world/IOxygen.hpp"

RT_REGISTER(mining::world::IOxygen, "com.tamsinvoll.mining.world.IOxygen", rt::Object)
void mining::world::IOxygen::__reflect(rt::ClassBuilder<IOxygen>&) {}
