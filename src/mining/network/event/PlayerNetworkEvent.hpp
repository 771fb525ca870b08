#pragma once
// A change of one player that travels to the other games of a session. The
// player is named by its user name; on the wire the header is one byte, the
// name's index in the session's user list (255 when absent), and the
// receiving game resolves it against its own list. The replay finds the
// player among the game's remote players and calls `fire`; an event about a
// player is never sent to that player's own game, and is not forwarded by
// default.

#include "mining/network/event/NetworkEvent.hpp"

namespace mining {
class Player;
}

namespace mining::network::event {

class PlayerNetworkEvent : public NetworkEvent {
 public:
  RT_CLASS(PlayerNetworkEvent)

  PlayerNetworkEvent() = default;
  explicit PlayerNetworkEvent(rt::String user) : user(std::move(user)) {}

  // The user the event is about; null when the index did not resolve.
  rt::String user;

  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool isValid() override { return !user.isNull(); }
  // Finds the user's remote player and fires on it (nothing without one).
  void execute(IConnection* connection) override;
  // The event's action on the player; the base does nothing.
  virtual void fire(IConnection* /*connection*/, const rt::Ref<mining::Player>& /*player*/) {}
  bool sendTo(const rt::String& to) const override { return to != user; }
  bool shouldForward() const override { return false; }

  // The player's own sequenced channel for this event kind: the user's index
  // × 256 + the event code.
  int32_t unreliableChannel(const Users& users) const;
};

}  // namespace mining::network::event
