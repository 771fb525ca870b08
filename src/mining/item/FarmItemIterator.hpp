#pragma once
// Walks every growing product (`FarmItem`) of a sequence of slots: slot by
// slot in the slots' order and, within a slot, in the slot's order; slots
// without products are passed over. It looks one product ahead (the first
// is fetched at construction). The slots come from any iterator value
// (hasNext/next). Not safe against changes of the slots or their products
// while in use.

#include <cstdint>

#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmItem.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::item {

class FarmItemIterator : public rt::Object {
 public:
  RT_CLASS(FarmItemIterator)
  explicit FarmItemIterator(const rt::Dynamic& crops);
  explicit FarmItemIterator(rt::EmptyTag) {}

  // The iterator over slots.
  rt::Dynamic crops;
  // The slot whose products are walked now (null before the first).
  rt::Ref<CropSlot> slot;
  // The index of the next product of `slot`.
  int32_t index = 0;
  // The product `next` answers next; null when exhausted.
  rt::Ref<FarmItem> current;

  bool hasNext() const { return current != nullptr; }
  rt::Ref<FarmItem> next();
  rt::Ref<FarmItem> getNext();
};

}  // namespace mining::item
