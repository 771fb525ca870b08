#pragma once
// An iterator over one value. A null value yields nothing.

#include <utility>

#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class SingleIterator : public rt::Object {
 public:
  SingleIterator() = default;
  explicit SingleIterator(rt::Dynamic single) : single(std::move(single)) {}

  rt::Dynamic single;  // still to be yielded; null once taken

  bool hasNext() { return !single.isNull(); }
  // The value, then null on every further call.
  rt::Dynamic next() { return std::exchange(single, rt::Dynamic()); }

  RT_CLASS(SingleIterator)
};

}  // namespace orvex::common
