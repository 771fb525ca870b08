#pragma once
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::item {

// Walks the equipped items of one EquipmentSlots in slot order, skipping
// empty cells and items whose definition the filter rejects.
class ItemIterator : public rt::Object {
 public:
  RT_CLASS(ItemIterator)

  ItemIterator(const rt::Ref<rt::Function>& filter, const rt::Dynamic& iterator);
  explicit ItemIterator(rt::EmptyTag) {}

  rt::Dynamic iterator;
  rt::Ref<Item> current;
  rt::Ref<rt::Function> filter;

  bool hasNext();
  rt::Ref<Item> next();
  rt::Ref<Item> getNext();
};

}  // namespace mining::item
