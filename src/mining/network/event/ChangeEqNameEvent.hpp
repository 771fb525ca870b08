#pragma once
// The item in one equipment slot of a player or a vehicle got another custom
// name, or lost it (code 11). The receiving game renames the item in that
// slot of its copy, whose name announces "updated"; a name equal to the
// current one, a null or unknown slot id and an empty slot change and
// announce nothing.
//
// Body (little-endian): u24 object id (the object header), the slot id as a
// string record (0xFFFF for null), the custom name as a string record
// (0xFFFF for none).
//
// Valid when the object resolves and carries equipment (a player or a
// vehicle). Sent to every game and forwarded by the host, on the reliable
// stream; the host refuses one about a player from another player's game
// (`ChangeEquipEvent::refuseForeignPlayer`).

#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class ChangeEqNameEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(ChangeEqNameEvent)
  static constexpr int32_t CODE = 11;

  ChangeEqNameEvent() = default;
  ChangeEqNameEvent(rt::Ref<world::Object> holder, rt::String slot, rt::String name)
      : ObjectNetworkEvent(std::move(holder)), slot(std::move(slot)), name(std::move(name)) {}

  // The id of the equipment slot.
  rt::String slot;
  // The item's new custom name; null for none.
  rt::String name;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
};

}  // namespace mining::network::event
