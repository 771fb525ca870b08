#pragma once
// One product of a growth slot was harvested (code 53). The receiving game
// starts that product again (its growth back to time x 200, the count a
// fresh product starts from) and lets the product announce "update_percent"
// so its display follows; no items are given here.
//
// Body: the crop event header (u24 structure id, u8 slot index), u8 the
// product's position in the slot's product list (its first place; 0xFF for
// a product the list does not hold). A position past the receiving slot's
// list, or a slot that did not resolve, reads as no product: not valid.
// Reliable, forwarded to every other game; sends are not blocked.

#include "mining/network/event/CropNetworkEvent.hpp"

namespace mining::item {
class FarmItem;
}

namespace mining::network::event {

class HarvestEvent : public CropNetworkEvent {
 public:
  RT_CLASS(HarvestEvent)
  static constexpr int32_t CODE = 53;
  // The position written for a product that is not in the slot's list.
  static constexpr int32_t NOT_LISTED = 0xFF;

  HarvestEvent() = default;
  HarvestEvent(rt::Ref<structure::Structure> structure, rt::Ref<item::CropSlot> slot, int32_t index,
               rt::Ref<item::FarmItem> item);

  // The harvested product; null when none.
  rt::Ref<item::FarmItem> item;

  int32_t getCode() const override { return CODE; }
  bool isValid() override { return slot != nullptr && item != nullptr; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
