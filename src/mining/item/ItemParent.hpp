#pragma once
// A counted record of one particular item that keeps the inventory it was
// listed from, so that whoever receives it can act on that inventory.

#include <cstdint>

#include "mining/item/ItemValueCt.hpp"

namespace mining::item {

class BaseInventory;

class ItemParent : public ItemValueCt {
 public:
  RT_CLASS(ItemParent)

  ItemParent() = default;
  ItemParent(rt::Ref<BaseInventory> inventory, rt::Ref<ItemInfo> item, int32_t count, int32_t value,
             rt::String name);

  rt::Ref<BaseInventory> inventory;
};

}  // namespace mining::item
