#include "platform/display/ChildList.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/display/DisplayObject.hpp"

namespace platform::display {

namespace {
constexpr size_t kFirstCapacity = 4;
constexpr size_t kMostSlots = std::numeric_limits<uint32_t>::max();
}  // namespace

ChildList::~ChildList() = default;

void ChildList::relayout(size_t capacity, size_t room) {
  if (capacity == capacity_ && room == head_) return;
  if (capacity == capacity_) {
    // The same slots, the children shifted as a block (toward the free side first).
    value_type* from = begin();
    value_type* to = slots_.get() + room;
    if (to < from)
      std::move(from, from + size_, to);
    else
      std::move_backward(from, from + size_, to + size_);
    head_ = static_cast<uint32_t>(room);
    return;
  }
  if (capacity > kMostSlots) throw std::length_error("Too many children in one display object container");
  auto fresh = std::make_unique<value_type[]>(capacity);
  std::move(begin(), end(), fresh.get() + room);
  slots_ = std::move(fresh);
  capacity_ = static_cast<uint32_t>(capacity);
  head_ = static_cast<uint32_t>(room);
}

void ChildList::insert(size_t index, value_type child) {
  // Nearer the bottom: the bottom side moves (the first child of an empty
  // list counts as added at the top, as most lists are only added to there).
  const bool lower = size_ > 0 && index * 2 <= size_;
  const size_t tail = capacity_ - head_ - size_;
  if (lower ? head_ == 0 : tail == 0) {
    // No free slot on the side that moves. The free slots are shared out
    // between both ends again while they are at least half as many as the
    // children (then at least a quarter of that many additions go by before
    // the next layout), else there are twice as many slots.
    const size_t free = capacity_ - size_;
    const size_t capacity = free > 0 && free * 2 >= size_ + 2 ? capacity_ : std::max(kFirstCapacity, size_t{capacity_} * 2);
    const size_t spare = capacity - size_;
    // A list only added to at the top keeps its free slots there.
    const size_t room = lower ? spare - spare / 2 : (head_ == 0 ? 0 : spare / 2);
    relayout(capacity, room);
  }
  if (lower && head_ > 0) {
    value_type* first = begin();
    std::move(first, first + index, first - 1);
    --head_;
  } else {
    value_type* first = begin();
    std::move_backward(first + index, first + size_, first + size_ + 1);
  }
  ++size_;
  (*this)[index] = std::move(child);
}

ChildList::value_type ChildList::take(size_t index) {
  value_type* first = begin();
  value_type out = std::move(first[index]);
  if (index * 2 < size_) {
    std::move_backward(first, first + index, first + index + 1);
    ++head_;
  } else {
    std::move(first + index + 1, first + size_, first + index);
  }
  --size_;
  if (size_ == 0) head_ = 0;
  return out;
}

}  // namespace platform::display
