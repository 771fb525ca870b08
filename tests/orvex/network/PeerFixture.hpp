#pragma once
// Test support for the transport's ends: a peer that records what it is
// handed, a socket that only counts, the wire form of one stream frame
// written out by hand, and a scripted socket server.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ChannelsFixture.hpp"
#include "orvex/network/ISocketServer.hpp"
#include "orvex/network/OrvexClient.hpp"
#include "orvex/network/OrvexPeer.hpp"

namespace peer_fixture {

using Bytes = std::vector<uint8_t>;

// The channels' tests' pattern bytes (one function for both fixtures).
using channels_fixture::pattern;

// The stream bytes of one frame: a u16 length, or FF FF and a u32 length
// from 65,535 on, then the payload.
inline Bytes frame(const Bytes& payload) {
  const uint64_t n = payload.size();
  Bytes out;
  if (n < 0xFFFF) {
    out = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
  } else {
    out = {0xFF, 0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
           static_cast<uint8_t>(n >> 24)};
  }
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// A socket with nothing behind it: sends succeed while open, reads find
// nothing, and closes are counted.
class NullSocket : public orvex::network::ISocket {
 public:
  bool sendReliable(std::span<const uint8_t>, int, int) override { return connected; }
  bool sendUnreliable(std::span<const uint8_t>, int, int) override { return connected; }
  int readReliable(std::span<uint8_t>) override { return 0; }
  int readUnreliable(std::span<uint8_t>) override { return 0; }
  bool isConnected() override { return connected; }
  void close() override {
    ++closes;
    connected = false;
  }
  bool connected = true;
  int closes = 0;
};

// What a peer was handed, in order.
struct Record {
  std::vector<Bytes> messages;
  std::vector<std::pair<int32_t, Bytes>> datagrams;
  int disconnects = 0;
};

template <class Base>
class Recording : public Base {
 public:
  using Base::Base;
  void onMessage(std::vector<uint8_t> message) override { record.messages.push_back(std::move(message)); }
  void onUnreliableMessage(std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel) override {
    record.datagrams.emplace_back(channel, Bytes(bytes.begin() + pos, bytes.begin() + pos + len));
  }
  void onDisconnect() override {
    ++record.disconnects;
    Base::onDisconnect();
  }
  Record record;
};

using RecordingPeer = Recording<orvex::network::OrvexPeer>;
using RecordingClient = Recording<orvex::network::OrvexClient>;

// A socket server played from queues: waiting connections and reads, each
// under a key; every call is written to `log`.
class ScriptedServer : public orvex::network::ISocketServer {
 public:
  void start(int) override {}
  int readReliable(std::span<uint8_t> buffer) override { return take(stream, buffer, "stream"); }
  int readUnreliable(std::span<uint8_t> buffer) override { return take(datagrams, buffer, "datagram"); }
  const std::optional<std::string>& lastReadAddress() override { return last; }
  std::shared_ptr<orvex::network::ISocket> accept(const std::optional<std::string>& address) override {
    if (address) {
      log.push_back("accept " + *address);
      auto it = byKey.find(*address);
      if (it == byKey.end()) return nullptr;
      auto s = it->second;
      byKey.erase(it);
      return s;
    }
    log.push_back("accept");
    if (waiting.empty()) return nullptr;
    auto [key, s] = waiting.front();
    waiting.pop_front();
    last = key;
    return s;
  }
  void close() override {}

  std::deque<std::pair<std::string, Bytes>> stream, datagrams;
  std::deque<std::pair<std::string, std::shared_ptr<orvex::network::ISocket>>> waiting;
  std::map<std::string, std::shared_ptr<orvex::network::ISocket>> byKey;  // accepted by key alone
  std::optional<std::string> last;
  std::vector<std::string> log;

 private:
  int take(std::deque<std::pair<std::string, Bytes>>& q, std::span<uint8_t> buffer, const char* what) {
    if (q.empty()) return 0;
    auto [key, bytes] = q.front();
    q.pop_front();
    log.push_back(std::string(what) + " " + key);
    last = key;
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return static_cast<int>(bytes.size());
  }
};

// One unsequenced datagram carrying `payload`.
inline Bytes unsequenced(const Bytes& payload) {
  Bytes d = {0xFF, 0xFF};
  d.insert(d.end(), payload.begin(), payload.end());
  return d;
}

}  // namespace peer_fixture
