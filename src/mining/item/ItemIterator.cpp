#include "mining/item/ItemIterator.hpp"

#include <utility>

#include "mining/item/ItemInfo.hpp"
#include "runtime/Reflect.hpp"

namespace mining::item {

ItemIterator::ItemIterator(const rt::Ref<rt::Function>& filter_, const rt::Dynamic& iterator_)
    : iterator(iterator_), filter(filter_) {
  current = getNext();
}

bool ItemIterator::hasNext() { return current != nullptr; }

rt::Ref<Item> ItemIterator::next() {
  rt::Ref<Item> out = current;
  current = getNext();
  return out;
}

rt::Ref<Item> ItemIterator::getNext() {
  while (!iterator.isNull() && rt::Reflect::callField(iterator, rt::Atom("hasNext"), {}).toBool()) {
    rt::Dynamic cell = rt::Reflect::callField(iterator, rt::Atom("next"), {});
    rt::Dynamic value = cell.isNull() ? rt::Dynamic() : rt::Reflect::callField(cell, rt::Atom("get"), {});
    rt::Ref<Item> item = value.as<Item>();
    if (!item) continue;
    if (filter && !(*filter)(rt::Dynamic(item->info)).toBool()) continue;
    return item;
  }
  return nullptr;
}

}  // namespace mining::item

RT_REGISTER(mining::item::ItemIterator, "com.tamsinvoll.mining.item.ItemIterator", rt::Object)
void mining::item::ItemIterator::__reflect(rt::ClassBuilder<ItemIterator>& b) {
  b.ctor<rt::Ref<rt::Function>, rt::Dynamic>()
      .field("iterator", &ItemIterator::iterator)
      .field("current", &ItemIterator::current)
      .field("filter", &ItemIterator::filter)
      .method("hasNext", &ItemIterator::hasNext)
      .method("next", &ItemIterator::next)
      .method("getNext", &ItemIterator::getNext);
}
