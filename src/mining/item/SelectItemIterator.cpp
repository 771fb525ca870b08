/*
 * Flattens a walk over stacks into single items, using an outer iterator for stacks and an inner
 * one, `values`, for the entries of the current stack. The item to be returned next is always held
 * in `item`, so getNext moves the walk forward and is meant to be driven by the constructor and
 * next().
 */
#include "mining/item/SelectItemIterator.hpp"

#include "mining/item/BaseInventory.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemValueCt.hpp"

namespace mining::item {

SelectItemIterator::SelectItemIterator(rt::Ref<_Inventory::ItemIterator> it, rt::Ref<BaseInventory> inv)
    : iterator(std::move(it)), inventory(std::move(inv)) {
  item = getNext();
}

rt::Ref<Item> SelectItemIterator::getNext() {
  for (;;) {
    // The current stack is used up before the outer iterator moves on. A null entry is skipped
    // rather than ending the walk.
    if (values && values->hasNext()) {
      rt::Ref<ItemValueCt> e = values->next();
      if (e) return rt::make<Item>(e->item, e->value, e->name);
      continue;
    }
    if (!iterator || !iterator->hasNext()) return nullptr;
    rt::Ref<ItemData> stack = iterator->next();
    // A null stack clears `values`, so the next turn goes straight on to the following stack.
    values = stack ? stack->getItemValues() : nullptr;
  }
}

rt::Ref<Item> SelectItemIterator::next() {
  rt::Ref<Item> out = item;
  item = getNext();
  return out;
}

}  // namespace mining::item

RT_REGISTER(mining::item::SelectItemIterator, "com.tamsinvoll.mining.item.SelectItemIterator", rt::Object)
void mining::item::SelectItemIterator::__reflect(rt::ClassBuilder<SelectItemIterator>& b) {
  using S = SelectItemIterator;
  b.ctor<rt::Ref<_Inventory::ItemIterator>, rt::Ref<BaseInventory>>()
      .field("iterator", &S::iterator)
      .field("values", &S::values)
      .field("inventory", &S::inventory)
      .field("item", &S::item)
      .method("getNext", &S::getNext)
      .method("hasNext", &S::hasNext)
      .method("next", &S::next);
}
