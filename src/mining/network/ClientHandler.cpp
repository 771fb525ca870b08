// The handler's transport side on the network thread: admission, the
// handshake messages, datagrams, refusals, the disconnect and the silence
// watch.
#include "mining/network/ClientHandler.hpp"

#include <algorithm>
#include <exception>

#include "mining/Player.hpp"
#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"
#include "mining/network/PlayerName.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Utf8.hpp"

namespace mining::network {

using orvex::network::NetworkClock;

const std::vector<std::string>& ClientHandler::errorKeys() {
  static const std::vector<std::string> keys = {"not_ready", "exists", "reject", "missing_area", "full", "bad_ver",
                                                "timeout"};
  return keys;
}

int ClientHandler::errorIndex(const std::string& key) {
  const auto& keys = errorKeys();
  auto it = std::find(keys.begin(), keys.end(), key);
  return it == keys.end() ? -1 : static_cast<int>(it - keys.begin());
}

std::string ClientHandler::banAddress(const std::string& address) {
  if (address.rfind("steamid:", 0) == 0 || address.rfind("gogid:", 0) == 0) return address;
  const size_t colon = address.find(':');
  return colon == std::string::npos ? address : address.substr(0, colon);
}

bool ClientHandler::validName(const std::string& name) {
  const auto* p = reinterpret_cast<const uint8_t*>(name.data());
  if (!rt::io::Utf8::isValid(p, name.size())) return false;
  size_t count = 0;
  for (size_t at = 0; at < name.size();) {
    size_t used = 1;
    const int32_t c = rt::io::Utf8::next(p + at, name.size() - at, used);
    // Controls would break chat lines and logs; format, private-use and
    // unassigned characters let a name pass as another (PlayerName).
    if (!PlayerName::allowed(c)) return false;
    at += used;
    ++count;
  }
  return count >= kMinName && count <= kMaxName;
}

bool ClientHandler::lookAlike(const std::string& name) const {
  // Names the session knows: the saved players', the session's list (the
  // host's first) and those logging in now. A name exactly one of them is
  // that name (a returning player, old saves included).
  std::vector<std::string> known = thread_.knownNames;
  known.insert(known.end(), thread_.array.begin(), thread_.array.end());
  for (const auto& entry : thread_.users) known.push_back(entry.first);
  if (std::find(known.begin(), known.end(), name) != known.end()) return false;
  return !PlayerName::refusal(name).empty() || PlayerName::passesFor(name, known) != nullptr;
}

ClientHandler::ClientHandler(ServerThread& thread, std::shared_ptr<orvex::network::ISocket> s, const std::string& key)
    : OrvexPeer(std::move(s)), peerAddress(banAddress(key)), thread_(thread) {
  timestamp = NetworkClock::now();
  std::vector<uint8_t> mods;
  const char* refusal = nullptr;
  {
    std::lock_guard<std::mutex> lock(thread_.server.mutex);
    if (thread_.bans.count(peerAddress) > 0) {
      refusal = "reject";
    } else if (thread_.connections >= thread_.maxPlayers || !thread_.enterWaiting(peerAddress)) {
      refusal = "full";
    } else {
      slot_ = Slot::Waiting;
      early_ = true;
      arrival_ = ++thread_.arrivals;
    }
    mods = thread_.modList;
  }
  if (refusal) {
    onError(refusal);
    return;
  }
  // The nonce this login's signature is made over; without a random
  // source none goes out and no login proves a record (the host is asked).
  nonce_ = LoginSecret::nonce();
  expect("version tag", ServerThread::kVersionWait);
  if (!sendReliable(LoginSecret::withNonce(std::move(mods), nonce_, thread_.hostId))) onDisconnect();
}

void ClientHandler::expect(const std::string& step, double seconds) {
  step_ = step;
  wait_ = step.empty() ? 0 : seconds;
  deadline_ = step.empty() ? 0 : NetworkClock::now() + seconds;
}

bool ClientHandler::claimSlot() {
  std::lock_guard<std::mutex> lock(thread_.server.mutex);
  if (slot_ != Slot::Waiting) return slot_ == Slot::Held;
  if (thread_.connections >= thread_.maxPlayers) return false;
  endStranger();
  ++thread_.connections;
  slot_ = Slot::Held;
  return true;
}

void ClientHandler::onError(const std::string& key) {
  if (!error_.empty() || disconnected_) return;
  error_ = key;
  const int index = errorIndex(key);
  const uint8_t b = index < 0 ? 0xFF : static_cast<uint8_t>(index);
  sendReliable(std::span<const uint8_t>(&b, 1));
  Server::setDisconnectReason(key);
  onDisconnect();
}

bool ClientHandler::isTimedOut() const { return started && NetworkClock::now() - timestamp > ServerThread::kSilence; }

void ClientHandler::onDisconnect() {
  if (disconnected_) return;
  disconnected_ = true;
  OrvexPeer::onDisconnect();
  deadline_ = 0;
  {
    std::lock_guard<std::mutex> lock(thread_.server.mutex);
    if (early_) thread_.leaveWaiting(peerAddress);
    early_ = false;
    endStranger();
    if (slot_ == Slot::Held) --thread_.connections;
    slot_ = Slot::None;
  }
  if (!named_) return;
  {
    std::lock_guard<std::mutex> lock(thread_.server.mutex);
    auto it = thread_.users.find(user);
    if (it != thread_.users.end() && it->second == this) thread_.users.erase(it);
  }
  // The main thread closes an open prompt, or runs the departure of a user
  // whose world was prepared, and forgets the handler; it holds the player
  // until then.
  const ClientHandler* self = this;
  const std::string name = user;
  // Whether the world reached the peer, read before the player is let go.
  const bool reached = player.load() != nullptr;
  thread_.toMain([name, self, reached](Server& s) { s.departed(name, self, reached); });
  user.clear();
  player.store(nullptr);
}

void ClientHandler::login(const std::vector<uint8_t>& message) {
  if (!init_) {
    init_ = true;
    if (std::string(message.begin(), message.end()) != kVersion)
      onError("bad_ver");
    else
      expect("name", ServerThread::kNameWait);
    return;
  }
  // The name, and what a returning player shows: its game's key and
  // signature (checked here, once), and an old secret's proof.
  std::string name;
  std::vector<uint8_t> signature;
  LoginSecret::split(message, name, proof_, gameKey_, signature);
  if (!gameKey_.empty() && (nonce_.empty() || !LoginKey::verifies(gameKey_, thread_.hostId, nonce_, name, signature))) {
    RT_TRACE(rt::Dynamic(rt::String("Login: " + peerAddress + ": a signature that does not hold; asked about as a new name")));
    gameKey_.clear();
    proof_.clear();
  }
  {
    std::lock_guard<std::mutex> lock(thread_.server.mutex);
    if (early_) thread_.leaveWaiting(peerAddress);
    early_ = false;
  }
  if (!validName(name)) {
    onError("exists");
    return;
  }
  claimName(name, true);
}

void ClientHandler::claimName(const std::string& name, bool mayContest) {
  const char* refusal = nullptr;
  std::weak_ptr<ClientHandler> held;
  {
    std::lock_guard<std::mutex> lock(thread_.server.mutex);
    const auto& list = thread_.array;
    if (auto it = thread_.users.find(name); it != thread_.users.end()) {
      // A stranger waiting under the name does not keep its owner out: a
      // signed login has the main thread check it against the record.
      ClientHandler* other = it->second;
      if (mayContest && other && !gameKey_.empty() && other->slot_ == Slot::Waiting)
        held = other->weak_from_this();
      else
        refusal = "exists";
    } else if (lookAlike(name)) {
      refusal = "exists";
    } else if (std::find(list.begin(), list.end(), name) == list.end()) {
      // A new name takes an index: the list's names and those still logging in.
      size_t names = list.size();
      for (const auto& [known, h] : thread_.users)
        if (std::find(list.begin(), list.end(), known) == list.end()) ++names;
      if (names >= kMaxUsers) refusal = "full";
    }
    if (!refusal && held.expired()) {
      user = name;
      named_ = true;
      thread_.users[user] = this;
    }
  }
  if (refusal) {
    onError(refusal);
    return;
  }
  std::shared_ptr<ClientHandler> self = shared_from_this();
  if (!held.expired()) {
    contesting_ = true;
    expect(kAnswerStep, ServerThread::kAnswerWait);
    thread_.toMain([self, name, held](Server& s) { self->contest(name, held, s); });
    return;
  }
  contesting_ = false;
  // What follows waits for the host: its own player's answer, or its work.
  expect("", 0);
  thread_.toMain([self, name](Server& s) { s.admitted(name, self); });
}

void ClientHandler::endStranger() {
  if (!stranger_) return;
  stranger_ = false;
  thread_.leaveStranger(peerAddress);
}

void ClientHandler::onMessage(std::vector<uint8_t> message) {
  try {
    timestamp = NetworkClock::now();
    if (disconnected_ || !error_.empty()) return;
    if (!named_) {
      // Nothing more is read while the main thread decides a contest.
      if (!contesting_) login(message);
      return;
    }
    const std::string name = user;
    std::weak_ptr<ClientHandler> weak = weak_from_this();
    if (player.load()) {
      deliver(std::move(message), -1);
      return;
    }
    // Logged in, world not sent yet: the colour record of a new character,
    // or 0 or 1 byte when the joiner gave up.
    if (message.size() <= 1) {
      onDisconnect();
      return;
    }
    expect("", 0);
    thread_.toMain([name, weak, bytes = std::move(message)](Server& s) {
      if (std::shared_ptr<ClientHandler> h = weak.lock()) h->generatePlayer(name, bytes, s);
    });
  } catch (...) {
    ServerThread::logFault("Connection handler", "message");
  }
}

void ClientHandler::onUnreliableMessage(std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel) {
  try {
    if (disconnected_ || len < 0 || pos < 0 || static_cast<size_t>(pos) + len > bytes.size()) return;
    timestamp = NetworkClock::now();
    mining::Player* p = player.load();
    if (!p) return;
    const uint8_t* at = bytes.data() + pos;
    if (channel == 0) {
      if (len < Server::kPosBytes) return;
      started = true;
      Server::setPos(at, static_cast<size_t>(len), 0, p, alive.load());
      const std::string name = user;
      thread_.toMain([name](Server& s) { s.showPosition(name); });
      return;
    }
    deliver(std::vector<uint8_t>(at, at + len), channel);
  } catch (...) {
    ServerThread::logFault("Connection handler", "datagram");
  }
}

void ClientHandler::deliver(std::vector<uint8_t> bytes, int32_t channel) {
  const std::string name = user;
  std::weak_ptr<ClientHandler> weak = weak_from_this();
  const bool kept = ahead_.take(std::move(bytes), channel, [this, name, weak](InflateAhead::Message m) {
    thread_.toMain([name, weak, m = std::move(m)](Server& s) {
      if (std::shared_ptr<ClientHandler> h = weak.lock()) h->readMessage(name, m, s);
    });
  });
  // More than a peer may have waiting: it sends faster than it is read.
  if (!kept) onError("bad_ver");
}

void ClientHandler::pumpEvents() {
  if (disconnected_ || ahead_.waiting() == 0) return;
  const std::string name = user;
  std::weak_ptr<ClientHandler> weak = weak_from_this();
  ahead_.pump([this, name, weak](InflateAhead::Message m) {
    thread_.toMain([name, weak, m = std::move(m)](Server& s) {
      if (std::shared_ptr<ClientHandler> h = weak.lock()) h->readMessage(name, m, s);
    });
  });
}

void ClientHandler::setPlayer(mining::Player* p, const std::vector<std::vector<uint8_t>>& messages,
                              const std::string& name) {
  // A peer that went away meanwhile: the main thread has its departure
  // queued (Server::departed) and runs the user-left steps there.
  if (disconnected_ || user != name) return;
  expect("", 0);
  timestamp = NetworkClock::now();
  player.store(p);
  for (const auto& m : messages) {
    // A frame goes whole or not at all; a failed one ends the stream.
    if (!sendReliable(m)) {
      onDisconnect();
      return;
    }
  }
}

}  // namespace mining::network
