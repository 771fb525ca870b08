#pragma once
// One growing product of a growth slot: the product's definition, the time
// it takes (after the planted item's modifier) and the growth still missing.
// `growth` counts down in area tick units from time x FARM_SPEED; 0 means
// ready. Harvesting a ready product draws its count and starts it again.
//
// Events: "update_percent" (plain) whenever the growth was advanced or reset;
// the slot gets "harvest" (object event, this product) on each harvest.

#include <cstdint>

#include "mining/item/FarmInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::item {

class CropSlot;

class FarmItem : public rt::EventDispatcher {
 public:
  RT_CLASS(FarmItem)

  // Tick units per unit of a product's time.
  static constexpr int32_t FARM_SPEED = 200;
  // "update_percent".
  static const rt::Atom UPDATE_PERCENT;

  // A product of `info` for the slot, at full growth; params is the
  // planted item's parameter text (its modifier may shorten the time).
  FarmItem(const rt::Ref<CropSlot>& slot, const rt::Ref<FarmInfo>& info, const rt::String& params);
  explicit FarmItem(rt::EmptyTag) : rt::EventDispatcher() {}

  // Fields, in declaration order.
  rt::Ref<FarmInfo> info;
  int32_t growth = 0;
  int32_t time = 1;

  // The owning slot, or null (held weakly: the slot owns its products).
  rt::Ref<CropSlot> getSlot() const;
  void setSlot(const rt::Ref<CropSlot>& slot);

  // 0 when the product is not ready; otherwise its drawn count (may be 0),
  // after restarting it and announcing "update_percent" and the slot's
  // "harvest".
  int32_t harvest();
  // 1 - growth / (time x FARM_SPEED): 0 just planted, 1 ready.
  double getProgress() const;
  // time x FARM_SPEED, the growth of a fresh product.
  int32_t getFullGrowth() const;
  // Sets the growth (kept within 0..getFullGrowth()) without an event.
  void setGrowth(int32_t value);

 private:
  rt::WeakRef<CropSlot> slot_;
};

}  // namespace mining::item
