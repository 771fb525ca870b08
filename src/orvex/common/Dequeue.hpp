#pragma once
// Double-ended queue over a ring buffer whose capacity (the length of
// `array`) starts at 8, is always a power of two, and doubles at once when a
// push fills the ring (see DequeueOf.hpp for the layout). Elements may be
// null: emptiness is decided by the indices, so callers that store nulls test
// isEmpty() or length() rather than the result of shift() or pop().
//
// The fields are reachable by name. Whatever a script writes into them, every
// index is masked into the buffer, so a broken invariant gives undefined
// order but never a crash; a null `array` throws "Null Object Reference".

#include <cstdint>
#include <utility>

#include "orvex/common/DequeueOf.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"

namespace orvex::common {

class DequeueIterator;

class Dequeue : public rt::Object {
  using Ring = detail::Ring<rt::Dynamic>;

 public:
  Dequeue();

  rt::Ref<rt::Array<rt::Dynamic>> array;  // the ring buffer; slots outside the queue hold null
  int32_t head = 0;                       // index of the front element
  int32_t tail = 0;                       // index of the slot after the back element

  // A new array of n nulls.
  rt::Ref<rt::Array<rt::Dynamic>> createArray(int32_t n);
  // Doubles the buffer; the elements keep their order with the front at 0.
  void doubleCapacity();
  // Removes the first element equal to value under the general equality
  // (null only null, numbers by value, strings by text, objects by identity);
  // false when there is none.
  bool remove(const rt::Dynamic& value);
  // Empties the queue; the capacity stays.
  void clear();

  void push(rt::Dynamic value) { Ring::push(ring(), head, tail, std::move(value), [this] { doubleCapacity(); }); }
  // Puts value at the front.
  void unshift(rt::Dynamic value) {
    Ring::unshift(ring(), head, tail, std::move(value), [this] { doubleCapacity(); });
  }
  // The front element, or null when the queue is empty.
  rt::Dynamic shift() { return Ring::shift(ring(), head, tail); }
  // The back element, or null when the queue is empty.
  rt::Dynamic pop() { return Ring::pop(ring(), head, tail); }
  bool isEmpty() const { return head == tail; }
  int32_t length() { return Ring::length(ring(), head, tail); }
  // Element p counted from the front, read live.
  const rt::Dynamic& at(int32_t p) { return Ring::at(ring(), head, p); }
  rt::Ref<DequeueIterator> iterator();

  RT_CLASS(Dequeue)

 private:
  std::vector<rt::Dynamic>& ring() {
    std::vector<rt::Dynamic>& a = array->items();
    if (a.empty()) throwEmptyBuffer();
    return a;
  }
  [[noreturn]] static void throwEmptyBuffer();
};

}  // namespace orvex::common
