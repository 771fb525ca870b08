#pragma once
// An animation the local player plays (code 41), shown on that player's
// copy in every other game of the session. The watcher of the local player
// builds it on the player's "play".
//
// It rides the player's own sequenced channel for this kind (user index ×
// 256 + 41): a newer animation of the same player supersedes one still
// unacknowledged, and another player's never does. The host plays it on its
// copy and passes it on to everyone but the player's own game.
//
// Body: u8 user index, str animation id (0xFFFF: null).

#include "mining/network/event/PlayerChannelEvent.hpp"

namespace mining::network::event {

class PPlayAnim : public PlayerChannelEvent {
 public:
  RT_CLASS(PPlayAnim)
  static constexpr int32_t CODE = 41;

  PPlayAnim() = default;
  PPlayAnim(rt::String user, rt::String anim) : PlayerChannelEvent(std::move(user)), anim(std::move(anim)) {}

  // The animation id to play on the player.
  rt::String anim;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // Plays the animation on the player (`Player.playAnimation`, no completion).
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
  bool shouldForward() const override { return true; }
};

}  // namespace mining::network::event
