#pragma once
// Puts a pooled amount into an inventory the way the game holds it: as one
// storage item (a tank of capacity 1000 for the resource, registered on first
// use) whose value leaves exactly `amount` stored. The tanks of the resource
// held before are taken away first; the storage is recomputed.

#include <string>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace minetest {

inline constexpr int32_t kTankCapacity = 1000;

inline rt::Ref<mining::item::ItemInfo> tankFor(const rt::String& resource) {
  const std::string id = "tank_" + resource.std();
  if (rt::Ref<mining::item::ItemInfo> held = mining::item::ItemInfo::_get(rt::String(id))) return held;
  mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<item id=\"" + id + "\" storage=\"" + resource.std() + "\" durability=\"" +
                                       std::to_string(kTankCapacity) + "\"/>")),
      rt::String()));
  return mining::item::ItemInfo::_get(rt::String(id));
}

inline void fillStorage(const rt::Ref<mining::item::Storage>& storage, int32_t amount) {
  rt::Ref<mining::item::ItemInfo> tank = tankFor(storage->id);
  storage->inventory->setItemCount(tank, 0);
  storage->inventory->addItems(tank, 1, kTankCapacity - amount);
  storage->update();
}

}  // namespace minetest
