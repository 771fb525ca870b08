#pragma once
// Walks a Dequeue from front to back, live: it keeps only a count of the
// elements handed out, so elements taken or added during the walk shift what
// it sees. Test hasNext() before each next().

#include <cstdint>
#include <utility>

#include "orvex/common/Dequeue.hpp"

namespace orvex::common {

class DequeueIterator : public rt::Object {
 public:
  DequeueIterator() = default;
  explicit DequeueIterator(rt::Ref<Dequeue> queue) : queue(std::move(queue)) {}

  rt::Ref<Dequeue> queue;  // shared, not copied
  int32_t i = 0;           // elements handed out so far

  bool hasNext() { return i < queue->length(); }
  rt::Dynamic next() { return queue->at(i++); }

  RT_CLASS(DequeueIterator)
};

}  // namespace orvex::common
