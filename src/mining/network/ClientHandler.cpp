#include "mining/network/ClientHandler.hpp"

#include <algorithm>

#include "mining/Player.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "runtime/Throw.hpp"

namespace mining::network {

using orvex::network::NetworkClock;

const std::vector<std::string>& ClientHandler::errorKeys() {
  static const std::vector<std::string> keys = {"not_ready", "exists", "reject", "missing_area", "full", "bad_ver"};
  return keys;
}

int ClientHandler::errorIndex(const std::string& key) {
  const auto& keys = errorKeys();
  auto it = std::find(keys.begin(), keys.end(), key);
  return it == keys.end() ? -1 : static_cast<int>(it - keys.begin());
}

std::string ClientHandler::banAddress(const std::string& address) {
  if (address.rfind("steamid:", 0) == 0 || address.rfind("gogid:", 0) == 0) return address;
  const size_t colon = address.rfind(':');
  return colon == std::string::npos ? address : address.substr(0, colon);
}

ClientHandler::ClientHandler(ServerThread& thread, std::shared_ptr<orvex::network::ISocket> s, const std::string& key)
    : OrvexPeer(std::move(s)), peerAddress(key), thread_(thread) {
  timestamp = NetworkClock::now();
  if (thread_.connections >= thread_.maxPlayers) {
    mainFail("full");
    return;
  }
  ++thread_.connections;
  counted_ = true;
}

void ClientHandler::mainFail(const std::string& key) {
  if (disconnected_) return;
  const int index = errorIndex(key);
  if (index >= 0) {
    const uint8_t b = static_cast<uint8_t>(index);
    sendReliable(std::span<const uint8_t>(&b, 1));
  }
  Server::setDisconnectReason(key);
  onDisconnect();
}

void ClientHandler::onDisconnect() {
  if (disconnected_) return;
  disconnected_ = true;
  OrvexPeer::onDisconnect();
  if (counted_) {
    --thread_.connections;
    counted_ = false;
  }
  if (!named_) return;
  auto it = thread_.users.find(user);
  if (it != thread_.users.end() && it->second == this) thread_.users.erase(it);
  // The main thread runs the departure of a user with a player and
  // forgets the handler; it holds the player until then.
  const std::string name = user;
  thread_.toMain([name](Server& s) { s.departed(name); });
  player.store(nullptr);
}

void ClientHandler::login(const std::vector<uint8_t>& message) {
  if (!versionOk_) {
    const std::string tag(message.begin(), message.end());
    if (tag != kVersion) {
      mainFail("bad_ver");
      return;
    }
    versionOk_ = true;
    return;
  }
  const std::string name(message.begin(), message.end());
  if (name.empty() || thread_.users.count(name)) {
    mainFail("exists");
    return;
  }
  if (thread_.bans.count(banAddress(peerAddress))) {
    mainFail("reject");
    return;
  }
  user = name;
  named_ = true;
  thread_.users[user] = this;
  {
    std::lock_guard<std::mutex> lock(thread_.server.mutex);
    if (std::find(thread_.array.begin(), thread_.array.end(), user) == thread_.array.end())
      thread_.array.push_back(user);
  }
  std::shared_ptr<ClientHandler> self = shared_from_this();
  thread_.toMain([self, name](Server& s) { s.admitted(name, self); });
}

void ClientHandler::onMessage(std::vector<uint8_t> message) {
  if (disconnected_) return;
  timestamp = NetworkClock::now();
  if (!named_) {
    login(message);
    return;
  }
  const std::string name = user;
  thread_.toMain([name, bytes = std::move(message)](Server& s) { s.receive(name, bytes, -1); });
}

void ClientHandler::onUnreliableMessage(std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel) {
  if (disconnected_ || !named_ || len < 0 || pos < 0 || static_cast<size_t>(pos) + len > bytes.size()) return;
  timestamp = NetworkClock::now();
  const uint8_t* p = bytes.data() + pos;
  if (channel == 0) {
    // A position datagram: the player's published position, at once.
    started = true;
    Server::setPos(p, static_cast<size_t>(len), 0, player.load(), alive.load());
    return;
  }
  const std::string name = user;
  std::vector<uint8_t> copy(p, p + len);
  thread_.toMain([name, copy = std::move(copy), channel](Server& s) { s.receive(name, copy, channel); });
}

void ClientHandler::sendEvent(const rt::Ref<event::NetworkEvent>& event) {
  Server* s = &thread_.server;
  rt::Ref<rt::Array<rt::String>> list = s->users();
  int32_t channel = event->getChannel(s->user, list);
  std::vector<uint8_t> bytes;
  if (!Server::frame(event, list, channel, bytes)) return;
  channel = Server::deliverable(event, list, channel, bytes);
  std::weak_ptr<ClientHandler> weak = weak_from_this();
  s->toThread([weak, bytes = std::move(bytes), channel](ServerThread&) {
    std::shared_ptr<ClientHandler> h = weak.lock();
    if (!h || h->disconnected_) return;
    if (channel == 0)
      h->sendReliable(bytes);
    else
      h->sendUnreliable(bytes, channel);
  });
}

void ClientHandler::fail(const rt::String& reason) {
  std::weak_ptr<ClientHandler> weak = weak_from_this();
  const std::string key = reason.std();
  thread_.server.toThread([weak, key](ServerThread&) {
    if (std::shared_ptr<ClientHandler> h = weak.lock()) h->mainFail(key);
  });
}

void ClientHandler::connectUser(const rt::String& name, const rt::Ref<Player>& p, bool quiet) {
  if (!quiet) rt::throwString("Only the server can issue connection events");
  thread_.server.installPlayer(name.std(), p);
}

void ClientHandler::disconnectUser(const rt::String&) {
  rt::throwString("Only the server can issue disconnection events");
}

rt::String ClientHandler::fromUser() const { return rt::String(user); }

}  // namespace mining::network
