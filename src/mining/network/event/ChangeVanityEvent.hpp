#pragma once
// The item now in one vanity slot of a player, or none (code 12). The
// receiving game force-equips it into that slot of the player's copy (no
// checks; the old item's unequip script and the new one's equip script run
// as for any forced equip), or empties the slot.
//
// Body (little-endian): u8 user index (the player event header), the slot id
// as a string record (0xFFFF for null), then the item: its definition's id
// as a string record, 0xFFFF when there is no item (the body ends there) or
// the definition has no id; after an item's id, u16 value (clamped to
// 0..65535 with a warning) and the custom name as a string record (0xFFFF
// for none). The value and name are read only when the id names a
// definition this game registers; otherwise the event arrives with no item
// (and stays valid: the slot is emptied) and the rest is left unread.
//
// Valid when the user resolves. Forwarded by the host to every game but the
// player's own, on the reliable stream.

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class ChangeVanityEvent : public PlayerNetworkEvent {
 public:
  RT_CLASS(ChangeVanityEvent)
  static constexpr int32_t CODE = 12;

  ChangeVanityEvent() = default;
  ChangeVanityEvent(rt::String user, rt::String slot, rt::Ref<item::Item> item)
      : PlayerNetworkEvent(std::move(user)), slot(std::move(slot)), item(std::move(item)) {}

  // The id of the vanity slot.
  rt::String slot;
  // The item now in the slot; null for an empty slot.
  rt::Ref<item::Item> item;

  int32_t getCode() const override { return CODE; }
  bool shouldForward() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
