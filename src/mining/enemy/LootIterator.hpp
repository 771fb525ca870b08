#pragma once
// What an enemy leaves when it is killed: walks its definition's loot tables
// in order, drawing one entry from each for the killing element (the
// element's loot mapping may replace the drawn item), and yields, through
// hasNext/next, only the entries that name an item with a count of at least
// 1, each as a fresh item stack. The draws are made lazily, one table at a
// time, as the caller asks.

#include "mining/LootHandler.hpp"
#include "mining/item/ItemCt.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::enemy {

class LootIterator : public rt::Object {
 public:
  RT_CLASS(LootIterator)
  // Over `handlers` (null: none) for a kill by `element` (null: none).
  LootIterator(rt::Ref<rt::Array<rt::Ref<LootHandler>>> handlers, rt::Ref<world::Element> element);
  explicit LootIterator(rt::EmptyTag) {}

  rt::Ref<rt::Array<rt::Ref<LootHandler>>> handlers;
  rt::Ref<world::Element> element;
  // The next table to draw from.
  int32_t index = 0;

  // The drawn stack waiting for `next`, or null.
  rt::Ref<item::ItemCt> pending;

  bool hasNext();
  // The next stack, or null past the end.
  rt::Ref<item::ItemCt> next();
};

}  // namespace mining::enemy
