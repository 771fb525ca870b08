#pragma once
// Popups of several gained items stacked vertically: one ItemPopup per item
// stack, a tile apart, the group centred on the single popup's place.

#include <cstdint>

#include "mining/ui/ItemPopup.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class MultiItemPopup : public rt::Object {
 public:
  RT_CLASS(MultiItemPopup)

  // One popup per entry of `entries` (an iterator, or anything iterable, of
  // item stacks: `item` and `count`) with the entry's count times `factor`;
  // the first at vertical offset ((n - 1) x 16) / 2 (rounded down), each
  // next 16 pixels higher. Gives
  // the last popup, null for no entry.
  static rt::Ref<ItemPopup> show(const rt::Dynamic& entries, int32_t n, int32_t factor = 1);

 private:
  MultiItemPopup() = default;
};

}  // namespace mining::ui
