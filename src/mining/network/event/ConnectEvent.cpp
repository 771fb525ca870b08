/*
 * Announces a joined player to the other games and binds user and player there. read and execute
 * each refuse the event on a host, so neither relies on the other having run.
 */
#include "mining/network/event/ConnectEvent.hpp"

#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/IConnection.hpp"
#include "mining/network/Server.hpp"
#include "mining/world/Projectile.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

namespace {

// An event that reached the host from a peer: the host is the only issuer.
bool fromPeer(IConnection* connection) {
  // A null connection is a local call and passes. On a host every connection counts as a peer;
  // elsewhere only one that carries a user name does.
  return connection && (Server::instance || !connection->fromUser().isNull());
}

}  // namespace

ConnectEvent::ConnectEvent(rt::String user, rt::Ref<mining::Player> player)
    : user(std::move(user)), player(std::move(player)) {}

void ConnectEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  out->writeStr(user);
  Server::savePlayer(player, out);
}

void ConnectEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  // Cleared before anything can throw, so a refused read leaves the event invalid.
  player = nullptr;
  user = in->readStr();
  if (Server::instance) rt::throwString(REFUSED);
  player = Server::loadPlayer(in, true);
}

void ConnectEvent::execute(IConnection* connection) {
  if (fromPeer(connection)) rt::throwString(REFUSED);
  // Placed after the refusal, so a refused event leaves the counter unchanged.
  ++world::Projectile::__last_projectile_id;
  // The delivering connection takes precedence; the client instance is the fallback for a null
  // one. With neither, only the counter moves.
  if (connection)
    connection->connectUser(user, player, false);
  else if (Client::instance)
    Client::instance->connectUser(user, player, false);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ConnectEvent, "com.tamsinvoll.mining.network.event.ConnectEvent",
            mining::network::event::NetworkEvent)
void mining::network::event::ConnectEvent::__reflect(rt::ClassBuilder<ConnectEvent>& b) {
  using E = ConnectEvent;
  b.ctor<>().field("user", &E::user).field("player", &E::player);
}
