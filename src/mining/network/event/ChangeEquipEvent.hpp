#pragma once
// One equipment slot of a player or a vehicle now holds another item, or
// nothing (code 8). The receiving game force-equips a fresh item of the same
// definition, value and custom name into that slot of its copy (no checks and
// no messages; the unequip handling of what leaves and the equip handling of
// what enters run there, and the holder announces "change_equip"), or empties
// the slot. A slot id the copy's equipment lacks changes nothing.
//
// Body (little-endian): u24 object id (the object header), the slot id as a
// string record (0xFFFF for null), then the item record: its definition's id
// as a string record, 0xFFFF when the slot is now empty (the body ends there)
// or the definition has no id; after an id, u16 value (clamped to 0..65535
// with a warning) and the custom name as a string record (0xFFFF for none).
// When the id names no definition this game registers, the value and name
// are left unread and the event is not valid: the copy keeps what it wears
// rather than losing it to an item this game cannot make.
//
// Valid when the object resolves and carries equipment (a player or a
// vehicle). Sent to every game and forwarded by the host, on the reliable
// stream. The host refuses one about another peer's player, or its own,
// from a joined game (`refuseForeignPlayer`).

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"

namespace mining::network::event {

class ChangeEquipEvent : public ObjectNetworkEvent {
 public:
  RT_CLASS(ChangeEquipEvent)
  static constexpr int32_t CODE = 8;

  ChangeEquipEvent() = default;
  ChangeEquipEvent(rt::Ref<world::Object> holder, rt::String slot, rt::Ref<item::Item> item)
      : ObjectNetworkEvent(std::move(holder)), slot(std::move(slot)), item(std::move(item)) {}

  // The id of the equipment slot.
  rt::String slot;
  // What the slot holds now; null for an empty slot.
  rt::Ref<item::Item> item;
  // Set by `read` when the item's definition id names no definition here.
  bool unknownItem = false;

  int32_t getCode() const override { return CODE; }
  bool isValid() override;
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;

  // Whether the object wears equipment: a player, a vehicle, or another
  // kind that implements the equippable interface. The validity of the
  // equipment events.
  static bool isHolder(const rt::Ref<world::Object>& object);
  // On the host, a peer speaks only for its own player: throws when the
  // holder is a player other than the one the connection's user plays
  // (`Main.remotePlayers`), so the session logs a message error and neither
  // applies nor forwards the event. Vehicles and other holders, and events
  // without a connection or from the host (no user), pass.
  static void refuseForeignPlayer(const char* event, const rt::Ref<world::Object>& holder, IConnection* connection);
};

}  // namespace mining::network::event
