#pragma once
// A connection of a session under test that keeps every byte sent: the
// stream whole, each datagram apart. Reads find nothing here; a scripted
// peer's socket adds them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "orvex/network/PeerFixture.hpp"

namespace nettest {

// The null socket (open until closed, closes counted, reads find nothing)
// that keeps every byte sent.
class RecordingSocket : public peer_fixture::NullSocket {
 public:
  bool sendReliable(std::span<const uint8_t> b, int pos, int len) override {
    if (!connected) return false;
    stream.insert(stream.end(), b.begin() + pos, b.begin() + pos + len);
    return true;
  }
  bool sendUnreliable(std::span<const uint8_t> b, int pos, int len) override {
    if (!connected) return false;
    datagrams.emplace_back(b.begin() + pos, b.begin() + pos + len);
    return true;
  }
  // The reliable messages sent, cut at their lengths (u16, or FF FF and a
  // u32).
  std::vector<std::vector<uint8_t>> messages() const {
    std::vector<std::vector<uint8_t>> out;
    for (size_t at = 0; at + 2 <= stream.size();) {
      size_t n = stream[at] | (stream[at + 1] << 8);
      size_t head = 2;
      if (n == 0xFFFF && at + 6 <= stream.size()) {
        n = 0;
        for (int i = 0; i < 4; ++i) n |= static_cast<size_t>(stream[at + 2 + i]) << (8 * i);
        head = 6;
      }
      out.emplace_back(stream.begin() + at + head, stream.begin() + at + head + n);
      at += head + n;
    }
    return out;
  }
  std::vector<uint8_t> stream;
  std::vector<std::vector<uint8_t>> datagrams;
};

inline std::vector<uint8_t> text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace nettest
