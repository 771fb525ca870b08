#pragma once
// A handle on one item the player can use, wherever the item lies: code that
// acts on a chosen item renames, wears and removes it through the handle
// without knowing where it is held. Implementations: `InventoryValue` (an
// item counted in the player's inventory) and `EquipmentSlot` (the item in
// one named slot of an equipment owner); other holders implement it too.

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::item {

class ItemValue {
 public:
  virtual ~ItemValue() = default;

  // Gives the held item a new custom name (null for none).
  virtual void setName(const rt::Dynamic& player, const rt::String& name) = 0;
  // Adds a signed amount to the held item's value (its wear or charge).
  virtual void increaseValue(const rt::Dynamic& player, int32_t amount) = 0;
  // Takes the held item away (used up).
  virtual void remove(const rt::Dynamic& player) = 0;
  // The held item, or null.
  virtual rt::Ref<Item> getItem(const rt::Dynamic& player) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<ItemValue>& b);
};

}  // namespace mining::item
