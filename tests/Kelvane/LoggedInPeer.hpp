#pragma once
// A raw session peer that logs in to a real hosting game on 127.0.0.1 (from
// another loopback address, when given) the way a joining game does and
// then says what a test scripts: the version tag, its name (signed over the
// host's nonce and identity with a game key the test gives it, or with an
// older game's clear secret), the plain colour record of a new character
// once the host lets it in, and the world read to its end marker. It reads the host's stream as messages (u16 length, or FF FF and
// a u32 length) and keeps every one, so a test can look for what the host
// forwarded. Every wait is bounded by the limit it is given.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"
#include "runtime/io/Zlib.hpp"
#include "support/ScriptedPeer.hpp"

namespace multiplayer_programs {

class LoggedInPeer {
 public:
  using Frame = testsupport::Frame;
  using Clock = std::chrono::steady_clock;

  // From the loopback address `from` when given (see testsupport::Peer).
  explicit LoggedInPeer(int port, const char* from = nullptr) : peer_(port, from), port_(port) {}
  ~LoggedInPeer() {
    if (udp_ >= 0) ::close(udp_);
  }
  LoggedInPeer(const LoggedInPeer&) = delete;
  LoggedInPeer& operator=(const LoggedInPeer&) = delete;

  // A position datagram of its player's body at (x, y), as a joining game
  // sends one ten times a second: from its stream's address at port + 1 to
  // the host's port + 1, the next message of the sequenced channel 0 (a u16
  // length, then channel, acknowledgement and sequence as u16, fragment 0
  // of 1, and the 18-byte record: x, y, facing right, no familiar).
  bool sendPosition(int32_t x, int32_t y) {
    if (udp_ < 0) {
      sockaddr_in own{};
      if (!peer_.local(own)) return false;
      own.sin_port = htons(static_cast<uint16_t>(ntohs(own.sin_port) + 1));
      udp_ = ::socket(AF_INET, SOCK_DGRAM, 0);
      if (udp_ < 0) return false;
      if (::bind(udp_, reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0) {
        ::close(udp_);
        udp_ = -1;
        return false;
      }
    }
    sequence_ = (sequence_ + 1) & 0xFFFF;
    Frame d = {26, 0, 0, 0, 0, 0, static_cast<uint8_t>(sequence_), static_cast<uint8_t>(sequence_ >> 8), 0, 1};
    for (int32_t v : {x, y})
      for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    d.push_back(1);
    d.insert(d.end(), 9, 0);
    const sockaddr_in host = testsupport::loopback(port_ + 1);
    return ::sendto(udp_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&host), sizeof host) ==
           static_cast<ssize_t>(d.size());
  }

  bool open() const { return peer_.open() && !closed_; }
  bool closed() const { return closed_; }
  bool send(const Frame& message) { return peer_.send(message); }

  // Waits up to `limit` for the next whole message from the host.
  std::optional<Frame> next(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (true) {
      if (std::optional<Frame> m = take()) return m;
      if (closed_ || !peer_.open() || Clock::now() >= deadline) return std::nullopt;
      const Frame got = peer_.read(std::chrono::milliseconds(50), &closed_);
      bytes_.insert(bytes_.end(), got.begin(), got.end());
    }
  }

  // Reads whatever comes within `limit`, keeping it.
  void drain(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline && next(std::chrono::milliseconds(50))) {
    }
  }

  // The login up to the host's answer: the mod list read, "np" and the name
  // (a zero byte and the secret after it, when given) sent. The host's
  // answer is then the next message: one byte (the refusal's index among
  // the session's reasons) or "np" and the player type of a new character.
  bool introduce(const std::string& name, const Frame& secret = {}) {
    std::optional<Frame> mods = next(std::chrono::seconds(10));
    if (!mods) return false;
    heardMods(*mods);
    Frame named(name.begin(), name.end());
    if (!secret.empty()) {
      named.push_back(0);
      named.insert(named.end(), secret.begin(), secret.end());
    }
    return send({'n', 'p'}) && send(named);
  }

