/*
 * Runs one product's growth countdown and restarts it at harvest. The constructor computes the
 * modified time, and the full growth, the clamp in setGrowth and the progress all derive from it.
 * Harvest yields only at growth 0 and tells the product's own listeners first, then the slot.
 */
#include "mining/item/FarmItem.hpp"

#include "mining/item/CropSlot.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Throw.hpp"

namespace mining::item {

const rt::Atom FarmItem::UPDATE_PERCENT("update_percent");

FarmItem::FarmItem(const rt::Ref<CropSlot>& slot, const rt::Ref<FarmInfo>& product, const rt::String& params)
    : info(product), slot_(slot) {
  if (!info) rt::throwString(rt::kNullObjectReference);
  time = FarmInfo::modifiedTime(info->time, params);
  growth = getFullGrowth();
}

rt::Ref<CropSlot> FarmItem::getSlot() const { return slot_.lock(); }

void FarmItem::setSlot(const rt::Ref<CropSlot>& slot) { slot_ = slot; }

int32_t FarmItem::getFullGrowth() const { return time * FARM_SPEED; }

void FarmItem::setGrowth(int32_t value) {
  const int32_t full = getFullGrowth();
  growth = value < 0 ? 0 : value > full ? full : value;
}

double FarmItem::getProgress() const {
  const int32_t full = getFullGrowth();
  // A full growth of 0 or less counts as ready, which also avoids a division by zero. With 1,500
  // left of 6,000 the progress is 0.75.
  if (full <= 0) return 1;
  return 1 - static_cast<double>(growth) / static_cast<double>(full);
}

int32_t FarmItem::harvest() {
  if (growth != 0) return 0;
  // Keeps this product alive if a listener drops the last other reference to it.
  rt::Ref<FarmItem> hold(this);
  const int32_t n = info->getCount();
  // Reset before the events, so a listener that calls harvest again gets 0 instead of a second
  // yield.
  growth = getFullGrowth();
  dispatchEvent(rt::make<rt::Event>(UPDATE_PERCENT));
  if (rt::Ref<CropSlot> owner = slot_.lock())
    owner->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(CropSlot::HARVEST, rt::Dynamic(hold)));
  return n;
}

}  // namespace mining::item

RT_REGISTER(mining::item::FarmItem, "com.tamsinvoll.mining.item.FarmItem", rt::EventDispatcher)
void mining::item::FarmItem::__reflect(rt::ClassBuilder<FarmItem>& b) {
  using F = FarmItem;
  b.ctor<rt::Ref<CropSlot>, rt::Ref<FarmInfo>, rt::String>()
      .field("info", &F::info)
      .field("growth", &F::growth)
      .field("time", &F::time)
      .property("slot", &F::getSlot, &F::setSlot)
      .method("harvest", &F::harvest)
      .method("getProgress", &F::getProgress)
      .method("getFullGrowth", &F::getFullGrowth)
      .method("setGrowth", &F::setGrowth)
      .staticValue("UPDATE_PERCENT", rt::Dynamic(rt::String("update_percent")))
      .staticValue("FARM_SPEED", rt::Dynamic(FARM_SPEED));
}
