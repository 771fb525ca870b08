/*
 * Registers the interface with no members of its own; reflectOn binds them per implementer.
 */
#include "mining/world/IEquippable.hpp"

RT_REGISTER(mining::world::IEquippable, "com.tamsinvoll.mining.world.IEquippable", rt::Object)
void mining::world::IEquippable::__reflect(rt::ClassBuilder<IEquippable>&) {}
