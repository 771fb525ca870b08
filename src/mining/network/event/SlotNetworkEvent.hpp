#pragma once
// A change of one item slot of a station (a structure that holds a list of
// slots, `SlotList`). Body: the structure header (u24 id), then the slot's
// index (u8). The receiving game finds the slot through its own copy of the
// structure; a structure that is missing or holds no slot list leaves the
// slot null and the event invalid.

#include "mining/network/event/StructureNetworkEvent.hpp"

namespace mining::structure {
class Slot;
}

namespace mining::network::event {

class SlotNetworkEvent : public StructureNetworkEvent {
 public:
  RT_CLASS(SlotNetworkEvent)

  SlotNetworkEvent() = default;
  SlotNetworkEvent(rt::Ref<structure::Structure> structure, rt::Ref<structure::Slot> slot, int32_t index);

  // The slot; null when it did not resolve.
  rt::Ref<structure::Slot> slot;
  // The slot's index in the structure, 0 to 255.
  int32_t index = 0;

  // A found slot implies a found structure.
  bool isValid() override { return slot != nullptr; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
