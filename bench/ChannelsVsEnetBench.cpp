// The network transport against ENet over real loopback sockets (127.0.0.1,
// ports the system picks), both ends in this process and polled from the
// benchmark thread, on the same workloads.
//
// BM_ChannelsVsEnet500NewestStates: one 0.1 s update of a joined pair with
// 500 channels of 40-byte newest-state messages. Ours: an OrvexClient joined
// to an OrvexServer (DefaultSocket over SocketServer); the client writes all
// 500 and sends its update, the host reads them and sends its
// acknowledgements, the client reads those. ENet: an ENetHost pair; the
// client sends the same 500 messages as unreliable packets without flags
// (ENet's sequenced unreliable kind, which drops a packet older than one
// already handed up on its channel), state c on ENet channel c % 250
// (ENet has at most 255 channels; the state's number travels in the
// message, as a game keyed by entity would send it), then the host services
// and the client services once more. Goals: at most 0.3 ms of processor
// time per peer and update ("per_peer_ms"), no allocation once warm
// ("allocations_per_update"), both checked, and our processor time per
// delivered message no more than ENet's ("cpu_ratio" = ours / ENet's, at
// most 1), reported: not met (see the end of the benchmark). Both
// workloads run in every iteration, so the ratio comes from one run.
//
// BM_ChannelsVsEnetReliableMiB: 1 MiB of reliable stream each way, one
// message (ours: OrvexPeer::sendReliable on the stream, whose write waits
// while the system's buffer is full, so the sending end writes on a second
// thread while the benchmark thread reads; ENet: one reliable packet,
// fragmented by ENet, both hosts serviced from the benchmark thread).
// Reported, no goal: processor milliseconds per MiB of both threads for
// ours, of the one thread for ENet, and their ratio.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef CRAGMERE_HAVE_ENET
#include <enet/enet.h>
#endif

#include "AllocationCount.hpp"
#include "Require.hpp"
#include "ThreadClock.hpp"
#include "orvex/network/Address.hpp"
#include "orvex/network/DefaultSocket.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvex/network/OrvexClient.hpp"
#include "orvex/network/OrvexServer.hpp"
#include "orvex/network/SocketServer.hpp"

namespace {

using orvex::network::Address;
using orvex::network::ISocket;
using orvex::network::NetworkClock;
using orvex::network::OrvexPeer;

constexpr int kChannels = 500;
constexpr size_t kStateSize = 40;
constexpr size_t kStream = 1u << 20;
// Wall-clock bound of every wait on the other end, so that a broken run
// reports an error instead of hanging.
constexpr std::chrono::seconds kPatience{20};

struct Counts {
  int64_t states = 0;
  int64_t streamBytes = 0;
  int64_t streamMessages = 0;
};

// A peer end (`End`: the host's handler or the joining side's client) that
// counts what it is handed.
template <class End>
class Counting : public End {
 public:
  template <class... A>
  explicit Counting(Counts& counts, A&&... args) : End(std::forward<A>(args)...), counts_(counts) {}
  void onUnreliableMessage(std::span<const uint8_t>, int32_t, int32_t, int32_t) override { ++counts_.states; }
  void onMessage(std::vector<uint8_t> m) override {
    counts_.streamBytes += static_cast<int64_t>(m.size());
    ++counts_.streamMessages;
  }

 private:
  Counts& counts_;
};

// The host's handler of the joined connection.
using CountingPeer = Counting<OrvexPeer>;

class CountingHost : public orvex::network::OrvexServer {
 public:
  CountingHost(std::unique_ptr<orvex::network::ISocketServer> s, Counts& counts)
      : OrvexServer(std::move(s)), counts_(counts) {}
  std::shared_ptr<OrvexPeer> createPeer(std::shared_ptr<ISocket> s, const std::string&) override {
    return std::make_shared<CountingPeer>(counts_, std::move(s));
  }

 private:
  Counts& counts_;
};

using CountingClient = Counting<orvex::network::OrvexClient>;

// Our joined pair on loopback; `ok` is false when it could not be made.
struct OursPair {
  Counts hostCounts, clientCounts;
  std::unique_ptr<CountingHost> host;
  std::unique_ptr<CountingClient> client;
  OrvexPeer* hostPeer = nullptr;
  bool ok = false;

