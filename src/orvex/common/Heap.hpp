#pragma once
// Min-heap in array form ordered by a comparison function value given at
// construction: lessThan(a, b) is true when a must come out before b. Path
// searches use it as their open list (with Node.lessThan or an order of
// their own). There is no size operation: callers test `array`'s length.
// See HeapOf.hpp for the order rules (ties, stability); HeapOf<T, Less> is
// the typed heap for C++ code.
//
// With Node.lessThan as the comparison and nodes as elements the depths are
// compared directly, with the same result as calling it.

#include <utility>

#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class Heap : public rt::Object {
 public:
  Heap() : array(rt::make<rt::Array<rt::Dynamic>>()) {}
  explicit Heap(rt::Dynamic lessThan) : array(rt::make<rt::Array<rt::Dynamic>>()), lessThan(std::move(lessThan)) {}

  rt::Ref<rt::Array<rt::Dynamic>> array;  // position 0 holds an element no other comes before
  rt::Dynamic lessThan;                   // function of two elements giving a boolean

  void insert(const rt::Dynamic& o);
  // The top element taken out, or null when the heap is empty.
  rt::Dynamic remove();

  RT_CLASS(Heap)
};

}  // namespace orvex::common
