#pragma once
// The loot of one kill: walks the definition's loot tables in order and
// draws one entry from each for the killing element (the element's loot
// mapping may replace the drawn item), yielding only entries that name an
// item with a count of at least 1. The first entry is drawn when the
// iterator is made, each further one when the previous is taken. Every
// entry handed out is a fresh stack, so a taker that spends it leaves the
// table as it was.

#include "mining/LootHandler.hpp"
#include "mining/item/ItemXmlCt.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::enemy {

class LootIterator : public rt::Object {
 public:
  RT_CLASS(LootIterator)
  // Over `tables` (null: none) for a kill by `e` (null: none).
  LootIterator(rt::Ref<rt::Array<rt::Ref<LootHandler>>> tables, rt::Ref<world::Element> e);
  explicit LootIterator(rt::EmptyTag) {}

  // The iteration over the tables.
  rt::Dynamic iterator;
  rt::Ref<world::Element> e;
  // The entry `next` hands out, or null when nothing is left.
  rt::Ref<item::ItemXmlCt> current;

  bool hasNext();
  rt::Ref<item::ItemXmlCt> next();
  // The next entry of the remaining tables, or null.
  rt::Ref<item::ItemXmlCt> getNext();
};

}  // namespace mining::enemy
