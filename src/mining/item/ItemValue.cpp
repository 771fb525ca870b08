/*
 * Registers the handle interface at run time without exposing any members by name.
 */
#include "mining/item/ItemValue.hpp"

RT_REGISTER(mining::item::ItemValue, "com.tamsinvoll.mining.item.ItemValue", rt::Object)
void mining::item::ItemValue::__reflect(rt::ClassBuilder<ItemValue>&) {}
