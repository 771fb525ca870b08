#include "orvex/network/OrvexServer.hpp"

#include <utility>

#include "orvex/network/NetworkClock.hpp"

namespace orvex::network {

OrvexServer::OrvexServer(std::unique_ptr<ISocketServer> s) : sock(std::move(s)) {}

void OrvexServer::flush() {
  for (const auto& [key, peer] : peers) peer->flush();
}

void OrvexServer::updateTimeout(double t) {
  // What was written since the last pass goes out before the wait for answers.
  flush();
  for (const auto& [key, peer] : peers) {
    if (!peer->sock || !peer->sock->isConnected()) disconnects.push_back(key);
  }
  // The list is emptied before the hooks run: a hook that throws leaves the
  // peers not yet told in the table, dead, for the next sweep to find.
  sweep_.clear();
  sweep_.swap(disconnects);
  for (const std::string& key : sweep_) {
    auto it = peers.find(key);
    if (it == peers.end()) continue;
    std::shared_ptr<OrvexPeer> peer = std::move(it->second);
    peers.erase(it);
    peer->onDisconnect();
  }
  sweep_.clear();
  if (!sock) return;

  if (std::shared_ptr<ISocket> s = sock->accept(std::nullopt)) {
    if (const std::optional<std::string>& key = sock->lastReadAddress()) onConnection(std::move(s), *key);
  }

  const double start = NetworkClock::now();
  while (true) {
    bool got = false;
    // Every waiting datagram before the next stream read: an update brings
    // dozens of them, and a stream read that finds nothing still costs a
    // system call for each connection. Past the time a stream read still
    // follows, so datagrams cannot starve the stream.
    int n = 0;
    while ((n = sock->readUnreliable(buff)) > 0) {
      got = true;
      if (std::shared_ptr<OrvexPeer> p = getPeer()) p->readUnreliable(buff, n);
      if (!(t > NetworkClock::now() - start)) break;
    }
    n = sock->readReliable(buff);
    if (n > 0) {
      got = true;
      if (std::shared_ptr<OrvexPeer> p = getPeer()) p->readReliable(buff, n);
    }
    if (!got) return;
    if (!(t > NetworkClock::now() - start)) return;
  }
}

void OrvexServer::sendUpdate() {
  for (const auto& [key, peer] : peers) peer->sendUpdate();
}

std::shared_ptr<OrvexPeer> OrvexServer::getPeer() {
  const std::optional<std::string> key = sock->lastReadAddress();
  if (!key) return nullptr;
  auto it = peers.find(*key);
  if (it != peers.end()) return it->second;
  // A server may accept a connection known only by its key (a peer-to-peer
  // user); the plain socket server never does.
  if (std::shared_ptr<ISocket> s = sock->accept(key)) return onConnection(std::move(s), *key);
  return nullptr;
}

std::shared_ptr<OrvexPeer> OrvexServer::onConnection(std::shared_ptr<ISocket> s, const std::string& key) {
  std::shared_ptr<OrvexPeer> p = createPeer(std::move(s), key);
  if (!p) return nullptr;
  auto it = peers.find(key);
  if (it != peers.end()) {
    std::shared_ptr<OrvexPeer> old = std::move(it->second);
    peers.erase(it);
    old->onDisconnect();
  }
  peers[key] = p;
  return p;
}

std::shared_ptr<OrvexPeer> OrvexServer::createPeer(std::shared_ptr<ISocket>, const std::string&) { return nullptr; }

}  // namespace orvex::network
