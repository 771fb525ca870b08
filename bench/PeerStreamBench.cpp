// The reliable stream of the network transport: a peer reassembling frames
// from the stream pieces a socket hands it.
//
// BM_PeerStreamReassembly: 16 MiB of recorded stream (frames of 40 bytes to
// 2 KB, as events are, and every sixteenth an area record of 96 KB, which
// takes the long-frame escape) fed to a peer in the 4,096-byte pieces the
// joining side reads, every frame handed up whole (goal: at least 500 MB/s,
// the counter "MB_per_s").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "Require.hpp"
#include "ThreadClock.hpp"
#include "orvex/network/OrvexPeer.hpp"

namespace {

using orvex::network::OrvexPeer;

class CountingPeer : public OrvexPeer {
 public:
  void onMessage(std::vector<uint8_t> message) override {
    ++messages;
    bytes += static_cast<int64_t>(message.size());
  }
  int64_t messages = 0;
  int64_t bytes = 0;
};

// Appends one frame of `n` bytes as the peer's sender writes it.
void frame(std::vector<uint8_t>& out, uint32_t n, uint8_t fill) {
  if (n < OrvexPeer::kLongFrame) {
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
  } else {
    out.insert(out.end(), {0xFF, 0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                           static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)});
  }
  out.insert(out.end(), n, fill);
}

void BM_PeerStreamReassembly(benchmark::State& state) {
  constexpr size_t kStream = size_t(16) << 20;
  std::vector<uint8_t> stream;
  stream.reserve(kStream + (200 << 10));
  int64_t frames = 0;
  int64_t payload = 0;
  uint32_t random = 2024;
  while (stream.size() < kStream) {
    random = random * 1103515245u + 12345u;
    const uint32_t n = frames % 16 == 15 ? 96u << 10 : 40 + (random >> 8) % 2000;
    frame(stream, n, static_cast<uint8_t>(frames));
    ++frames;
    payload += n;
  }
  CountingPeer peer;
  double seconds = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    peer.messages = peer.bytes = 0;
    const double t0 = bench::threadSeconds();
    for (size_t at = 0; at < stream.size(); at += 4096) {
      const size_t n = std::min<size_t>(4096, stream.size() - at);
      peer.readReliable(std::span<const uint8_t>(stream.data() + at, n), static_cast<int>(n));
    }
    seconds += bench::threadSeconds() - t0;
    ++runs;
    benchmark::DoNotOptimize(peer.bytes);
  }
  bench::require(state, peer.messages == frames && peer.bytes == payload, "not every frame was handed up whole");
  const double mb = static_cast<double>(stream.size()) * static_cast<double>(runs) / 1e6;
  state.counters["MB_per_s"] = seconds > 0 ? mb / seconds : 0;
}
BENCHMARK(BM_PeerStreamReassembly)->Unit(benchmark::kMillisecond);

}  // namespace
