/*
 * Registers the integer range for reflection, listing its bounds and iteration methods by name.
 */
#include "ember/IntIterator.hpp"

#include "runtime/ClassBuilder.hpp"

namespace ember {

RT_REGISTER(IntIterator, "com.tamsinvoll.ember.IntIterator", rt::Object)
void IntIterator::__reflect(rt::ClassBuilder<IntIterator>& b) {
  // Only the constructor taking both bounds is listed here, not the default one.
  b.ctor<int32_t, int32_t>()
      .field("min", &IntIterator::min)
      .field("max", &IntIterator::max)
      .method("hasNext", &IntIterator::hasNext)
      .method("next", &IntIterator::next);
}

}  // namespace ember
