// The sequenced channels of the network transport through an in-process
// socket pair on the stepped network clock.
//
// BM_Channels500NewestStates: one 0.1 s update of a peer pair with 500
// channels of 40-byte newest-state messages: the sender writes all 500 and
// packs them, the receiver reads them and sends its acknowledgements, the
// sender reads those (goals: at most 0.3 ms per peer, the counter
// "per_peer_ms", and no allocation once warm, "allocations_per_update").
//
// BM_Channels10000MixedDatagrams: a fresh channel set reads 10,000 recorded
// datagrams of a busy session: packed small messages with their
// acknowledgements, fragments of 1,200- and 3,000-byte messages, lone
// acknowledgements and unsequenced datagrams (goal: at most 20 ms, the
// counter "read_ms").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "AllocationCount.hpp"
#include "Require.hpp"
#include "ThreadClock.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvex/network/OrvexChannels.hpp"
#include "support/MemorySocketPair.hpp"

namespace {

using orvex::network::NetworkClock;
using orvex::network::OrvexChannels;

// Every datagram waiting at `end`, read into `set`.
int64_t readAll(support::MemorySocketPair::End& end, OrvexChannels& set, const OrvexChannels::Handler& handler) {
  static thread_local uint8_t buffer[4096];
  int64_t n = 0;
  while (int len = end.readUnreliable(buffer)) {
    set.read(std::span<const uint8_t>(buffer, static_cast<size_t>(len)), len, handler);
    ++n;
  }
  return n;
}

void BM_Channels500NewestStates(benchmark::State& state) {
  constexpr int kChannels = 500;
  NetworkClock::Stepped clock;
  support::MemorySocketPair pair;
  OrvexChannels sender, receiver;
  int64_t handedUp = 0;
  const OrvexChannels::Handler count = [&handedUp](std::span<const uint8_t>, int32_t, int32_t, int32_t) { ++handedUp; };
  const OrvexChannels::Handler none;
  std::vector<uint8_t> message(40);
  uint32_t stamp = 0;
  auto update = [&] {
    clock.advance(0.1);
    ++stamp;
    for (int c = 0; c < kChannels; ++c) {
      message[0] = static_cast<uint8_t>(stamp);
      message[1] = static_cast<uint8_t>(c);
      sender.write(pair.a, message, c);
    }
    sender.update(pair.a);
    readAll(pair.b, receiver, count);
    receiver.update(pair.b);
    readAll(pair.a, sender, none);
  };
  for (int i = 0; i < 20; ++i) update();  // pools, maps and socket buffers reach their size
  bench::require(state, handedUp == 20 * kChannels, "not every message was handed up");
  handedUp = 0;
  const int64_t before = bench::allocationCount();
  double seconds = 0;
  int64_t updates = 0;
  for (auto _ : state) {
    const double t0 = bench::threadSeconds();
    update();
    seconds += bench::threadSeconds() - t0;
    ++updates;
  }
  const int64_t allocations = bench::allocationCount() - before;
  bench::require(state, handedUp == updates * kChannels, "not every message was handed up");
  bench::require(state, sender.active_channels.empty() && receiver.active_channels.empty(),
                 "channels were left unacknowledged");
  const double n = updates > 0 ? static_cast<double>(updates) : 1;
  state.counters["per_peer_ms"] = seconds * 1e3 / n / 2;
  state.counters["allocations_per_update"] = static_cast<double>(allocations) / n;
  bench::require(state, allocations == 0, "a warm update allocated");
}
BENCHMARK(BM_Channels500NewestStates)->Unit(benchmark::kMicrosecond);

// 10,000 datagrams that one side of a busy pair sent.
std::vector<std::vector<uint8_t>> recordSession(int64_t& handedUp) {
  NetworkClock::Stepped clock;
  support::MemorySocketPair pair;
  OrvexChannels s, r;
  std::vector<std::vector<uint8_t>> out;
  handedUp = 0;
  const OrvexChannels::Handler count = [&handedUp](std::span<const uint8_t>, int32_t, int32_t, int32_t) { ++handedUp; };
  uint32_t random = 12345;
  auto next = [&random] {
    random = random * 1103515245u + 12345u;
    return random >> 8;
  };
  std::vector<uint8_t> small(40), medium(1200), large(3000), lone(60);
  uint8_t buffer[4096];
  for (int round = 0; out.size() < 10000; ++round) {
    clock.advance(0.1);
    for (int i = 0; i < 60; ++i) {
      small[0] = static_cast<uint8_t>(round);
      s.write(pair.a, small, static_cast<int32_t>(next() % 500));
    }
    if (round % 5 == 0) {
      medium[0] = large[0] = static_cast<uint8_t>(round);
      s.write(pair.a, medium, 600);
      s.write(pair.a, large, 601);
    }
    for (int i = 0; i < 30; ++i) r.write(pair.b, small, static_cast<int32_t>(next() % 500));
    s.write(pair.a, lone, -1);
    s.write(pair.a, lone, -1);
    s.update(pair.a);
    while (int n = pair.b.readUnreliable(buffer)) {
      out.emplace_back(buffer, buffer + n);
      r.read(out.back(), n, count);
    }
    r.update(pair.b);
    readAll(pair.a, s, OrvexChannels::Handler());
  }
  out.resize(10000);
  return out;
}

void BM_Channels10000MixedDatagrams(benchmark::State& state) {
  int64_t unused = 0;
  const std::vector<std::vector<uint8_t>> datagrams = recordSession(unused);
  int64_t handedUp = 0, firstPass = -1;
  const OrvexChannels::Handler count = [&handedUp](std::span<const uint8_t>, int32_t, int32_t, int32_t) { ++handedUp; };
  double seconds = 0;
  int64_t runs = 0;
  bool same = true;
  for (auto _ : state) {
    OrvexChannels reader;
    handedUp = 0;
    const double t0 = bench::threadSeconds();
    for (const std::vector<uint8_t>& d : datagrams) reader.read(d, static_cast<int32_t>(d.size()), count);
    seconds += bench::threadSeconds() - t0;
    if (firstPass < 0) firstPass = handedUp;
    same = same && handedUp == firstPass && reader.dropped == 0;
    ++runs;
  }
  bench::require(state, firstPass > 10000, "the datagrams handed up too little");
  bench::require(state, same, "runs handed up different messages or dropped some");
  state.counters["read_ms"] = runs > 0 ? seconds * 1e3 / static_cast<double>(runs) : 0;
  state.counters["handed_up"] = static_cast<double>(firstPass);
}
BENCHMARK(BM_Channels10000MixedDatagrams)->Unit(benchmark::kMillisecond);

}  // namespace
