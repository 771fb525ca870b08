#pragma once
// The inventory entry of one item definition: the total `count` and, per
// custom name, how many items hold each value.
//
// A null name means "no custom name" and addresses `values`; any string, the
// empty one included, addresses an entry of `nameMap`. Both are made on
// first need and never dropped. `count` changes by exactly what `add` is
// given; a removal takes the requested value and name first, then other
// values of that name, then the unnamed items, then the other names.
//
// The item-data record (little-endian u16 words): pairs (value, count), 0xFFFE
// + name string introducing the pairs of a custom name, 0xFFFF ending the
// record; or 0xFFFF + a plain count. Counts are capped at 0xFFFD; values
// outside 0..0xFFFD are never written as pairs (negative ones are skipped,
// larger ones clamped), so no pair meets a marker.

#include <cstdint>

#include "mining/item/ItemCt.hpp"
#include "runtime/Array.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::item {

class ItemDataIterator;

namespace _ItemData {

// The counts of one custom name: value -> count. Entries may hold 0.
class Values : public rt::Object {
 public:
  RT_CLASS(Values)

  Values();

  rt::Ref<rt::IntMap<int32_t>> valueMap;

  // Adds (count >= 0) or removes items of a value; removal spills over to
  // the other values in map order. Returns what is still to be removed
  // (above 0 when the map ran out).
  int32_t add(int32_t count, int32_t value);
  // Moves one item from `from` to `to` when `from` holds one.
  void changeValue(int32_t from, int32_t to);
  int32_t getValueCount(int32_t value);
  // Some value other than 0 with a count above 0 (negative values included).
  bool hasDurability();
  // Some entry with a count of 1 or more.
  bool hasValue();
  // The pair list: negative values skipped, counts capped at 0xFFFD.
  void write(const rt::Ref<rt::io::Output>& out);

  // True when the pair writer writes the entry (value within 0..0xFFFD
  // after clamping, i.e. not negative).
  static bool writable(int32_t value) { return value >= 0; }
};

}  // namespace _ItemData

class ItemData : public ItemCt {
 public:
  RT_CLASS(ItemData)

  ItemData() = default;
  ItemData(rt::Ref<ItemInfo> item, int32_t count, int32_t value, rt::String name);

  rt::Ref<rt::StringMap<rt::Ref<_ItemData::Values>>> nameMap;
  rt::Ref<_ItemData::Values> values;

  // The ids that carried per-value counts in save versions 28 and 29.
  static rt::Ref<rt::Array<rt::String>> oldDurability;
  static rt::Ref<rt::StringMap<bool>> oldDurabilityMap;

  void add(int32_t count, int32_t value, const rt::String& name);
  // The value map of a name; created when missing unless lookUpOnly.
  rt::Ref<_ItemData::Values> getValues(const rt::String& name, bool lookUpOnly = false);
  int32_t getValueCount(int32_t value, const rt::String& name);
  void changeValue(const rt::String& name, int32_t from, int32_t to);
  void changeName(int32_t value, const rt::String& from, const rt::String& to, int32_t count = 1);
  bool hasName();
  rt::Ref<ItemDataIterator> getItemValues();

  void write(const rt::Ref<rt::io::Output>& out);
  void read(const rt::Ref<rt::io::Input>& in, int32_t version);
  // The value-to-count map of a name, created when missing.
  rt::Ref<rt::IntMap<int32_t>> _valueFunc(const rt::String& name);

  static bool hasOldDurability(const rt::String& id);
  // n below 0xFFFE, else 0xFFFD.
  static int32_t clampCount(int32_t n);
  // Reads a record body, filling the maps `mapFor(name)` returns (none:
  // skip); returns the total count read.
  static int32_t load(const rt::Ref<rt::io::Input>& in, int32_t version, const rt::Dynamic& mapFor);
  // The same with a native callback.
  static int32_t loadWith(const rt::Ref<rt::io::Input>& in, int32_t version,
                          const std::function<rt::Ref<rt::IntMap<int32_t>>(const rt::String&)>& mapFor);

  // Restores the statics (oldDurability list, no map yet).
  static void resetStatics();

 private:
  // The record body read into this stack's own maps.
  int32_t readBody(const rt::Ref<rt::io::Input>& in, int32_t version);
};

}  // namespace mining::item

// Whoever walks a stack needs the walker too.
#include "mining/item/ItemDataIterator.hpp"
