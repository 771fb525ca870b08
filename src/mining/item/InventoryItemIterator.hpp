#pragma once
// An iterator over the stacks of an inventory: the stacks of a map (holding
// at least one item and passing the filter), or of a prepared list (a sorted
// or joined result). Keys of the map are a snapshot taken at the start.

#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining::item {

namespace _Inventory {

class ItemIterator : public rt::Object {
 public:
  RT_CLASS(ItemIterator)

  // Over the stacks of the map that hold items and pass the filter.
  ItemIterator(rt::Ref<rt::StringMap<rt::Ref<ItemData>>> map, rt::Ref<rt::Function> filter);
  // Over every stack of the list, in order.
  explicit ItemIterator(rt::Ref<rt::Array<rt::Ref<ItemData>>> list);
  ItemIterator() = default;

  // Iterator state: the keys (or list) being walked and the position.
  rt::Ref<rt::Object> iterator;
  rt::Ref<ItemData> current;
  rt::Ref<rt::Function> filter;

  rt::Ref<ItemData> getNext();
  bool hasNext() const { return !current.isNull(); }
  rt::Ref<ItemData> next();

 private:
  rt::Ref<rt::StringMap<rt::Ref<ItemData>>> map_;
  std::vector<rt::String> keys_;
  rt::Ref<rt::Array<rt::Ref<ItemData>>> list_;
  size_t pos_ = 0;
};

}  // namespace _Inventory
}  // namespace mining::item
