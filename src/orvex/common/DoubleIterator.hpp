#pragma once
// Yields the values of one iterator, then those of a second. The next value
// is fetched in advance (from construction on), so the wrapped iterators are
// always one value further on than what has been handed out; a null value
// ends the sequence. The wrapped iterators are shared, not copied.

#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class DoubleIterator : public rt::Object {
 public:
  DoubleIterator() = default;  // blank instances only
  // A null first throws "Null Object Reference"; a null second means that
  // nothing follows first.
  DoubleIterator(rt::Dynamic first, rt::Dynamic second);

  rt::Dynamic first;    // the iterator being drained
  rt::Dynamic second;   // drained next; null once it has become first
  rt::Dynamic current;  // what next() returns; null at the end

  bool hasNext() { return !current.isNull(); }
  // current, fetching the one after it; null again and again past the end.
  rt::Dynamic next();
  rt::Dynamic getNext();

  RT_CLASS(DoubleIterator)
};

}  // namespace orvex::common
