#pragma once
// Turns stacks into single items: one Item per value-and-name entry of each
// stack (entries of count 0 included), stacks in the iterator's order.

#include "mining/item/BaseInventory.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item {

class SelectItemIterator : public rt::Object {
 public:
  RT_CLASS(SelectItemIterator)

  SelectItemIterator(rt::Ref<_Inventory::ItemIterator> iterator, rt::Ref<BaseInventory> inventory);
  SelectItemIterator() = default;

  rt::Ref<_Inventory::ItemIterator> iterator;
  rt::Ref<ItemDataIterator> values;
  // Kept for readers of the iterator.
  rt::Ref<BaseInventory> inventory;
  rt::Ref<Item> item;

  rt::Ref<Item> getNext();
  bool hasNext() const { return !item.isNull(); }
  rt::Ref<Item> next();
};

}  // namespace mining::item
