// libFuzzer target: any bytes as a run of received datagrams for one channel
// set. The input is cut into datagrams (a byte of length, then up to 542
// bytes, repeated); each is read, and after each the set's update sends what
// it owes (acknowledgements) into a sink. Reading must hand up only slices
// that lie inside the bytes it was given, never create more channel states
// than the entries it read could name, and every update must stay within the
// datagram size.
//
// Built by the `fuzz` preset. Run: build/fuzz/fuzz_channels_read_fuzz fuzz/corpus/channels_read -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "orvex/network/ISocket.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvex/network/OrvexChannels.hpp"

namespace {

// Takes every datagram and checks its size; holds no stream.
class Sink : public orvex::network::ISocket {
 public:
  bool sendReliable(std::span<const uint8_t>, int, int) override { return true; }
  bool sendUnreliable(std::span<const uint8_t> bytes, int pos, int len) override {
    if (pos < 0 || len < 0 || static_cast<size_t>(pos) + static_cast<size_t>(len) > bytes.size()) std::abort();
    if (len > orvex::network::OrvexChannels::kPacketSize) std::abort();
    return true;
  }
  int readReliable(std::span<uint8_t>) override { return 0; }
  int readUnreliable(std::span<uint8_t>) override { return 0; }
  bool isConnected() override { return true; }
  void close() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using orvex::network::OrvexChannels;
  static orvex::network::NetworkClock::Stepped clock;
  OrvexChannels set;
  Sink sink;
  size_t entries = 0;
  size_t at = 0;
  std::vector<uint8_t> datagram;
  while (at < size) {
    // The length byte scales to the whole datagram range: 0..255 -> 0..542.
    const size_t want = static_cast<size_t>(data[at++]) * OrvexChannels::kPacketSize / 255;
    const size_t len = std::min(want, size - at);
    datagram.assign(data + at, data + at + len);
    at += len;
    entries += len / 4 + 1;
    set.read(datagram, static_cast<int32_t>(datagram.size()),
             [&](std::span<const uint8_t> bytes, int32_t pos, int32_t n, int32_t) {
               if (pos < 0 || n < 0 || static_cast<size_t>(pos) + static_cast<size_t>(n) > bytes.size()) std::abort();
             });
    clock.advance(0.1);
    set.update(sink);
  }
  if (set.active_channels.size() + set.inactive_channels.size() > entries) std::abort();
  return 0;
}
