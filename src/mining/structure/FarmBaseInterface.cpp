/*
 * Registers the interface with the runtime's reflection, without fields or methods of its own.
 */
#include "mining/structure/FarmBaseInterface.hpp"

RT_REGISTER(mining::structure::FarmBaseInterface, "com.tamsinvoll.mining.structure.FarmBaseInterface", rt::Object)
void mining::structure::FarmBaseInterface::__reflect(rt::ClassBuilder<FarmBaseInterface>&) {}
