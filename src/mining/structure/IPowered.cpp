/*
 * Registers the power interface's class record; implementers bind the operations themselves.
 */
#include "mining/structure/IPowered.hpp"

RT_REGISTER(mining::structure::IPowered, "com.tamsinvoll.mining.structure.IPowered", rt::Object)
void mining::structure::IPowered::__reflect(rt::ClassBuilder<IPowered>&) {}

