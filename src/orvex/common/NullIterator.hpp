#pragma once
// An iterator that yields nothing: hasNext is always false, next always null.

#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class NullIterator : public rt::Object {
 public:
  NullIterator() = default;
  bool hasNext() { return false; }
  rt::Dynamic next() { return rt::Dynamic(); }
  RT_CLASS(NullIterator)
};

}  // namespace orvex::common
