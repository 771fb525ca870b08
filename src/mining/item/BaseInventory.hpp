#pragma once
// A collection of item stacks: counted, added to and taken from by item
// definition. Announces each change as "updated".
//
// Interim: one stack per definition, unlimited capacity; slots, weight,
// stack sizes and item hooks come with the inventory layer.

#include <cstdint>

#include "mining/item/ItemCt.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"

namespace mining::item {

class BaseInventory : public rt::EventDispatcher {
 public:
  RT_CLASS(BaseInventory)

  BaseInventory();

  rt::Ref<rt::Array<rt::Ref<ItemCt>>> stacks;

  static rt::String UPDATED;

  // How many items of the definition are held.
  virtual int32_t countItem(const rt::Ref<ItemInfo>& item);
  // Adds count items (nothing for a null item or a count below 1); the flag
  // is the silent flag of the full layer (no pickup notice) and changes
  // nothing here. Returns the number added.
  virtual int32_t addItems(const rt::Ref<ItemInfo>& item, int32_t count, bool flag = false);
  // Takes up to count items; returns the number taken.
  virtual int32_t removeItems(const rt::Ref<ItemInfo>& item, int32_t count);
};

}  // namespace mining::item
