/*
 * Registers the row contract's class record, with no reflected members.
 */
#include "mining/item/Iconable.hpp"

RT_REGISTER(mining::item::Iconable, "com.tamsinvoll.mining.item.Iconable", rt::Object)
void mining::item::Iconable::__reflect(rt::ClassBuilder<Iconable>&) {}
