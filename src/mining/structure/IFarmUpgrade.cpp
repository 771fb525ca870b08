/*
 * Registers the farm-upgrade interface's class record, which binds no operations of its own.
 */
#include "mining/structure/IFarmUpgrade.hpp"

RT_REGISTER(mining::structure::IFarmUpgrade, "com.tamsinvoll.mining.structure.IFarmUpgrade", rt::Object)
void mining::structure::IFarmUpgrade::__reflect(rt::ClassBuilder<IFarmUpgrade>&) {}
