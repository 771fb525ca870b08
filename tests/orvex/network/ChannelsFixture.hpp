#pragma once
// Two channel sets wired through an in-process socket pair on a stepped
// network clock, with what each hands up recorded, for the channel tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "orvex/network/DefaultSocket.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvex/network/OrvexChannels.hpp"
#include "support/MemorySocketPair.hpp"

namespace channels_fixture {

using orvex::network::OrvexChannels;
using Bytes = std::vector<uint8_t>;

struct Received {
  int32_t channel;
  Bytes bytes;
};

// "0A 00 46 01" for the bytes 0x0A 0x00 0x46 0x01.
inline std::string hex(std::span<const uint8_t> bytes) {
  std::string s;
  char b[4];
  for (uint8_t v : bytes) {
    std::snprintf(b, sizeof b, s.empty() ? "%02X" : " %02X", v);
    s += b;
  }
  return s;
}

inline Bytes pattern(size_t n, uint8_t seed = 1) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7 + i / 251);
  return b;
}

class ChannelsFixture : public ::testing::Test {
 public:
  void SetUp() override { orvex::network::DefaultSocket::setLatency(0); }
  void TearDown() override { orvex::network::DefaultSocket::setLatency(0); }

  // Every datagram waiting at `end`, taken.
  static std::vector<Bytes> take(support::MemorySocketPair::End& end) {
    std::vector<Bytes> out;
    uint8_t buffer[4096];
    while (int n = end.readUnreliable(buffer)) out.emplace_back(buffer, buffer + n);
    return out;
  }
  static std::vector<std::string> hexes(const std::vector<Bytes>& datagrams) {
    std::vector<std::string> out;
    for (const Bytes& d : datagrams) out.push_back(hex(d));
    return out;
  }
  // Applies `datagram` to `set`, recording what it hands up in `got`.
  void feed(OrvexChannels& set, const Bytes& datagram, std::vector<Received>& got) {
    set.read(datagram, static_cast<int32_t>(datagram.size()),
             [&got](std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel) {
               got.push_back({channel, Bytes(bytes.begin() + pos, bytes.begin() + pos + len)});
             });
  }
  // a's datagrams, so far, to b; and b's to a.
  std::vector<Bytes> aToB() {
    std::vector<Bytes> d = take(pair.b);
    for (const Bytes& x : d) feed(b, x, atB);
    return d;
  }
  std::vector<Bytes> bToA() {
    std::vector<Bytes> d = take(pair.a);
    for (const Bytes& x : d) feed(a, x, atA);
    return d;
  }

  orvex::network::NetworkClock::Stepped clock;
  support::MemorySocketPair pair;
  OrvexChannels a;  // sends through pair.a
  OrvexChannels b;  // sends through pair.b
  std::vector<Received> atA, atB;
};

}  // namespace channels_fixture
