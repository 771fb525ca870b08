#pragma once
// The integer range of the script operator "...": counts from `min` up to,
// not including, `max`; empty when min is not below max.

#include <cstdint>

#include "runtime/ClassInfo.hpp"

namespace ember {

class IntIterator : public rt::Object {
 public:
  IntIterator(int32_t min, int32_t max) : min(min), max(max) {}
  IntIterator() = default;

  int32_t min = 0;  // the next value
  int32_t max = 0;

  bool hasNext() const noexcept { return min < max; }
  int32_t next() noexcept { return min++; }

  RT_CLASS(IntIterator)
};

}  // namespace ember
