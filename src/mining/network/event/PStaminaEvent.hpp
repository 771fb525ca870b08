#pragma once
// A player's stamina after a change (code 4), sent by a joined game to the
// host only: the host keeps it in its copy of that player and passes it on
// to no one (its own player's stamina never leaves it). The copy is brought
// to the value through its own loss or gain, which announce
// "change_stamina" there as a local change does.
//
// Body (little-endian): u8 user (the player header), u16 stamina (clamped to
// 0..65535). On the player's own channel 4.

#include "mining/network/event/PlayerChannelEvent.hpp"

namespace mining::network::event {

class PStaminaEvent : public PlayerChannelEvent {
 public:
  RT_CLASS(PStaminaEvent)
  static constexpr int32_t CODE = 4;

  PStaminaEvent() = default;
  PStaminaEvent(rt::String user, int32_t stamina) : PlayerChannelEvent(std::move(user)), stamina(stamina) {}

  int32_t stamina = 0;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // loseStamina by the difference when the value is lower, else addStamina
  // (by 0 when equal).
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