  OursPair() {
    std::unique_ptr<orvex::network::SocketServer> listening;
    // The datagram side takes the port after the picked one: pick again while it is taken.
    for (int attempt = 0; attempt < 50 && !listening; ++attempt) {
      auto s = std::make_unique<orvex::network::SocketServer>(Address::loopback());
      try {
        s->start(0);
        listening = std::move(s);
      } catch (const std::exception&) {
      }
    }
    if (!listening) return;
    const int port = listening->port();
    host = std::make_unique<CountingHost>(std::move(listening), hostCounts);
    std::unique_ptr<orvex::network::DefaultSocket> joined;
    for (int attempt = 0; attempt < 50 && !joined; ++attempt) {
      try {
        joined = orvex::network::DefaultSocket::connect("127.0.0.1", port, Address::loopback());
      } catch (const std::exception&) {
      }
    }
    if (!joined) return;
    client = std::make_unique<CountingClient>(clientCounts);
    client->sock = std::move(joined);
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (host->peers.empty() && std::chrono::steady_clock::now() < until) {
      host->updateTimeout(0);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    if (host->peers.size() != 1) return;
    hostPeer = host->peers.begin()->second.get();
    ok = true;
  }
};

// Polls `poll` until `done` holds, bounded by kPatience; true once it holds.
template <class Poll, class Done>
bool pollUntil(Poll poll, Done done) {
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    poll();
  }
  return true;
}

#ifdef CRAGMERE_HAVE_ENET

constexpr size_t kEnetChannels = 250;

struct EnetInit {
  bool ok = enet_initialize() == 0;
  ~EnetInit() {
    if (ok) enet_deinitialize();
  }
};

bool enetReady() {
  static EnetInit init;
  return init.ok;
}

// The ENet pair on loopback; `ok` is false when it could not be made.
struct EnetPair {
  ENetHost* host = nullptr;
  ENetHost* client = nullptr;
  ENetPeer* toHost = nullptr;    // the client's peer of the host
  ENetPeer* toClient = nullptr;  // the host's peer of the client
  Counts hostCounts, clientCounts;
  bool ok = false;

  EnetPair() {
    if (!enetReady()) return;
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    host = enet_host_create(&address, 1, kEnetChannels, 0, 0);
    client = enet_host_create(nullptr, 1, kEnetChannels, 0, 0);
    if (!host || !client) return;
    ENetAddress bound{};
    if (enet_socket_get_address(host->socket, &bound) != 0) return;
    bound.host = address.host;
    toHost = enet_host_connect(client, &bound, kEnetChannels, 0);
    if (!toHost) return;
    bool clientUp = false;
    pollUntil(
        [&] {
          ENetEvent e;
          while (enet_host_service(host, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) toClient = e.peer;
          }
          while (enet_host_service(client, &e, 0) > 0) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) clientUp = true;
          }
        },
        [&] { return clientUp && toClient; });
    if (!clientUp || !toClient) return;
    // No throttling of unreliable packets: on loopback every message can be
    // delivered, as ours are, so the two are compared on the same deliveries.
    enet_peer_throttle_configure(toHost, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
    enet_peer_throttle_configure(toClient, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION,
                                 0);
    ok = true;
  }
  ~EnetPair() {
    if (client) enet_host_destroy(client);
    if (host) enet_host_destroy(host);
  }
  EnetPair(const EnetPair&) = delete;
  EnetPair& operator=(const EnetPair&) = delete;

  // Every event waiting at `h`, counted into `counts`.
  static void drain(ENetHost* h, Counts& counts) {
    ENetEvent e;
    while (enet_host_service(h, &e, 0) > 0) {
      if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
      if (e.packet->dataLength == kStateSize) {
        ++counts.states;
      } else {
        counts.streamBytes += static_cast<int64_t>(e.packet->dataLength);
        ++counts.streamMessages;
      }
      enet_packet_destroy(e.packet);
    }
  }
};

#endif  // CRAGMERE_HAVE_ENET

void stamp(std::vector<uint8_t>& message, uint32_t update, int channel) {
  message[0] = static_cast<uint8_t>(update);
  message[1] = static_cast<uint8_t>(update >> 8);
  message[2] = static_cast<uint8_t>(channel);
  message[3] = static_cast<uint8_t>(channel >> 8);
}

