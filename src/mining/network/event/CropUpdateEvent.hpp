#pragma once
// What grows (or lives) in a growth slot changed (code 51). The receiving
// game changes its slot only when the crop differs from the one it holds
// (the same definition object: nothing, not even a rebuild): announce
// "prepare_change_crop", store the crop (null empties the slot), rebuild the
// products at full growth without a modifier, announce "update_crop". On an
// animal's slot the name is applied whatever the crop did (null clears it).
// Sends are blocked while it runs, so nothing its replay announces goes out
// again.
//
// Body: the crop event header (u24 structure id, u8 slot index), str crop id
// (0xFFFF: none), str the animal's custom name (0xFFFF: none). A crop id not
// registered here is reported ("No Crop found: <id>", for a non-empty one)
// and read as no crop: the event stays valid and empties the slot. Valid
// when the slot resolved. Reliable, forwarded to every other game.

#include "mining/network/event/CropNetworkEvent.hpp"

namespace mining::item {
class CropInfo;
}

namespace mining::network::event {

class CropUpdateEvent : public CropNetworkEvent {
 public:
  RT_CLASS(CropUpdateEvent)
  static constexpr int32_t CODE = 51;

  CropUpdateEvent() = default;
  CropUpdateEvent(rt::Ref<structure::Structure> structure, rt::Ref<item::CropSlot> slot, int32_t index,
                  rt::Ref<item::CropInfo> info, rt::String name);

  // The crop or animal now in the slot; null for an empty slot.
  rt::Ref<item::CropInfo> info;
  // The animal's custom name; null for none (and for a crop's slot).
  rt::String name;

  int32_t getCode() const override { return CODE; }
  bool blockSendEvents() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
