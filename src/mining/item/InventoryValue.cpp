#include "mining/item/InventoryValue.hpp"

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Throw.hpp"

namespace mining::item {

namespace {

// The inventory of the player the holder acts for; a holder used without a
// player fails with a clear message instead of touching nothing.
rt::Dynamic inventoryOf(const rt::Dynamic& player) {
  if (player.isNull()) rt::throwString(rt::String("InventoryValue needs a player"));
  // A game player's inventory, else the one another holder names.
  rt::Ref<Player> p = player.as<Player>();
  rt::Dynamic inventory = p ? rt::Dynamic(p->inventory) : rt::ByName::scriptField(player, rt::Atom("inventory"));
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
  if (rt::Ref<Inventory> inv = inventory.as<Inventory>())
    inv->changeName(item->info, item->value, origName, name);
  else
    rt::ByName::callScript(inventory, rt::Atom("changeName"),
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
  if (rt::Ref<BaseInventory> inv = inventory.as<BaseInventory>())
    inv->addItems(item->info, -1, item->value, item->getNameStr());
  else
    rt::ByName::callScript(inventory, rt::Atom("addItems"),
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
