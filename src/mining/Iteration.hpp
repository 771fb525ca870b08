#pragma once
// Walks an iterator value (hasNext/next), as the data views hand them out:
// `rt::Xml` and `orvexfl::IXml` children come as `rt::XmlIterator`,
// `orvexfl::ENode`, `orvex::common::DoubleIterator` (a merged view),
// `orvex::common::CompoundIterator` (iterators one after another) or
// `orvex::common::NullIterator` (an empty view), and those are called
// directly. Any other iterator (an array's or a map's, or one a script made)
// is asked by name. A null iterator has nothing next.

#include "runtime/Dynamic.hpp"

namespace mining {

class Iteration {
 public:
  static bool hasNext(const rt::Dynamic& it);
  // The next value; null past the end or for a null iterator.
  static rt::Dynamic next(const rt::Dynamic& it);

  // Calls f with every value left in `it`.
  template <class F>
  static void forEach(const rt::Dynamic& it, F&& f) {
    while (hasNext(it)) f(next(it));
  }
};

}  // namespace mining
