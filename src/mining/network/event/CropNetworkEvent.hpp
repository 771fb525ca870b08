#pragma once
// A change of one growth slot of a farm (a structure that offers
// `FarmBaseInterface`: farms, pens, planted crops). Body: the structure
// header (u24 id), then the slot's index (u8). The receiving game finds the
// slot through its own copy of the farm; a structure that is missing or is
// no farm leaves the slot null and the event invalid.

#include "mining/network/event/StructureNetworkEvent.hpp"

namespace mining::item {
class CropSlot;
}

namespace mining::network::event {

class CropNetworkEvent : public StructureNetworkEvent {
 public:
  RT_CLASS(CropNetworkEvent)

  CropNetworkEvent() = default;
  CropNetworkEvent(rt::Ref<structure::Structure> structure, rt::Ref<item::CropSlot> slot, int32_t index);

  // The growth slot; null when it did not resolve.
  rt::Ref<item::CropSlot> slot;
  // The slot's index in the farm, 0 to 255.
  int32_t index = 0;

  // A found slot implies a found farm.
  bool isValid() override { return slot != nullptr; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
