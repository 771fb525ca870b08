/*
 * Turns a sequence of cells into a sequence of items by always holding one item read ahead. The
 * constructor fetches the first match, hasNext only tests the held item, and next hands it out
 * after fetching its successor. Because cells are read one step early, a cell changed after its
 * item was fetched does not alter what next returns.
 */
#include "mining/item/ItemIterator.hpp"

#include <utility>

#include "mining/Iteration.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Reflect.hpp"

namespace mining::item {

ItemIterator::ItemIterator(const rt::Ref<rt::Function>& filter_, const rt::Dynamic& iterator_)
    : iterator(iterator_), filter(filter_) {
  current = getNext();
}

bool ItemIterator::hasNext() { return current != nullptr; }

rt::Ref<Item> ItemIterator::next() {
  // Saved first because the fetch overwrites current; once the walk is over, further calls return
  // null.
  rt::Ref<Item> out = current;
  current = getNext();
  return out;
}

rt::Ref<Item> ItemIterator::getNext() {
  while (!iterator.isNull() && Iteration::hasNext(iterator)) {
    rt::Dynamic cell = Iteration::next(iterator);
    // An observable cell (an equipment slot's), else a script's cell.
    rt::Dynamic value;
    if (rt::Ref<orvex::common::mutables::Mutable> m = cell.as<orvex::common::mutables::Mutable>())
      value = m->get();
    else if (!cell.isNull())
      value = rt::ByName::callScript(cell, rt::Atom("get"));

    rt::Ref<Item> item = value.as<Item>();
    // An empty cell or a value of another type is passed over and does not end the walk.
    if (!item) continue;
    // The filter receives the item's definition, not the item; a null filter accepts everything.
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