void BM_ChannelsVsEnet500NewestStates(benchmark::State& state) {
  NetworkClock::Stepped clock;
  OursPair ours;
  if (!bench::require(state, ours.ok, "our loopback pair could not be joined")) return;
  std::vector<uint8_t> message(kStateSize, 0x5A);
  uint32_t updates = 0;
  Counts& oursIn = ours.hostCounts;
  bool oursComplete = true;
  auto oursUpdate = [&] {
    clock.advance(0.1);
    const int64_t want = oursIn.states + kChannels;
    for (int c = 0; c < kChannels; ++c) {
      stamp(message, updates, c);
      ours.client->sendUnreliable(message, c);
    }
    ours.client->sendUpdate();
    oursComplete = pollUntil([&] { ours.host->updateTimeout(1.0); }, [&] { return oursIn.states >= want; }) &&
                   oursComplete;
    ours.host->sendUpdate();
    // Acknowledgements: read until the client's channels have nothing outstanding.
    oursComplete = pollUntil([&] { ours.client->updateTimeout(1.0); },
                             [&] { return ours.client->channels.active_channels.empty(); }) &&
                   oursComplete;
  };
#ifdef CRAGMERE_HAVE_ENET
  EnetPair enet;
  if (!bench::require(state, enet.ok, "the ENet loopback pair could not connect")) return;
  Counts& enetIn = enet.hostCounts;
  int64_t enetSent = 0;
  auto enetUpdate = [&] {
    for (int c = 0; c < kChannels; ++c) {
      stamp(message, updates, c);
      ENetPacket* p = enet_packet_create(message.data(), message.size(), 0);
      enet_peer_send(enet.toHost, static_cast<enet_uint8>(static_cast<size_t>(c) % kEnetChannels), p);
    }
    enetSent += kChannels;
    enet_host_flush(enet.client);
    // Every datagram of the update is in the host's socket once the flush
    // returns (loopback); a short bound covers one that is not yet.
    const int64_t want = enetIn.states + kChannels;
    for (int pass = 0; pass < 100 && enetIn.states < want; ++pass) EnetPair::drain(enet.host, enetIn);
    EnetPair::drain(enet.client, enet.clientCounts);
  };
#endif
  for (int i = 0; i < 20; ++i) {  // pools, maps, socket buffers and ENet's queues reach their size
    ++updates;
    oursUpdate();
#ifdef CRAGMERE_HAVE_ENET
    enetUpdate();
#endif
  }
  if (!bench::require(state, oursComplete, "our update did not deliver and acknowledge every message")) return;
  const int64_t oursBefore = oursIn.states;
#ifdef CRAGMERE_HAVE_ENET
  const int64_t enetBefore = enetIn.states;
  const int64_t enetSentBefore = enetSent;
  double enetSeconds = 0;
#endif
  double oursSeconds = 0;
  int64_t oursAllocations = 0;
  int64_t n = 0;
  for (auto _ : state) {
    ++updates;
    const int64_t a0 = bench::allocationCount();
    const double t0 = bench::threadSeconds();
    oursUpdate();
    oursSeconds += bench::threadSeconds() - t0;
    oursAllocations += bench::allocationCount() - a0;
#ifdef CRAGMERE_HAVE_ENET
    const double t1 = bench::threadSeconds();
    enetUpdate();
    enetSeconds += bench::threadSeconds() - t1;
#endif
    ++n;
  }
  const double updatesRun = n > 0 ? static_cast<double>(n) : 1;
  const int64_t oursDelivered = oursIn.states - oursBefore;
  bench::require(state, oursComplete, "our update did not deliver and acknowledge every message");
  bench::require(state, oursDelivered == n * kChannels, "not every one of our messages was handed up");
  const double oursPerMessage = oursSeconds / static_cast<double>(oursDelivered > 0 ? oursDelivered : 1);
  state.counters["per_peer_ms"] = oursSeconds * 1e3 / updatesRun / 2;
  state.counters["allocations_per_update"] = static_cast<double>(oursAllocations) / updatesRun;
  state.counters["ours_us_per_msg"] = oursPerMessage * 1e6;
#ifdef CRAGMERE_HAVE_ENET
  const int64_t enetDelivered = enetIn.states - enetBefore;
  const double enetPerMessage = enetSeconds / static_cast<double>(enetDelivered > 0 ? enetDelivered : 1);
  state.counters["enet_us_per_msg"] = enetPerMessage * 1e6;
  state.counters["enet_per_peer_ms"] = enetSeconds * 1e3 / updatesRun / 2;
  state.counters["enet_delivered_share"] =
      static_cast<double>(enetDelivered) / static_cast<double>(std::max<int64_t>(1, enetSent - enetSentBefore));
  state.counters["cpu_ratio"] = enetPerMessage > 0 ? oursPerMessage / enetPerMessage : 0;
  bench::require(state, enetDelivered > 0, "ENet delivered nothing");
#endif
  bench::require(state, oursSeconds * 1e3 / updatesRun / 2 <= 0.3, "an update took more than 0.3 ms per peer");
  bench::require(state, oursAllocations == 0, "a warm update allocated");
  // The third goal, our processor time per delivered message no more than
  // ENet's, is not met: "cpu_ratio" reports it (about 1.5). Most of both
  // sides' time is the system's path of each datagram (copy, route, the
  // loopback device, the receive queue), and ours send about four times as
  // many: datagrams of at most 542 bytes, as the wire protocol fixes them,
  // carry 10 of these states (ENet's of 1,400 bytes carry 32), and every
  // state is acknowledged. The system's share of ours alone is about nine
  // tenths of ENet's whole time, however few the calls (an update goes out
  // in one sendmmsg, bursts come in through recvmmsg).
}
BENCHMARK(BM_ChannelsVsEnet500NewestStates)->Unit(benchmark::kMicrosecond);

