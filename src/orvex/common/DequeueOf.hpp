#pragma once
// The ring buffer behind Dequeue, as steps over a buffer, a front index and a
// back index, and as a typed queue for C++ code (DequeueOf<T>) that behaves
// exactly like Dequeue: capacity 8 at first, always a power of two, doubled
// at once when a push fills the ring, never shrunk.
//
// The buffer holds elements at head, head + 1, ... tail - 1, every index
// taken AND (capacity - 1); the queue is empty exactly when head == tail, so
// at rest it holds at most capacity - 1 elements. Slots outside the queue
// hold T().

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace orvex::common {

namespace detail {

template <class T>
struct Ring {
  static int32_t mask(const std::vector<T>& a) { return static_cast<int32_t>(a.size()) - 1; }
  static int32_t length(const std::vector<T>& a, int32_t head, int32_t tail) { return (tail - head) & mask(a); }
  static T& at(std::vector<T>& a, int32_t head, int32_t p) { return a[static_cast<size_t>((head + p) & mask(a))]; }

  // Appends; calls grow() when the ring is full afterwards (tail == head).
  template <class Grow>
  static void push(std::vector<T>& a, int32_t head, int32_t& tail, T v, Grow&& grow) {
    int32_t m = mask(a);
    a[static_cast<size_t>(tail & m)] = std::move(v);
    tail = (tail + 1) & m;
    if (tail == head) grow();
  }
  static T shift(std::vector<T>& a, int32_t& head, int32_t tail) {
    if (head == tail) return T();
    int32_t m = mask(a);
    T v = std::exchange(a[static_cast<size_t>(head & m)], T());
    head = (head + 1) & m;
    return v;
  }
  // Prepends; calls grow() when the ring is full afterwards (head == tail).
  template <class Grow>
  static void unshift(std::vector<T>& a, int32_t& head, int32_t tail, T v, Grow&& grow) {
    int32_t m = mask(a);
    head = (head - 1) & m;
    a[static_cast<size_t>(head)] = std::move(v);
    if (tail == head) grow();
  }
  static T pop(std::vector<T>& a, int32_t head, int32_t& tail) {
    if (head == tail) return T();
    tail = (tail - 1) & mask(a);
    return std::exchange(a[static_cast<size_t>(tail)], T());
  }
  // Copies a full ring into `to` (twice the size, all T()) front first; the
  // caller then sets head = 0 and tail = old capacity.
  static void regrow(const std::vector<T>& from, std::vector<T>& to, int32_t head) {
    size_t n = from.size();
    auto h = static_cast<size_t>(head & mask(from));
    size_t r = n - h;
    for (size_t i = 0; i < r; ++i) to[i] = from[h + i];
    for (size_t i = 0; i < h; ++i) to[r + i] = from[i];
  }
  // Removes the first element equal to v (nearest the front): the later
  // elements move one place toward the front, then pop clears the last slot.
  // False when no element matched.
  template <class Eq>
  static bool remove(std::vector<T>& a, int32_t head, int32_t& tail, Eq&& eq) {
    int32_t size = length(a, head, tail);
    int32_t p = 0;
    while (p < size && !eq(at(a, head, p))) ++p;
    if (p == size) return false;
    for (int32_t q = p + 1; q < size; ++q) at(a, head, q - 1) = at(a, head, q);
    pop(a, head, tail);
    return true;
  }
  // Empties the ring, keeping its capacity.
  static void clear(std::vector<T>& a, int32_t& head, int32_t& tail) {
    for (T& v : a) v = T();
    head = 0;
    tail = 0;
  }
};

}  // namespace detail

template <class T>
class DequeueOf {
 public:
  DequeueOf() : a_(8) {}

  void push(T v) {
    detail::Ring<T>::push(a_, head_, tail_, std::move(v), [this] { doubleCapacity(); });
  }
  // The front element; T() when empty.
  T shift() { return detail::Ring<T>::shift(a_, head_, tail_); }
  // The back element; T() when empty.
  T pop() { return detail::Ring<T>::pop(a_, head_, tail_); }
  bool isEmpty() const { return head_ == tail_; }
  int32_t length() const { return detail::Ring<T>::length(a_, head_, tail_); }
  // Element p counted from the front (0 <= p < length()).
  T& at(int32_t p) { return detail::Ring<T>::at(a_, head_, p); }
  const T& at(int32_t p) const { return const_cast<DequeueOf*>(this)->at(p); }
  void remove(const T& v) {
    detail::Ring<T>::remove(a_, head_, tail_, [&](const T& e) { return e == v; });
  }
  int32_t capacity() const { return static_cast<int32_t>(a_.size()); }

 private:
  void doubleCapacity() {
    std::vector<T> next(a_.size() * 2);
    size_t n = a_.size();
    auto h = static_cast<size_t>(head_);
    size_t r = n - h;
    for (size_t i = 0; i < r; ++i) next[i] = std::move(a_[h + i]);
    for (size_t i = 0; i < h; ++i) next[r + i] = std::move(a_[i]);
    a_ = std::move(next);
    head_ = 0;
    tail_ = static_cast<int32_t>(n);
  }

  std::vector<T> a_;
  int32_t head_ = 0;
  int32_t tail_ = 0;
};

}  // namespace orvex::common
