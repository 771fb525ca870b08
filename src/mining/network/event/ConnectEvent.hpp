#pragma once
// The host tells the other joined games that a player joined (code 1): the
// user name and the whole player record (`Server.savePlayer`). Only the host
// issues it; it is never sent to the joining user's own game.
//
// Executed on a joined game: the projectile generation counter moves on by
// one and the connection binds the user to the received player (the user
// list, the remote players, its locator and the "joined" chat line, then the
// player is put into its area).
//
// A game that hosts refuses one that arrives from a peer before it has any
// effect: reading it there throws before the player record is loaded (which
// would take object ids on the host), and executing it with a peer's
// connection throws before the first step. The message: "Only the server
// can issue connection events".
//
// Body (deflated): str user, player record.

#include "mining/network/event/NetworkEvent.hpp"

namespace mining {
class Player;
}

namespace mining::network::event {

class ConnectEvent : public NetworkEvent {
 public:
  RT_CLASS(ConnectEvent)
  static constexpr int32_t CODE = 1;
  static constexpr const char* REFUSED = "Only the server can issue connection events";

  ConnectEvent() = default;
  ConnectEvent(rt::String user, rt::Ref<mining::Player> player);

  rt::String user;
  rt::Ref<mining::Player> player;

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  void write(const rt::Ref<rt::io::Output>& out, const Users& users) override;
  void read(const rt::Ref<rt::io::Input>& in, const Users& users) override;
  bool sendTo(const rt::String& to) const override { return to != user; }
  bool isValid() override { return !user.isNull() && player != nullptr; }
  bool compress() const override { return true; }
  size_t maxInflated() const override { return kMaxPlayerRecord; }
};

}  // namespace mining::network::event
