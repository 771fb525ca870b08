#pragma once
// The state value of one equipment slot of a player or a vehicle changed
// (code 9). The receiving game sets that slot's state holder on its copy,
// which announces "updated" only when the value differs (the holder then
// announces "change_eq_state").
//
// Body (little-endian): u24 object id (the object header), the slot id as a
// string record (0xFFFF for null), u8 state: its low 8 bits (300 travels as
// 44, -1 as 255), read back as 0..255.
//
// Valid when the object resolves and carries equipment (a player or a
// vehicle). Sent to every game and forwarded by the host, on the reliable
// stream; the host refuses one about a player from another player's game
// (`ChangeEquipEvent::refuseForeignPlayer`). A slot the copy's equipment has
// no state for (a null or unknown slot id) is refused by `execute` with an
// error naming the slot, so the session reports it and neither applies nor
// forwards the event.

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class ChangeEqStateEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(ChangeEqStateEvent)
  static constexpr int32_t CODE = 9;

  ChangeEqStateEvent() = default;
  ChangeEqStateEvent(rt::Ref<world::Object> holder, rt::String slot, int32_t state)
      : ObjectNetworkEvent(std::move(holder)), slot(std::move(slot)), state(state) {}

  // The id of the equipment slot.
  rt::String slot;
  // The slot's new state.
  int32_t state = 0;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
