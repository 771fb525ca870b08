#pragma once
// The binary min-heap behind Heap, as steps over a vector and an ordering
// "a must come out before b", and as a typed heap for C++ code (HeapOf<T,
// Less>) that hands elements out in exactly the order Heap does.
//
// Position i has its children at 2i + 1 and 2i + 2. A new element does not
// pass an equal parent, and a moved element stops above an equal child; on a
// tie between the children the left one is taken. The heap is not stable.
//
// Elements are moved, not copied, down and up the tree, so while an
// operation runs one position may hold T(). The ordering may be user code
// that changes the vector: every position is checked against the current
// size after each comparison, so that gives an undefined order but never a
// crash.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace orvex::common {

namespace detail {

template <class T, class Less>
void heapInsert(std::vector<T>& a, T o, Less&& less) {
  size_t i = a.size();
  a.push_back(o);
  while (i > 0) {
    size_t p = (i - 1) / 2;
    if (!less(o, a[p])) break;
    if (i >= a.size()) return;
    a[i] = std::move(a[p]);
    i = p;
  }
  if (i < a.size()) a[i] = std::move(o);
}

// The top element (T() when empty), taken out.
template <class T, class Less>
T heapRemove(std::vector<T>& a, Less&& less) {
  if (a.empty()) return T();
  T top = a[0];
  if (a.size() == 1) {
    a.clear();
    return top;
  }
  T last = std::move(a.back());
  a.pop_back();
  size_t i = 0, c = 1;
  while (c < a.size()) {
    if (c + 1 < a.size() && less(a[c + 1], a[c])) ++c;
    if (c >= a.size() || !less(a[c], last) || c >= a.size()) break;
    a[i] = std::move(a[c]);
    i = c;
    c = 2 * c + 1;
  }
  if (i < a.size()) a[i] = std::move(last);
  return top;
}

}  // namespace detail

template <class T, class Less = std::less<T>>
class HeapOf {
 public:
  explicit HeapOf(Less less = Less()) : less_(std::move(less)) {}

  void insert(T o) { detail::heapInsert(a_, std::move(o), less_); }
  // The top element taken out; T() when empty.
  T remove() { return detail::heapRemove(a_, less_); }
  bool empty() const { return a_.empty(); }
  size_t size() const { return a_.size(); }
  // The heap in array form.
  const std::vector<T>& items() const { return a_; }

 private:
  std::vector<T> a_;
  Less less_;
};

}  // namespace orvex::common
