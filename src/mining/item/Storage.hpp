#pragma once
// The pooled value of one resource id ("power", "coins", ...) over the
// storage items of an inventory: items whose "storage" attribute is the id.
// An item's capacity is its "durability"; its value counts the empty part
// (0 is full). Caches the pooled value and maximum, and turns adding or
// taking an amount into value changes of single items, filling the fullest
// non-full items first and draining the emptiest non-empty ones first.
// Announces "updated" on every change of the pooled value.

#include <cstdint>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"

namespace orvex::common::mutables {
class Mutable;
}

namespace mining::item {


class Storage : public rt::EventDispatcher {
 public:
  RT_CLASS(Storage)

  Storage(rt::String id, rt::Ref<Inventory> inventory);
  Storage() = default;

  rt::String id;
  rt::Ref<Inventory> inventory;
  int32_t cached_value = 0;
  int32_t cached_max_value = 0;
  bool updatingStorage = false;

  static rt::String UPDATED;

  void update();
  int32_t getValue() const { return cached_value; }
  int32_t getMaxValue() const { return cached_max_value; }
  double getPercent() const;
  bool isStorage(const rt::Ref<ItemInfo>& item) const;
  bool addValue(int32_t amount);
  bool loseValue(int32_t amount);
  // Fills every storage item; shows `text` (an observable text, or null) as
  // a popup.
  void restoreValue(const rt::Ref<orvex::common::mutables::Mutable>& text);
  rt::Ref<rt::Array<rt::Ref<ItemValueCt>>> getAddItems();
  rt::Ref<rt::Array<rt::Ref<ItemValueCt>>> getLossItems();

  static int32_t lowestDur(const rt::Ref<ItemValueCt>& a, const rt::Ref<ItemValueCt>& b);
  static int32_t highestDur(const rt::Ref<ItemValueCt>& a, const rt::Ref<ItemValueCt>& b);

  // An item's capacity: its "durability" attribute as an integer, 0 when
  // absent or not an integer.
  static int32_t capacityOf(const rt::Ref<ItemInfo>& item);
};

}  // namespace mining::item
