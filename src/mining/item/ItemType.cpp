/*
 * Answers definition, name, icon and element requests for entries of mixed kinds. Each helper
 * returns a null result for a null entry, then tries an item definition, then the C++ interface,
 * and last a call by name. Definitions come first because their own methods have different
 * signatures from the interface's.
 */
#include "mining/item/ItemType.hpp"

#include "mining/item/ItemInfo.hpp"
#include "runtime/ByName.hpp"

namespace mining::item {

rt::Ref<ItemInfo> ItemType::infoOf(const rt::Dynamic& entry) {
  if (entry.isNull()) return nullptr;
  if (rt::Ref<ItemInfo> info = entry.as<ItemInfo>()) return info;
  // The definition is reached only through ItemType here, while the display helpers accept the
  // wider Iconable, so an entry without a definition can still be shown.
  if (auto* t = dynamic_cast<ItemType*>(entry.object())) return t->getInfo();
  return rt::ByName::callScript(entry, rt::Atom("getInfo")).as<ItemInfo>();
}

rt::Dynamic ItemType::nameOf(const rt::Dynamic& entry) {
  if (entry.isNull()) return rt::Dynamic();
  if (rt::Ref<ItemInfo> info = entry.as<ItemInfo>()) return rt::Dynamic(info->getName());
  if (auto* i = dynamic_cast<Iconable*>(entry.object())) return i->getName();
  return rt::ByName::callScript(entry, rt::Atom("getName"));
}

rt::Dynamic ItemType::iconOf(const rt::Dynamic& entry) {
  if (entry.isNull()) return rt::Dynamic();
  if (rt::Ref<ItemInfo> info = entry.as<ItemInfo>()) return rt::Dynamic(info->createIcon());
  if (auto* i = dynamic_cast<Iconable*>(entry.object())) return i->createIcon();
  return rt::ByName::callScript(entry, rt::Atom("createIcon"));
}

rt::Dynamic ItemType::elementOf(const rt::Dynamic& entry) {
  if (entry.isNull()) return rt::Dynamic();
  if (rt::Ref<ItemInfo> info = entry.as<ItemInfo>()) return rt::Dynamic(info->getElement());
  if (auto* i = dynamic_cast<Iconable*>(entry.object())) return i->getElement();
  return rt::ByName::callScript(entry, rt::Atom("getElement"));
}

}  // namespace mining::item

RT_REGISTER(mining::item::ItemType, "com.tamsinvoll.mining.item.ItemType", rt::Object)
void mining::item::ItemType::__reflect(rt::ClassBuilder<ItemType>& b) {
  // No constructor is registered; the record only links to InfoItem's.
  b.implements(mining::item::InfoItem::__staticClass());
}
