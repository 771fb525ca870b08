#pragma once
// Walks an ItemData as ItemValueCt records: first the unnamed values, then
// each custom name in map order; entries with count 0 are handed out too.
// Key lists are snapshots, so entries may be removed during the walk.

#include <cstdint>
#include <vector>

#include "mining/item/ItemData.hpp"
#include "mining/item/ItemValueCt.hpp"

namespace mining::item {

class ItemDataIterator : public rt::Object {
 public:
  RT_CLASS(ItemDataIterator)

  explicit ItemDataIterator(rt::Ref<ItemData> item);
  explicit ItemDataIterator(rt::EmptyTag) {}

  rt::Ref<ItemData> item;
  rt::Ref<ItemValueCt> current;
  rt::String name;
  rt::Ref<rt::Array<rt::String>> values;
  rt::Ref<rt::IntMap<int32_t>> valueMap;
  rt::Ref<rt::Array<int32_t>> iterator;

  bool hasNext();
  rt::Ref<ItemValueCt> next();
  rt::Ref<ItemValueCt> getNext();

 private:
  int32_t namePos_ = 0;
  int32_t keyPos_ = 0;
};

}  // namespace mining::item
