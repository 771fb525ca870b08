#pragma once
// A player opened its first window or closed its last one (code 23): the
// whole flag, never a toggle, so it rides the player's own sequenced channel
// (the user's index × 256 + 23), where only the latest one pending counts.
// The host applies it to its copy and passes it on to the other joined
// games; the host's own reach every joined game.
//
// The copy's `paused` takes the flag (announced only when it changes): a
// paused player cannot be attacked, closest-player searches pass it over and
// its sprite is drawn faded. No game's own pause rule changes.
//
// Body (little-endian): u8 user (the player header), u8 paused (only 1 is
// true).

#include "mining/network/event/PlayerChannelEvent.hpp"

namespace mining::network::event {

class PauseChanged : public PlayerChannelEvent {
 public:
  RT_CLASS(PauseChanged)
  static constexpr int32_t CODE = 23;

  PauseChanged() = default;
  PauseChanged(rt::String user, bool paused) : PlayerChannelEvent(std::move(user)), paused(paused) {}

  // True while the player has a window open.
  bool paused = false;

  int32_t getCode() const override { return CODE; }
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool shouldForward() const override { return true; }
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
};

}  // namespace mining::network::event
