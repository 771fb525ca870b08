/*
 * Registers the placeable-definition interface for reflection, with an empty member list.
 */
#include "mining/structure/Buildable.hpp"

RT_REGISTER(mining::structure::Buildable, "com.tamsinvoll.mining.structure.Buildable", rt::Object)
void mining::structure::Buildable::__reflect(rt::ClassBuilder<Buildable>&) {}
