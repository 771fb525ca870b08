#include "mining/item/InventoryValue.hpp"

#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining::item {

namespace {

// The inventory of the player the holder acts for; a holder used without a
// player fails with a clear message instead of touching nothing.
rt::Dynamic inventoryOf(const rt::Dynamic& player) {
  if (player.isNull()) rt::throwString(rt::String("InventoryValue needs a player"));
  rt::Dynamic inventory = rt::Reflect::getProperty(player, rt::Atom("inventory"));
  if (inventory.isNull()) rt::throwString(rt::String("InventoryValue: the player has no inventory"));
  return inventory;
}

}  // namespace

InventoryValue::InventoryValue(const rt::Ref<Item>& item_) : item(item_) {
  if (!item) rt::throwString(rt::String("InventoryValue needs an item"));
  origName = item->getNameStr();
}

rt::Ref<Item> InventoryValue::getItem(const rt::Dynamic&) { return item; }

void InventoryValue::setName(const rt::Dynamic& player, const rt::String& name) {
  rt::Dynamic inventory = inventoryOf(player);
  rt::Reflect::callField(inventory, rt::Atom("changeName"),
                         {rt::Dynamic(item->info), rt::Dynamic(item->value), rt::Dynamic(origName), rt::Dynamic(name)});
  item->setName(name);
  origName = name;
}

void InventoryValue::increaseValue(const rt::Dynamic& player, int32_t amount) {
  rt::Dynamic inventory = inventoryOf(player);
  item->increaseValue(inventory.as<BaseInventory>(), amount);
}

void InventoryValue::remove(const rt::Dynamic& player) {
  rt::Dynamic inventory = inventoryOf(player);
  rt::Reflect::callField(inventory, rt::Atom("addItems"),
                         {rt::Dynamic(item->info), rt::Dynamic(-1), rt::Dynamic(item->value),
                          rt::Dynamic(item->getNameStr())});
}

}  // namespace mining::item

RT_REGISTER(mining::item::InventoryValue, "com.tamsinvoll.mining.item.InventoryValue", rt::Object)
void mining::item::InventoryValue::__reflect(rt::ClassBuilder<InventoryValue>& b) {
  b.ctor<rt::Ref<Item>>()
      .implements(ItemValue::__staticClass())
      .field("item", &InventoryValue::item)
      .field("origName", &InventoryValue::origName)
      .method("setName", &InventoryValue::setName)
      .method("increaseValue", &InventoryValue::increaseValue)
      .method("remove", &InventoryValue::remove)
      .method("getItem", &InventoryValue::getItem);
}
