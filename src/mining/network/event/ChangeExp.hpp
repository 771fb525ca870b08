#pragma once
// A player's total experience after a change (code 19), from the game that
// owns the player to the host, which keeps the joined players' copies. The
// copy reaches the total through its own gain or loss (its cap, level-ups
// and "add_exp"), so a lower total lowers it. The total is whole, never a
// gain: only the latest pending one matters, and it rides the player's own
// sequenced channel (the user's index × 256 + 19). Not forwarded.
//
// Body (little-endian): u8 user (the player header), i32 experience.

#include "mining/network/event/PlayerChannelEvent.hpp"

namespace mining::network::event {

class ChangeExp : public PlayerChannelEvent {
 public:
  RT_CLASS(ChangeExp)
  static constexpr int32_t CODE = 19;

  ChangeExp() = default;
  ChangeExp(rt::String user, int32_t exp) : PlayerChannelEvent(std::move(user)), exp(exp) {}

  // The player's total experience.
  int32_t exp = 0;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // Adds the difference between `exp` and the copy's experience.
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
