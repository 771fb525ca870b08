#pragma once
// The value (wear, charge) of the item in a station's slot changed (code
// 61): the receiving game's item in that slot takes the value and announces
// "update_value"; an empty slot, or an item that already has the value,
// changes nothing.
//
// Body (little-endian): u24 structure id, u8 slot index (the slot event
// header), u16 value (clamped to 0..65535 with a warning).

#include "mining/network/event/SlotNetworkEvent.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

class SlotValueEvent : public SlotNetworkEvent {
 public:
  RT_CLASS(SlotValueEvent)
  static constexpr int32_t CODE = 61;

  SlotValueEvent() = default;
  SlotValueEvent(rt::Ref<structure::Structure> structure, rt::Ref<structure::Slot> slot, int32_t index,
                 int32_t value)
      : SlotNetworkEvent(std::move(structure), std::move(slot), index), value(value) {}

  int32_t value = 0;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void execute(IConnection* connection) override;
};

}  // namespace mining::network::event