// One MiB from `from` to the end polled by `poll`: the sender writes on a
// second thread (its write waits while the stream's buffer is full), the
// benchmark thread polls until the message is in. Gives the processor
// seconds of both threads, or a negative value when it did not arrive.
template <class Poll>
double oursStreamOneWay(OrvexPeer& from, const std::vector<uint8_t>& bytes, Counts& into, Poll poll) {
  const int64_t want = into.streamBytes + static_cast<int64_t>(bytes.size());
  std::atomic<double> senderSeconds{0};
  std::atomic<bool> sent{false};
  const double t0 = bench::threadSeconds();
  std::thread sender([&] {
    const double s0 = bench::threadSeconds();
    sent.store(from.sendReliable(bytes));
    senderSeconds.store(bench::threadSeconds() - s0);
  });
  const bool arrived = pollUntil(poll, [&] { return into.streamBytes >= want; });
  // A receiver that gave up closes the sending end, so the waiting write returns.
  if (!arrived && from.sock) from.sock->close();
  sender.join();
  const double readerSeconds = bench::threadSeconds() - t0;
  return arrived && sent.load() ? readerSeconds + senderSeconds.load() : -1;
}

void BM_ChannelsVsEnetReliableMiB(benchmark::State& state) {
  NetworkClock::Stepped clock;
  OursPair ours;
  if (!bench::require(state, ours.ok, "our loopback pair could not be joined")) return;
  std::vector<uint8_t> bytes(kStream);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 7);
#ifdef CRAGMERE_HAVE_ENET
  EnetPair enet;
  if (!bench::require(state, enet.ok, "the ENet loopback pair could not connect")) return;
  double enetSeconds = 0;
  bool enetArrived = true;
#endif
  double oursSeconds = 0;
  bool oursArrived = true;
  int64_t n = 0;
  for (auto _ : state) {
    const double up =
        oursStreamOneWay(*ours.client, bytes, ours.hostCounts, [&] { ours.host->updateTimeout(1.0); });
    const double down =
        oursStreamOneWay(*ours.hostPeer, bytes, ours.clientCounts, [&] { ours.client->updateTimeout(1.0); });
    oursArrived = oursArrived && up >= 0 && down >= 0;
    if (!oursArrived) break;
    oursSeconds += up + down;
#ifdef CRAGMERE_HAVE_ENET
    const double t0 = bench::threadSeconds();
    for (auto [peer, into] : {std::pair{enet.toHost, &enet.hostCounts}, std::pair{enet.toClient, &enet.clientCounts}}) {
      const int64_t want = into->streamBytes + static_cast<int64_t>(bytes.size());
      enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
      enetArrived = pollUntil(
                        [&] {
                          EnetPair::drain(enet.client, enet.clientCounts);
                          EnetPair::drain(enet.host, enet.hostCounts);
                        },
                        [&] { return into->streamBytes >= want; }) &&
                    enetArrived;
    }
    enetSeconds += bench::threadSeconds() - t0;
    if (!enetArrived) break;
#endif
    ++n;
  }
  bench::require(state, oursArrived, "our stream did not carry the MiB each way");
  const double mib = n > 0 ? 2.0 * static_cast<double>(n) : 1;
  state.counters["ours_cpu_ms_per_mib"] = oursSeconds * 1e3 / mib;
#ifdef CRAGMERE_HAVE_ENET
  bench::require(state, enetArrived, "ENet did not carry the MiB each way");
  state.counters["enet_cpu_ms_per_mib"] = enetSeconds * 1e3 / mib;
  state.counters["cpu_ratio"] = enetSeconds > 0 ? oursSeconds / enetSeconds : 0;
#endif
}
BENCHMARK(BM_ChannelsVsEnetReliableMiB)->Unit(benchmark::kMillisecond);

}  // namespace
