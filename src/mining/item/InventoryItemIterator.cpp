/*
 * Walks stacks one step ahead: `current` already holds what next() will return, so hasNext() only
 * tests it for null. Both constructors fetch the first stack, and next() hands out the held one
 * after fetching its successor.
 */
#include "mining/item/InventoryItemIterator.hpp"

#include "mining/item/ItemData.hpp"

namespace mining::item::_Inventory {

ItemIterator::ItemIterator(rt::Ref<rt::StringMap<rt::Ref<ItemData>>> map, rt::Ref<rt::Function> f)
    : filter(std::move(f)), map_(std::move(map)) {
  if (map_) keys_ = map_->keys();
  iterator = map_;
  current = getNext();
}

ItemIterator::ItemIterator(rt::Ref<rt::Array<rt::Ref<ItemData>>> list) : list_(std::move(list)) {
  iterator = list_;
  current = getNext();
}

rt::Ref<ItemData> ItemIterator::getNext() {
  // A null entry in the list ends the walk, because null also means the end.
  if (list_) return pos_ < list_->items().size() ? list_->items()[pos_++] : nullptr;
  while (pos_ < keys_.size()) {
    const rt::String& key = keys_[pos_++];
    rt::Ref<ItemData> stack = map_ ? map_->get(key) : nullptr;
    // A key from the snapshot may have lost its stack since; such keys are passed over, as are
    // empty stacks.
    if (!stack || stack->count < 1) continue;
    // The filter is given the definition, not the stack.
    if (filter && !rt::callFunction(rt::Dynamic(filter), {rt::Dynamic(stack->item)}).toBool()) continue;
    return stack;
  }
  return nullptr;
}

rt::Ref<ItemData> ItemIterator::next() {
  rt::Ref<ItemData> out = current;
  current = getNext();
  return out;
}

}  // namespace mining::item::_Inventory

RT_REGISTER(mining::item::_Inventory::ItemIterator, "com.tamsinvoll.mining.item._Inventory.ItemIterator", rt::Object)
void mining::item::_Inventory::ItemIterator::__reflect(rt::ClassBuilder<ItemIterator>& b) {
  using I = ItemIterator;
  b.field("iterator", &I::iterator)
      .field("current", &I::current)
      .field("filter", &I::filter)
      .method("getNext", &I::getNext)
      .method("hasNext", &I::hasNext)
      .method("next", &I::next);
}
