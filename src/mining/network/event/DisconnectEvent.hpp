#pragma once
// A player left the session (code 0), named by its user index (the player
// event header). The host builds it when a connection ends, runs it on
// itself without a connection and sends it to everyone else; the leaving
// user's own game is never sent it.
//
// The replay, for the user's remote player: the session's departure steps
// (`Server.userLeft`), a ridden vehicle is dismounted without the local
// effects, the player's `__location_id` keeps the area it stood in and the
// area's object layer destroys it, its object id is released, the
// connection is told (`disconnectUser`) and its renderer is dropped. A
// player this game does not know makes it do nothing.
//
// A game that hosts refuses one that arrives from a peer before any step:
// "Only the server can issue disconnection events".
//
// Body: u8 user index.

#include "mining/network/event/PlayerNetworkEvent.hpp"

namespace mining::network::event {

class DisconnectEvent : public PlayerNetworkEvent {
 public:
  RT_CLASS(DisconnectEvent)
  static constexpr int32_t CODE = 0;
  static constexpr const char* REFUSED = "Only the server can issue disconnection events";

  DisconnectEvent() = default;
  explicit DisconnectEvent(rt::String user) : PlayerNetworkEvent(std::move(user)) {}

  int32_t getCode() const override { return CODE; }
  void execute(IConnection* connection) override;
  void fire(IConnection* connection, const rt::Ref<mining::Player>& player) override;
  bool shouldForward() const override { return true; }
};

}  // namespace mining::network::event
