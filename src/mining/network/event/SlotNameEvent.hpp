#pragma once
// The custom name of the item in a station's slot changed (code 62): the
// receiving game's item in that slot takes the name (null: none) and its
// name announces "updated"; an empty slot, or an item that already has the
// name, changes nothing.
//
// Body (little-endian): u24 structure id, u8 slot index (the slot event
// header), the name as a string record (0xFFFF for none).

#include "mining/network/event/SlotNetworkEvent.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

class SlotNameEvent : public SlotNetworkEvent {
 public:
  RT_CLASS(SlotNameEvent)
  static constexpr int32_t CODE = 62;

  SlotNameEvent() = default;
  SlotNameEvent(rt::Ref<structure::Structure> structure, rt::Ref<structure::Slot> slot, int32_t index,
                rt::String name)
      : SlotNetworkEvent(std::move(structure), std::move(slot), index), name(std::move(name)) {}

  // The item's custom name; null for none.
  rt::String name;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
