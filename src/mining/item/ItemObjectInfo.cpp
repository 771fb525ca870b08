/*
 * Builds a placed-object definition either from XML or from an item, and gathers extra XML
 * elements for it. Its create override ignores both coordinates and returns null, so callers must
 * handle a missing object.
 */
#include "mining/item/ItemObjectInfo.hpp"

#include "mining/item/ItemInfo.hpp"
#include "mining/world/Object.hpp"

namespace mining::item {

ItemObjectInfo::ItemObjectInfo(rt::Ref<orvexfl::IXml> xml) : world::ObjectInfo(xml) {}

// The base is initialised before the members, so it can still read item before it is moved from.
// Only a null id falls back to the item's; an empty one is kept.
ItemObjectInfo::ItemObjectInfo(rt::Ref<ItemInfo> item, const rt::String& id, rt::String name)
    : world::ObjectInfo(id.isNull() && item ? item->id : id, 0, item ? item->xml : nullptr),
      item(std::move(item)),
      name(std::move(name)) {}

ItemObjectInfo::~ItemObjectInfo() = default;

rt::Ref<world::Object> ItemObjectInfo::create(rt::Dynamic, rt::Dynamic) { return nullptr; }

void ItemObjectInfo::loadAdditional(const rt::Ref<rt::Xml>& x) {
  // The array stays null until the first element arrives, so readers must allow for null.
  if (!additional) additional = rt::make<rt::Array<rt::Ref<rt::Xml>>>();
  additional->push(x);
}

}  // namespace mining::item

RT_REGISTER(mining::item::ItemObjectInfo, "com.tamsinvoll.mining.item.ItemObjectInfo", mining::world::ObjectInfo)
void mining::item::ItemObjectInfo::__reflect(rt::ClassBuilder<ItemObjectInfo>& b) {
  b.ctor<rt::Ref<orvexfl::IXml>>()
      .field("additional", &ItemObjectInfo::additional)
      .field("item", &ItemObjectInfo::item)
      .field("name", &ItemObjectInfo::name)
      .method("loadAdditional", &ItemObjectInfo::loadAdditional);
}
