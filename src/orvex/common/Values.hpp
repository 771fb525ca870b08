#pragma once
// One bucket of a HashMap: every entry whose key has the bucket's hash code,
// as two parallel arrays (entry i is keys[i], values[i]) in the order the keys
// were first stored. Removing an entry closes the gap.
//
// Keys are matched with HashMap::keyEquals (the key's own `equals` for
// objects), always asked on the key passed to the operation with the stored
// key as the argument.

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class Values : public rt::Object {
 public:
  Values();

  rt::Ref<rt::Array<rt::Dynamic>> keys;
  rt::Ref<rt::Array<rt::Dynamic>> values;

  // Stores value under key: replaces the value of a matching key (the stored
  // key object stays), else appends the pair.
  void set(const rt::Dynamic& key, const rt::Dynamic& value);
  // The value of the matching key, or null.
  rt::Dynamic get(const rt::Dynamic& key);
  // Removes the matching entry; true when the bucket is empty afterwards.
  bool remove(const rt::Dynamic& key);
  // The stored key of the first entry whose value equals value (general
  // equality), or null.
  rt::Dynamic getKey(const rt::Dynamic& value);
  // New arrays with the same keys and values (shared, not cloned).
  rt::Ref<Values> clone();

  // Index of the first stored key that matches key, or -1.
  int32_t indexOf(const rt::Dynamic& key);

  RT_CLASS(Values)
};

}  // namespace orvex::common
