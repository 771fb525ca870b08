/*
 * Chains two iterators with one value of lookahead: the constructor stores the first value in
 * current, and next hands that out once getNext has fetched the one after it.
 */
#include "orvex/common/DoubleIterator.hpp"

#include <utility>

#include "orvex/common/IteratorCalls.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

using rt::Dynamic;

DoubleIterator::DoubleIterator(Dynamic first, Dynamic second) : first(std::move(first)), second(std::move(second)) {
  if (this->first.isNull()) rt::throwNullReference();
  current = getNext();
}

Dynamic DoubleIterator::getNext() {
  for (;;) {
    if (iteratorHasNext(first)) return iteratorNext(first);
    if (second.isNull()) return Dynamic();
    // second is null after this, so the switch happens once. The loop then tests the new first:
    // with first empty and second holding 5, the second pass returns 5.
    first = std::exchange(second, Dynamic());
  }
}

Dynamic DoubleIterator::next() {
  Dynamic v = current;  // kept when getNext throws
  current = getNext();
  return v;
}

RT_REGISTER(DoubleIterator, "com.tamsinvoll.orvex.common.DoubleIterator", rt::Object)
void DoubleIterator::__reflect(rt::ClassBuilder<DoubleIterator>& b) {
  b.ctor<Dynamic, Dynamic>()
      .field("first", &DoubleIterator::first)
      .field("second", &DoubleIterator::second)
      .field("current", &DoubleIterator::current)
      .method("hasNext", &DoubleIterator::hasNext)
      .method("next", &DoubleIterator::next)
      .method("getNext", &DoubleIterator::getNext);
}

}  // namespace orvex::common