  // As `introduce`, signing the name with `key` as a joining game does: over
  // the nonce and the host's identity the host sent after its mod list (and
  // with the proof of an old `secret` before the key, when given). The name
  // message sent is kept (`named()`), so a test can send it again.
  bool introduceSigning(const std::string& name, const std::shared_ptr<const mining::network::LoginKey>& key,
                        const Frame& secret = {}) {
    std::optional<Frame> mods = next(std::chrono::seconds(10));
    if (!mods) return false;
    heardMods(*mods);
    named_ = mining::network::LoginSecret::nameMessage(name, mining::network::LoginSecret::proof(secret, nonce_, name),
                                                       key->publicKey(), key->sign(hostId_, nonce_, name));
    return send({'n', 'p'}) && send(named_);
  }
  // As `introduceSigning`, showing `publicKey` (which need not be the
  // signer's: what a peer that read someone's key somewhere can do).
  bool introduceShowing(const std::string& name, const Frame& publicKey,
                        const std::shared_ptr<const mining::network::LoginKey>& signer) {
    std::optional<Frame> mods = next(std::chrono::seconds(10));
    if (!mods) return false;
    heardMods(*mods);
    named_ = mining::network::LoginSecret::nameMessage(name, {}, publicKey, signer->sign(hostId_, nonce_, name));
    return send({'n', 'p'}) && send(named_);
  }
  // As `introduce`, with the name message given whole.
  bool introduceAs(const Frame& named) {
    std::optional<Frame> mods = next(std::chrono::seconds(10));
    if (!mods) return false;
    heardMods(*mods);
    return send({'n', 'p'}) && send(named);
  }
  // Reads the world up to its end marker within `limit`: true once it came.
  bool readWorld(std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    for (int records = 0; records < 256 && Clock::now() < deadline; ++records) {
      std::optional<Frame> m = next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
      if (!m) return false;
      if (m->size() >= 2 && (*m)[0] == 0xFF && (*m)[1] == 0xFF) {
        end_ = *m;
        return true;
      }
      world_.push_back(*m);
    }
    return false;
  }
  // The nonce of this login and the host's identity, the name message a
  // signing login sent, and the world's end marker as it came.
  const Frame& nonce() const { return nonce_; }
  const Frame& hostId() const { return hostId_; }
  const Frame& named() const { return named_; }
  const Frame& endMarker() const { return end_; }

  // A whole login as a stranger the host lets in within `answer` (signed by
  // `key` when given): true once the world's end marker has come.
  bool logIn(const std::string& name, std::chrono::seconds answer,
             const std::shared_ptr<const mining::network::LoginKey>& key = nullptr) {
    if (!(key ? introduceSigning(name, key) : introduce(name))) return false;
    const std::optional<Frame> asked = next(answer);
    if (!asked || asked->size() < 2 || (*asked)[0] != 'n' || (*asked)[1] != 'p') return false;
    // The new character's colour record: no colours and no offsets.
    if (!send({0xFF, 0xFF, 0xFF, 0xFF})) return false;
    for (int records = 0; records < 256; ++records) {
      std::optional<Frame> m = next(std::chrono::seconds(60));
      if (!m) return false;
      if (m->size() >= 2 && (*m)[0] == 0xFF && (*m)[1] == 0xFF) {
        end_ = *m;
        return true;
      }
      world_.push_back(*m);
    }
    return false;
  }

  // The number the host gave area `id` in the world it sent: its record's
  // last two bytes (the record is the id, a u24 length and the body); -1
  // when no such area came.
  int areaNumber(const std::string& id) const {
    for (const Frame& m : world_) {
      std::vector<uint8_t> plain;
      try {
        plain = rt::io::Zlib::inflate(m.data(), m.size(), rt::io::Zlib::Format::Zlib, 64 << 20);
      } catch (...) {
        continue;
      }
      if (plain.size() < 2 + id.size() + 5 || plain[0] != id.size() || plain[1] != 0 ||
          std::string(plain.begin() + 2, plain.begin() + 2 + static_cast<std::ptrdiff_t>(id.size())) != id)
        continue;
      return plain[plain.size() - 2] | (plain[plain.size() - 1] << 8);
    }
    return -1;
  }

  // Whether any message the host sent since the world holds `text`.
  bool heard(const std::string& text) {
    const Frame t(text.begin(), text.end());
    for (const Frame& m : heard_)
      if (std::search(m.begin(), m.end(), t.begin(), t.end()) != m.end()) return true;
    return false;
  }

 private:
  void heardMods(const Frame& mods) {
    nonce_ = mining::network::LoginSecret::nonceOf(mods);
    hostId_ = mining::network::LoginSecret::hostIdOf(mods);
  }
  // One whole message off the front of what was read, if there is one.
  std::optional<Frame> take() {
    if (bytes_.size() < 2) return std::nullopt;
    size_t length = bytes_[0] | (bytes_[1] << 8), head = 2;
    if (length == 0xFFFF) {
      if (bytes_.size() < 6) return std::nullopt;
      length = 0;
      for (int i = 0; i < 4; ++i) length |= static_cast<size_t>(bytes_[2 + i]) << (8 * i);
      head = 6;
    }
    if (bytes_.size() < head + length) return std::nullopt;
    Frame m(bytes_.begin() + static_cast<std::ptrdiff_t>(head),
            bytes_.begin() + static_cast<std::ptrdiff_t>(head + length));
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head + length));
    heard_.push_back(m);
    return m;
  }

  testsupport::Peer peer_;
  int port_ = -1;
  int udp_ = -1;
  int sequence_ = 0;
  bool closed_ = false;
  Frame bytes_, nonce_, hostId_, named_, end_;
  std::vector<Frame> world_, heard_;
};

// The malformed events a flooding peer sends, in turn: a code no event has,
// an area removal cut short in its id, and a deflated blow whose body is no
// zlib stream.
inline testsupport::Frame malformedEvent(int i) {
  switch (i % 3) {
    case 0:
      return {0xFE, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
    case 1:
      return {15, 9, 0, 'm', 'e'};
    default:
      return {103, 0x13, 0x37, static_cast<uint8_t>(i), 0x00, 0xFF};
  }
}

}  // namespace multiplayer_programs
