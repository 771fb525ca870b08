#pragma once
// The value (wear or charge) of the item in one equipment slot of a player
// or a vehicle changed (code 10). The receiving game sets the value of the
// item in that slot of its copy, which announces "update_value"; an equal
// value changes and announces nothing. The item's breakage rules are not
// run here: the owner's game breaks its items and tells of the result.
//
// Body (little-endian): u24 object id (the object header), the slot id as a
// string record (0xFFFF for null), u16 value (clamped to 0..65535 with a
// warning).
//
// Valid when the object resolves and carries equipment (a player or a
// vehicle). Sent to every game and forwarded by the host; the host refuses
// a peer's value for a player other than that peer's own
// (`ChangeEquipEvent::refuseForeignPlayer`). A vehicle's
// changes go on the reliable stream; a player's on a sequenced channel of
// its own per player and slot, ((slot index & 15) << 12) | ((user index &
// 15) << 8) | 10, where a missing slot or user counts as -1 (15); a slot or
// user index of 15 or more would share a channel with another, so its
// changes go on the reliable stream.

#include "mining/item/EquipmentSlots.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class ChangeEqValueEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(ChangeEqValueEvent)
  static constexpr int32_t CODE = 10;

  ChangeEqValueEvent() = default;
  ChangeEqValueEvent(rt::Ref<world::Object> object, rt::String slot, int32_t value)
      : ObjectNetworkEvent(std::move(object)), slot(std::move(slot)), value(value) {}

  // The id of the equipment slot.
  rt::String slot;
  int32_t value = 0;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  int32_t getChannel(const rt::String& fromUser, const Users& users) override;

  // The equipment slots of a player or a vehicle (or another equippable
  // object); null for anything else.
  static rt::Ref<item::EquipmentSlots> equipmentOf(const rt::Ref<world::Object>& object);
  // The item in a slot, found by the slot's position: the cell's cached
  // item, else its value computed afresh and cached. Null for a null or
  // unknown slot id, a position past the slots, or an empty slot.
  static rt::Ref<item::Item> itemIn(const rt::Ref<item::EquipmentSlots>& equipment, const rt::String& slot);
};

}  // namespace mining::network::event
