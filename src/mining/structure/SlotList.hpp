#pragma once
// A structure that holds items in numbered slots. The structure watcher of a
// multiplayer game walks getSlot(0), getSlot(1), ... until it gets null and
// watches each slot; slot network events find a slot by its one-byte index.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::structure {

class Slot;

class SlotList {
 public:
  virtual ~SlotList() = default;

  // The slot at index, or null when index is negative or past the last.
  virtual rt::Ref<Slot> getSlot(int32_t index) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<SlotList>& b);
};

}  // namespace mining::structure
