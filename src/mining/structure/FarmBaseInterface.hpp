#pragma once
// What every holder of growth slots offers (farms, pens and planted crops):
// its events ("item_change", "crop_added", "crop_removed" of a farm or pen;
// a crop passes its slot's own events through its dispatcher), its slots by
// iterator and by index, the title of its animal chooser and its tick in
// whole time units. The farm window and its slot list, the aggregates of
// the farm window (`CompositeFarmItems`) and `Farm` reach farms, pens and
// crops through it alone.

#include <cstdint>

#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"

namespace mining::item {
class CropSlot;
}

namespace mining::structure {

class FarmBaseInterface {
 public:
  virtual ~FarmBaseInterface() = default;

  // The dispatcher its listeners register with and its events come from
  // (the structure itself).
  virtual rt::EventDispatcher* farmEvents() = 0;
  // An iterator (hasNext/next) over its slots, in order.
  virtual rt::Ref<rt::Object> getSlots() = 0;
  // The slot at index, or null outside the list.
  virtual rt::Ref<item::CropSlot> getSlot(int32_t index) = 0;
  // The title of the list from which a player picks an animal for a slot.
  virtual rt::Ref<orvex::common::mutables::Mutable> getSelectAnimalTitle() = 0;
  // Advances its slots by n whole time units (nothing for n <= 0).
  virtual void handleTick(int32_t n) = 0;

  // The interface of an object, or null when it has none.
  static FarmBaseInterface* of(const rt::Object* o) { return dynamic_cast<FarmBaseInterface*>(const_cast<rt::Object*>(o)); }
  static FarmBaseInterface* of(const rt::Ref<rt::Object>& o) { return of(o.get()); }

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<FarmBaseInterface>& b);
};

}  // namespace mining::structure
