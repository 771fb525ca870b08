#pragma once
// A datagram-mangling decorator over another socket, for transport tests:
// of the datagrams sent through it, a seeded share is dropped, and the rest
// are held back and passed on in a shuffled order (each send passes on one
// held datagram at random once more than `depth` are held; `flush` passes on
// the rest, also shuffled). The same seed gives the same losses and order.
// Stream traffic and reads go straight to the wrapped socket.

#include <cstdint>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "orvex/network/ISocket.hpp"

namespace support {

class LossySocket : public orvex::network::ISocket {
 public:
  // Drops `dropPercent` of the datagrams; holds up to `depth` back.
  LossySocket(orvex::network::ISocket& inner, uint32_t seed, int dropPercent, int depth)
      : inner_(inner), random_(seed), dropPercent_(dropPercent), depth_(depth) {}

  bool sendReliable(std::span<const uint8_t> bytes, int pos, int len) override {
    return inner_.sendReliable(bytes, pos, len);
  }
  bool sendUnreliable(std::span<const uint8_t> bytes, int pos, int len) override {
    ++sent;
    if (static_cast<int>(random_() % 100) < dropPercent_) {
      ++dropped;
      return true;  // lost on the way: the sender cannot tell
    }
    held_.emplace_back(bytes.begin() + pos, bytes.begin() + pos + len);
    while (static_cast<int>(held_.size()) > depth_) passOne();
    return true;
  }
  int readReliable(std::span<uint8_t> buffer) override { return inner_.readReliable(buffer); }
  int readUnreliable(std::span<uint8_t> buffer) override { return inner_.readUnreliable(buffer); }
  bool isConnected() override { return inner_.isConnected(); }
  void close() override { inner_.close(); }

  // Passes on every held datagram.
  void flush() {
    while (!held_.empty()) passOne();
  }

  int64_t sent = 0;
  int64_t dropped = 0;

 private:
  void passOne() {
    const size_t i = random_() % held_.size();
    std::swap(held_[i], held_.back());
    inner_.sendUnreliable(held_.back(), 0, static_cast<int>(held_.back().size()));
    held_.pop_back();
  }

  orvex::network::ISocket& inner_;
  std::mt19937 random_;
  int dropPercent_;
  int depth_;
  std::vector<std::vector<uint8_t>> held_;
};

}  // namespace support
