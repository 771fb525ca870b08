#pragma once
// Popups of several obtained items side by side: one ItemPopup per item
// stack, 16 pixels apart and centred on the player.

#include <cstdint>

#include "mining/ui/ItemPopup.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class MultiItemPopup : public rt::Object {
 public:
  RT_CLASS(MultiItemPopup)

  // One popup per entry of `entries` (an iterator, or anything iterable, of
  // item stacks: `item` and `count`) with the entry's count times `factor`;
  // the first at (n - 1) x 16 / 2, each next 16 pixels further left. Gives
  // the last popup, null for no entry.
  static rt::Ref<ItemPopup> show(const rt::Dynamic& entries, int32_t n, int32_t factor = 1);

 private:
  MultiItemPopup() = default;
};

}  // namespace mining::ui
