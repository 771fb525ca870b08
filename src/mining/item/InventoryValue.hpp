#pragma once
// An item counted in the player's inventory. The handle keeps its `Item`:
// after a wear change the object carries the new value, and `origName`
// follows each name set through the handle, so later calls address the
// inventory entry the item is counted under.

#include "mining/item/ItemValue.hpp"

namespace mining::item {

class InventoryValue : public rt::Object, public ItemValue {
 public:
  RT_CLASS(InventoryValue)

  // Throws for a null item.
  explicit InventoryValue(const rt::Ref<Item>& item);
  explicit InventoryValue(rt::EmptyTag) {}

  rt::Ref<Item> item;
  rt::String origName;

  void setName(const rt::Dynamic& player, const rt::String& name) override;
  void increaseValue(const rt::Dynamic& player, int32_t amount) override;
  void remove(const rt::Dynamic& player) override;
  rt::Ref<Item> getItem(const rt::Dynamic& player) override;
};

}  // namespace mining::item
