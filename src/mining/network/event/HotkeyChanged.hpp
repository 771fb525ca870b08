#pragma once
// One hotkey slot of a player now holds another hotkey string (code 16),
// from the game that owns the player to the host, which keeps it on its copy
// of the joined player; not forwarded, so the host's own changes go nowhere.
//
// Body (deflated, little-endian): u8 user (the player header), u8 slot index
// (its low 8 bits), str hotkey string (FFFF: an empty slot).
//
// The copy takes the string only when it differs from the slot's (two nulls
// are equal), growing its list with empty slots as needed, and then
// announces "hotkey_changed" with the index. Index 255 is refused with the
// player's own log line, as every hotkey change is: a list of 256 slots
// could not be saved (the player record counts its hotkeys in one byte).

#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class HotkeyChanged : public PlayerNetworkEvent {
 public:
  RT_CLASS(HotkeyChanged)
  static constexpr int32_t CODE = 16;

  HotkeyChanged() = default;
  HotkeyChanged(rt::String user, int32_t hotkey, rt::String value)
      : PlayerNetworkEvent(std::move(user)), hotkey(hotkey), value(std::move(value)) {}

  // The slot index.
  int32_t hotkey = 0;
  // The slot's hotkey string (an encoded item), null for an empty slot.
  rt::String value;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool compress() const override { return true; }
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
