#pragma once
// Yields the values of a sequence of iterators, one after another; null and
// empty inner iterators are skipped. Like DoubleIterator it fetches one value
// in advance, and a null value ends the sequence.

#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class CompoundIterator : public rt::Object {
 public:
  CompoundIterator() = default;  // blank instances only
  // `iterators` yields iterators; null throws "Null Object Reference".
  explicit CompoundIterator(rt::Dynamic iterators);

  rt::Dynamic iterators;  // yields the inner iterators
  rt::Dynamic iterator;   // the inner iterator being drained; null before the first
  rt::Dynamic current;    // what next() returns; null at the end

  bool hasNext() { return !current.isNull(); }
  rt::Dynamic next();
  rt::Dynamic getNext();

  RT_CLASS(CompoundIterator)
};

}  // namespace orvex::common
