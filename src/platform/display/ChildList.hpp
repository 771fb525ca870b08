#pragma once
// The children of a display object container, in index order: a contiguous
// array of references with free slots kept at either end, so that adding or
// taking a child at the top or at the bottom costs O(1) amortised (a layer
// that shows thousands of objects behind the others adds each at index 0),
// and one in between costs a move of the shorter side. Reads are those of a
// vector: size, indexing, iteration over pointers.
//
// Every slot holds a constructed reference; the free ones are null, so the
// list holds exactly the children it lists.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/Ref.hpp"

namespace platform::display {

class DisplayObject;

class ChildList {
 public:
  using value_type = rt::Ref<DisplayObject>;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  ChildList() = default;
  ~ChildList();
  ChildList(const ChildList&) = delete;
  ChildList& operator=(const ChildList&) = delete;

  size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }

  value_type& operator[](size_t i) noexcept { return slots_[head_ + i]; }
  const value_type& operator[](size_t i) const noexcept { return slots_[head_ + i]; }
  const value_type& front() const noexcept { return (*this)[0]; }
  const value_type& back() const noexcept { return (*this)[size_ - 1]; }

  iterator begin() noexcept { return slots_.get() + head_; }
  iterator end() noexcept { return begin() + size_; }
  const_iterator begin() const noexcept { return slots_.get() + head_; }
  const_iterator end() const noexcept { return begin() + size_; }

  // Puts `child` at `index` (0..size); the children from there on move up.
  void insert(size_t index, value_type child);
  // Takes the child at `index` out and returns it; the ones above move down.
  value_type take(size_t index);

 private:
  // Lays the children out anew in `capacity` slots with `room` free slots
  // before the first one.
  void relayout(size_t capacity, size_t room);

  // Counts in 32 bits keep the list (a member of every container) small; a
  // list that would need more slots throws std::length_error.
  std::unique_ptr<value_type[]> slots_;
  uint32_t capacity_ = 0;
  uint32_t head_ = 0;  // free slots before the first child
  uint32_t size_ = 0;
};

}  // namespace platform::display
