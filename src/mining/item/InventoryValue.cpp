/*
 * Applies changes of one item to the player's inventory and keeps the held `Item` in line with it.
 * Each operation first resolves the player's inventory, so a failure there throws before the item
 * is altered. The inventory finds the entry by definition, value and name, which is why the handle
 * remembers the last name it set.
 */
#include "mining/item/InventoryValue.hpp"

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/Throw.hpp"

namespace mining::item {

namespace {

// The inventory of the player the holder acts for; a holder used without a
// player (or with an object that is no game player) fails with a clear
// message instead of touching nothing.
rt::Ref<Inventory> inventoryOf(const rt::Dynamic& player) {
  if (player.isNull()) rt::throwString(rt::String("InventoryValue needs a player"));
  rt::Ref<Player> p = player.as<Player>();
  rt::Ref<Inventory> inventory = p ? p->inventory : nullptr;
  if (!inventory) rt::throwString(rt::String("InventoryValue: the player has no inventory"));
  return inventory;
}

}  // namespace

InventoryValue::InventoryValue(const rt::Ref<Item>& item_) : item(item_) {
  if (!item) rt::throwString(rt::String("InventoryValue needs an item"));
  // The name at creation is the first one the inventory entry is looked up by.
  origName = item->getNameStr();
}

rt::Ref<Item> InventoryValue::getItem(const rt::Dynamic&) { return item; }

void InventoryValue::setName(const rt::Dynamic& player, const rt::String& name) {
  // The entry is still counted under the old name, so the inventory moves it before the item and
  // `origName` take the new one.
  inventoryOf(player)->changeName(item->info, item->value, origName, name);
  item->setName(name);
  origName = name;
}

void InventoryValue::increaseValue(const rt::Dynamic& player, int32_t amount) {
  // The item passes its old and new value on to the inventory itself; without a durability
  // attribute nothing happens.
  item->increaseValue(inventoryOf(player), amount);
}

void InventoryValue::remove(const rt::Dynamic& player) {
  // Takes one item of exactly this value and name; the held item itself stays unchanged.
  inventoryOf(player)->addItems(item->info, -1, item->value, item->getNameStr());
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
