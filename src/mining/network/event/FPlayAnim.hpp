#pragma once
// An animation the local player's familiar plays (code 114), shown on the
// familiar of that player's copy in every other game of the session. The
// watcher of the local player builds it on the player's "familiar_play".
//
// Like the player's own animations it rides the player's sequenced channel
// for this kind (user index × 256 + 114), so a newer one supersedes one
// still unacknowledged; the host plays it and passes it on to everyone but
// the player's own game.
//
// Body: u8 user index, str animation id (0xFFFF: null).

#include "mining/network/event/PlayerChannelEvent.hpp"

namespace mining::network::event {

class FPlayAnim : public PlayerChannelEvent {
 public:
  RT_CLASS(FPlayAnim)
  static constexpr int32_t CODE = 114;

  FPlayAnim() = default;
  FPlayAnim(rt::String user, rt::String anim) : PlayerChannelEvent(std::move(user)), anim(std::move(anim)) {}

  // The animation id to play on the familiar.
  rt::String anim;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  // Runs the animation on the player's familiar out now, which goes back to
  // its idle when it ends; nothing without a familiar.
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
  bool shouldForward() const override { return true; }
};

}  // namespace mining::network::event
