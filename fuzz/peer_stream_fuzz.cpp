// libFuzzer target: any bytes as the reliable stream a peer receives, cut
// into pieces at places the input chooses. Whatever the cuts, the peer must
// hand up exactly the complete frames a straight reading of the stream finds
// (a u16 length, FF FF then a u32 length, and the payload), in order; a frame
// announcing more than the cap ends the connection with a reason, and nothing
// after it is handed up.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_peer_stream_fuzz fuzz/corpus/peer_stream -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "orvex/network/ISocket.hpp"
#include "orvex/network/OrvexPeer.hpp"

namespace {

using orvex::network::OrvexPeer;

class Sink : public orvex::network::ISocket {
 public:
  bool sendReliable(std::span<const uint8_t>, int, int) override { return open; }
  bool sendUnreliable(std::span<const uint8_t>, int, int) override { return open; }
  int readReliable(std::span<uint8_t>) override { return 0; }
  int readUnreliable(std::span<uint8_t>) override { return 0; }
  bool isConnected() override { return open; }
  void close() override { open = false; }
  bool open = true;
};

class Recorder : public OrvexPeer {
 public:
  using OrvexPeer::OrvexPeer;
  void onMessage(std::vector<uint8_t> message) override { got.push_back(std::move(message)); }
  std::vector<std::vector<uint8_t>> got;
};

// The frames a straight reading finds, and whether one broke the cap.
struct Reading {
  std::vector<std::vector<uint8_t>> frames;
  bool tooLong = false;
};

Reading read(std::span<const uint8_t> s) {
  Reading r;
  size_t at = 0;
  while (at + 2 <= s.size()) {
    uint64_t n = s[at] | (s[at + 1] << 8);
    size_t head = 2;
    if (n == OrvexPeer::kLongFrame) {
      if (at + 6 > s.size()) break;
      n = static_cast<uint64_t>(s[at + 2]) | (static_cast<uint64_t>(s[at + 3]) << 8) |
          (static_cast<uint64_t>(s[at + 4]) << 16) | (static_cast<uint64_t>(s[at + 5]) << 24);
      head = 6;
    }
    if (n > OrvexPeer::kMaxFrame) {
      r.tooLong = true;
      break;
    }
    if (at + head + n > s.size()) break;
    r.frames.emplace_back(s.begin() + static_cast<std::ptrdiff_t>(at + head),
                          s.begin() + static_cast<std::ptrdiff_t>(at + head + n));
    at += head + n;
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the cuts: piece lengths cycle through 1 .. step.
  const size_t step = static_cast<size_t>(data[0]) + 1;
  const std::span<const uint8_t> stream(data + 1, size - 1);
  auto sink = std::make_shared<Sink>();
  Recorder peer(sink);
  size_t at = 0;
  size_t piece = 1;
  while (at < stream.size() && sink->open) {
    const size_t n = std::min(piece, stream.size() - at);
    peer.readReliable(stream.subspan(at, n), static_cast<int>(n));
    at += n;
    piece = piece % step + 1;
  }
  const Reading expected = read(stream);
  if (peer.got != expected.frames) std::abort();
  if (expected.tooLong != !peer.closeReason().empty()) std::abort();
  if (expected.tooLong && sink->open) std::abort();
  return 0;
}
