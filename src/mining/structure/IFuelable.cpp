#include "mining/structure/IFuelable.hpp"

const rt::Atom mining::structure::IFuelable::UPDATE_FUEL("update_fuel");

RT_REGISTER(mining::structure::IFuelable, "com.tamsinvoll.mining.structure.IFuelable", rt::Object)
void mining::structure::IFuelable::__reflect(rt::ClassBuilder<IFuelable>&) {}
