#pragma once
// A player set or cleared the sticky flag of an item kind in its inventory
// (code 17). The receiving game changes the flag of that player's copy as
// the player's own `setItemSticky` does: only a change is made and
// announced ("sticky_changed" with the key).
//
// Body (little-endian): u8 user index (the player event header), the sticky
// key as a string record (0xFFFF for null), u8 1 (sticky) or 0; only the
// byte 1 reads as sticky.
//
// Valid when the user resolves. Not forwarded: the flags travel only from a
// joined game to the host, which keeps them in its copy of that player (the
// host's own are never sent).

#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class StickyChanged : public PlayerNetworkEvent {
 public:
  RT_CLASS(StickyChanged)
  static constexpr int32_t CODE = 17;

  StickyChanged() = default;
  StickyChanged(rt::String user, rt::String item, bool value)
      : PlayerNetworkEvent(std::move(user)), item(std::move(item)), value(value) {}

  // The sticky key of the item kind, as `Player.stickyItems` keys it.
  rt::String item;
  // Whether the kind is sticky now.
  bool value = false;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
