#pragma once
// One step of a HashMap iteration: a fresh record of a key and its value.
// Changing it changes nothing in the map.

#include <utility>

#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class Entry : public rt::Object {
 public:
  Entry() = default;
  Entry(rt::Dynamic key, rt::Dynamic value) : key(std::move(key)), value(std::move(value)) {}

  rt::Dynamic key;
  rt::Dynamic value;

  RT_CLASS(Entry)
};

}  // namespace orvex::common
