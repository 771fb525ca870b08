/*
 * Registers the iterator with the runtime. It shares the queue and counts in i; next() advances i
 * without checking for the end itself.
 */
#include "orvex/common/DequeueIterator.hpp"

#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

RT_REGISTER(DequeueIterator, "com.tamsinvoll.orvex.common._Dequeue.DequeueIterator", rt::Object)
void DequeueIterator::__reflect(rt::ClassBuilder<DequeueIterator>& b) {
  b.ctor<rt::Ref<Dequeue>>()
      .field("queue", &DequeueIterator::queue)
      .field("i", &DequeueIterator::i)
      .method("hasNext", &DequeueIterator::hasNext)
      .method("next", &DequeueIterator::next);
}

}  // namespace orvex::common
