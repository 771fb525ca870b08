#include "mining/world/ILabelled.hpp"

RT_REGISTER(mining::world::ILabelled, "com.tamsinvoll.mining.world.ILabelled", rt::Object)
void mining::world::ILabelled::__reflect(rt::ClassBuilder<ILabelled>&) {}
