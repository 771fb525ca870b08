/*
 * Supplies the parts of the queue that need the runtime: allocating and growing the array,
 * comparing elements, and registering the class. The index arithmetic is left to Ring, which
 * updates head and tail by reference and calls back into doubleCapacity when a push or unshift
 * fills the buffer.
 */
#include "orvex/common/Dequeue.hpp"

#include "orvex/common/DequeueIterator.hpp"
#include "runtime/ClassBuilder.hpp"

namespace orvex::common {

using rt::Dynamic;

Dequeue::Dequeue() : array(createArray(8)) {}

rt::Ref<rt::Array<Dynamic>> Dequeue::createArray(int32_t n) {
  auto a = rt::make<rt::Array<Dynamic>>();
  a->resize(n);
  return a;
}

// Expects a full ring, since tail becomes the old capacity whatever the queue held. With capacity
// 8 and head 3, slots 3 to 7 move to 0 to 4 and slots 0 to 2 to 5 to 7; then head is 0, tail 8 and
// the capacity 16.
void Dequeue::doubleCapacity() {
  // Holds the old array, because from refers to storage inside it.
  rt::Ref<rt::Array<Dynamic>> old = array;
  const std::vector<Dynamic>& from = ring();
  auto n = static_cast<int32_t>(from.size());
  rt::Ref<rt::Array<Dynamic>> next = createArray(n * 2);
  Ring::regrow(from, next->items(), head);
  head = 0;
  tail = n;
  array = next;
}

void Dequeue::clear() { Ring::clear(ring(), head, tail); }

bool Dequeue::remove(const Dynamic& value) {
  return Ring::remove(ring(), head, tail, [&](const Dynamic& e) { return e == value; });
}

rt::Ref<DequeueIterator> Dequeue::iterator() { return rt::make<DequeueIterator>(rt::Ref<Dequeue>(this)); }

void Dequeue::throwEmptyBuffer() { rt::throwString("Dequeue: the buffer array is empty"); }

RT_REGISTER(Dequeue, "com.tamsinvoll.orvex.common.Dequeue", rt::Object)
void Dequeue::__reflect(rt::ClassBuilder<Dequeue>& b) {
  b.ctor<>()
      .field("array", &Dequeue::array)
      .field("head", &Dequeue::head)
      .field("tail", &Dequeue::tail)
      .method("createArray", &Dequeue::createArray)
      .method("doubleCapacity", &Dequeue::doubleCapacity)
      .method("remove", &Dequeue::remove)
      .method("push", &Dequeue::push)
      .method("unshift", &Dequeue::unshift)
      .method("clear", &Dequeue::clear)
      .method("shift", &Dequeue::shift)
      .method("pop", &Dequeue::pop)
      .method("isEmpty", &Dequeue::isEmpty)
      .method("length", &Dequeue::length)
      .method("iterator", &Dequeue::iterator);
}

}  // namespace orvex::common
