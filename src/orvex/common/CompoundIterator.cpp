/*
 * Flattens an iterator of iterators. The constructor already pulls the first value into current;
 * next() hands that out and has getNext fetch its successor, so the sources always run one value
 * ahead of the caller.
 */
#include "orvex/common/CompoundIterator.hpp"

#include <utility>

#include "orvex/common/IteratorCalls.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

using rt::Dynamic;

CompoundIterator::CompoundIterator(Dynamic iterators) : iterators(std::move(iterators)) {
  // The parameter has been moved from and hides the field, hence this->. The check must come
  // before getNext, which uses the field.
  if (this->iterators.isNull()) rt::throwNullReference();
  current = getNext();
}

Dynamic CompoundIterator::getNext() {
  if (!iterator.isNull() && iteratorHasNext(iterator)) return iteratorNext(iterator);
  // Loops because several inner iterators in a row may give nothing: for null, an empty one and
  // one holding 5, the third pass breaks out and 5 is returned.
  for (;;) {
    if (!iteratorHasNext(iterators)) return Dynamic();
    iterator = iteratorNext(iterators);
    if (!iterator.isNull() && iteratorHasNext(iterator)) break;
  }
  return iteratorNext(iterator);
}

Dynamic CompoundIterator::next() {
  Dynamic v = current;  // kept when getNext throws
  current = getNext();
  return v;
}

RT_REGISTER(CompoundIterator, "com.tamsinvoll.orvex.common.CompoundIterator", rt::Object)
void CompoundIterator::__reflect(rt::ClassBuilder<CompoundIterator>& b) {
  b.ctor<Dynamic>()
      .field("iterators", &CompoundIterator::iterators)
      .field("iterator", &CompoundIterator::iterator)
      .field("current", &CompoundIterator::current)
      .method("hasNext", &CompoundIterator::hasNext)
      .method("next", &CompoundIterator::next)
      .method("getNext", &CompoundIterator::getNext);
}

}  // namespace orvex::common
