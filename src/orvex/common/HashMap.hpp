#pragma once
// Map whose keys define their own identity. A key object answers, by name,
// `hashCode()` (an integer) and `equals(other)` (a boolean); two key objects
// that are equal by `equals` reach the same entry. Both are looked up by name
// on the key at every operation, so any class (or script record) offering
// them serves. The hash code is used whole as the key of an integer map whose
// values are the buckets (Values); a null hash code counts as 0.
//
// Keys that are not objects (strings, numbers, booleans) need no methods:
// they hash by value and match under the general equality of values (numbers
// by value, so 1 and 1.0 are one key; strings by their text). A stored key of
// another kind is never equal to them.
//
// Errors: a null key throws "Null Object Reference"; an object key without
// `hashCode` (or without `equals`, once a stored key has to be compared with
// it) throws "Null Function Pointer"; whatever the key's methods throw passes
// through. Values may be null.

#include <cstdint>
#include <utility>

#include "orvex/common/MapIterator.hpp"
#include "orvex/common/Values.hpp"
#include "runtime/IntMap.hpp"

namespace orvex::common {

class HashMap : public rt::Object {
 public:
  HashMap();

  // Hash code -> bucket; a bucket is present only while it holds an entry.
  rt::Ref<rt::IntMap<rt::Ref<Values>>> map;

  void set(const rt::Dynamic& key, const rt::Dynamic& value);
  // The value stored under key, or null.
  rt::Dynamic get(const rt::Dynamic& key);
  // Removes the entry of key when there is one; says nothing either way.
  void remove(const rt::Dynamic& key);
  // Reverse lookup: the stored key of the first entry (in iteration order)
  // whose value equals value under the general equality, or null.
  rt::Dynamic getKey(const rt::Dynamic& value);
  // A new map with the same entries (keys and values shared, buckets copied).
  rt::Ref<HashMap> clone();
  rt::Ref<MapIterator> iterator();

  // Walks every entry in iteration order as f(key, value) without making
  // Entry records. f must not change the map.
  template <class F>
  void forEach(F&& f) const {
    for (const auto& e : *map) {
      const Values* b = e.value.get();
      if (!b || !b->keys || !b->values) continue;
      const auto& ks = b->keys->items();
      const auto& vs = b->values->items();
      for (size_t i = 0; i < ks.size(); ++i) f(ks[i], i < vs.size() ? vs[i] : rt::Dynamic());
    }
  }

  // The hash code of a key (see the header comment).
  static int32_t hashOf(const rt::Dynamic& key);
  // Whether key matches the stored key: key.equals(stored) for object keys
  // (null counts as false), the general equality otherwise.
  static bool keyEquals(const rt::Dynamic& key, const rt::Dynamic& stored);

  RT_CLASS(HashMap)
};

}  // namespace orvex::common
