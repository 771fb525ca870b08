#pragma once
// A player raised or lowered the shield (code 42). The host passes it on to
// every other game; each sets its copy's observable `shield` to the item the
// copy uses in its "shield" slot while raised, to null while lowered (or
// when that slot holds nothing).
//
// Body (little-endian): u8 user (the player header), u8 shield (only 1 is
// true). On the player's own channel 42.

#include "mining/network/event/PlayerChannelEvent.hpp"

namespace mining::network::event {

class ChangeShield : public PlayerChannelEvent {
 public:
  RT_CLASS(ChangeShield)
  static constexpr int32_t CODE = 42;

  ChangeShield() = default;
  ChangeShield(rt::String user, bool shield) : PlayerChannelEvent(std::move(user)), shield(shield) {}

  bool shield = false;

  int32_t getCode() const override { return CODE; }
  bool shouldForward() const override { return true; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
