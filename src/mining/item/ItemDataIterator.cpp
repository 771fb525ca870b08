/*
 * Hands out a stack's counts one record at a time, always prepared one step ahead: current holds
 * the record that next will return, and hasNext only tests it. getNext uses up the keys of the
 * present map, then moves on to the following custom name until none is left, after which next
 * returns null. The stack passed in must not be null.
 */
#include "mining/item/ItemDataIterator.hpp"

namespace mining::item {

ItemDataIterator::ItemDataIterator(rt::Ref<ItemData> stack) : item(std::move(stack)) {
  if (item->values) {
    valueMap = item->values->valueMap;
    iterator = rt::make<rt::Array<int32_t>>(valueMap->keys());
  }
  current = getNext();
}

bool ItemDataIterator::hasNext() { return static_cast<bool>(current); }

rt::Ref<ItemValueCt> ItemDataIterator::next() {
  rt::Ref<ItemValueCt> out = current;
  current = getNext();
  return out;
}

rt::Ref<ItemValueCt> ItemDataIterator::getNext() {
  while (true) {
    if (iterator && keyPos_ < iterator->length()) {
      const int32_t v = iterator->get(keyPos_++);
      // The count is read when the record is prepared, so a later change does not reach it; a key
      // removed before that gives 0.
      const int32_t* c = valueMap->find(v);
      return rt::make<ItemValueCt>(item->item, c ? *c : 0, v, name, false);
    }
    if (!values) {
      // Names are listed once, after the unnamed keys run out, so names added later are not
      // visited.
      if (!item->nameMap) return nullptr;
      values = rt::make<rt::Array<rt::String>>(item->nameMap->keys());
      namePos_ = 0;
    }
    if (namePos_ >= values->length()) return nullptr;
    name = values->get(namePos_++);
    rt::Ref<_ItemData::Values> map = item->nameMap->get(name);
    valueMap = map ? map->valueMap : rt::make<rt::IntMap<int32_t>>();
    iterator = rt::make<rt::Array<int32_t>>(valueMap->keys());
    keyPos_ = 0;
  }
}

}  // namespace mining::item

RT_REGISTER(mining::item::ItemDataIterator, "com.tamsinvoll.mining.item.ItemDataIterator", rt::Object)
void mining::item::ItemDataIterator::__reflect(rt::ClassBuilder<ItemDataIterator>& b) {
  b.ctor<rt::Ref<ItemData>>()
      .field("item", &ItemDataIterator::item)
      .field("current", &ItemDataIterator::current)
      .field("name", &ItemDataIterator::name)
      .field("values", &ItemDataIterator::values)
      .field("valueMap", &ItemDataIterator::valueMap)
      .field("iterator", &ItemDataIterator::iterator)
      .method("hasNext", &ItemDataIterator::hasNext)
      .method("next", &ItemDataIterator::next)
      .method("getNext", &ItemDataIterator::getNext);
}
