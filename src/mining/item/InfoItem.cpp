/*
 * Registers the interface's runtime class record and names `Iconable` as what it implements.
 */
#include "mining/item/InfoItem.hpp"

RT_REGISTER(mining::item::InfoItem, "com.tamsinvoll.mining.item.InfoItem", rt::Object)
void mining::item::InfoItem::__reflect(rt::ClassBuilder<InfoItem>& b) {
  b.implements(mining::item::Iconable::__staticClass());
}
