#pragma once
// A named amount a player keeps (coins and the like), between 0 and `max`.
// Announces each change as "updated" (ObjectEvent, data: the old value).
//
// Interim: value, maximum, adding and losing; a pool made over an inventory
// keeps the inventory but does not count its storage items (its value and
// maximum are its own); the storage window and its network event come with
// the item layer.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"

namespace mining::item {

class Storage : public rt::EventDispatcher {
 public:
  RT_CLASS(Storage)

  Storage() = default;
  Storage(rt::String id, int32_t max);
  // A pool of that name over an inventory's storage items.
  Storage(rt::String id, rt::Ref<rt::Object> inventory);

  rt::String id;
  int32_t value = 0;
  int32_t max = 0x7FFFFFFF;
  // The current amount as last computed (kept equal to `value`).
  int32_t cached_value = 0;
  // The inventory the pool draws on, or null.
  rt::Ref<rt::Object> inventory;

  static rt::String UPDATED;

  // A positive amount is added up to max (true when anything was added); a
  // negative amount is taken through lose; 0 changes nothing (false).
  bool addValue(int32_t amount);
  // Takes amount (clamped at 0); true when the value changed.
  bool lose(int32_t amount);
  int32_t getValue() const { return value; }
  // The pool's maximum as last computed.
  int32_t getMaxValue() const { return max; }
  void setValue(int32_t v);
};

}  // namespace mining::item
