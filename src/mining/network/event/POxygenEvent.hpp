#pragma once
// A player's oxygen after a change (code 5), sent by a joined game to the
// host only: the host keeps it in its copy of that player and passes it on
// to no one (its own player's oxygen never leaves it). The copy is brought
// to the value through its own loss or gain, which announce
// "change_oxygen" there as a local change does.
//
// Body (little-endian): u8 user (the player header), u16 oxygen (clamped to
// 0..65535). On the player's own channel 5.

#include "mining/network/event/PlayerChannelEvent.hpp"

namespace mining::network::event {

class POxygenEvent : public PlayerChannelEvent {
 public:
  RT_CLASS(POxygenEvent)
  static constexpr int32_t CODE = 5;

  POxygenEvent() = default;
  POxygenEvent(rt::String user, int32_t oxygen) : PlayerChannelEvent(std::move(user)), oxygen(oxygen) {}

  int32_t oxygen = 0;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // loseOxygen by the difference when the value is lower, else addOxygen
  // (by 0 when equal).
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
