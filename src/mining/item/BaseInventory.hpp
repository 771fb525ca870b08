#pragma once
// A collection of item stacks: counted, added to and taken from by item
// definition. Announces each change as "updated".
//
// Interim: one stack per definition (no values or custom names), unlimited
// capacity; `weight` sums the stacks' weights;
// `changeValue` only records its calls in `valueChanges`; slots, stack
// sizes and item hooks come with the inventory layer.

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
  // The total weight carried (the stacks' weights, rounded down, after
  // each add and take).
  int32_t weight = 0;
  // Every changeValue call: {item, name, from, to}.
  rt::Ref<rt::Array<rt::Dynamic>> valueChanges = rt::make<rt::Array<rt::Dynamic>>();

  static rt::String UPDATED;

  // How many items of the definition are held.
  virtual int32_t countItem(const rt::Ref<ItemInfo>& item);
  // Adds count items (nothing for a null item or a count below 1); the flag
  // is the silent flag of the full layer (no pickup notice) and changes
  // nothing here. Returns the number added.
  virtual int32_t addItems(const rt::Ref<ItemInfo>& item, int32_t count, bool flag = false);
  // Takes up to count items; returns the number taken.
  virtual int32_t removeItems(const rt::Ref<ItemInfo>& item, int32_t count);
  // Changes the value of the stack entry of that definition, custom name
  // and value to `to`.
  void updateWeight();
  virtual void changeValue(const rt::Ref<ItemInfo>& item, const rt::String& name, int32_t from, int32_t to);
};

}  // namespace mining::item
