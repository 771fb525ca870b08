// A host end and a joining end, each on its own thread, over the real
// loopback sockets with a seeded lossy, reordering decorator on the datagram
// side of both (a fifth of the datagrams lost, the rest shuffled), on a
// stepped network clock that the test thread moves: the newest message of
// every sequenced channel arrives, never one older than a message already
// handed up, the channel sets do not pile up active channels, and every
// reliable message (long frames of several MB among them) arrives once, in
// order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "orvex/network/DefaultSocket.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvex/network/OrvexClient.hpp"
#include "orvex/network/OrvexServer.hpp"
#include "orvex/network/SocketServer.hpp"
#include "orvex/network/TransportLoopback.hpp"
#include "support/LossySocket.hpp"

namespace {

using orvex::network::Address;
using orvex::network::ISocket;
using orvex::network::NetworkClock;
using orvex::network::OrvexPeer;
using Bytes = std::vector<uint8_t>;

constexpr int kChannels = 24;
constexpr int kRounds = 150;
constexpr int kClientReliable = 40;
constexpr int kServerReliable = 100;

// Sequenced message of channel c, round r: the round, the channel, then a
// pattern; every fourth channel long enough to travel in fragments.
Bytes sequenced(int c, int r) {
  const size_t size = c % 4 == 0 ? 700 + static_cast<size_t>(c) * 150 : 6 + static_cast<size_t>(c);
  Bytes b(size);
  for (int i = 0; i < 4; ++i) b[static_cast<size_t>(i)] = static_cast<uint8_t>(r >> (8 * i));
  b[4] = static_cast<uint8_t>(c);
  for (size_t j = 5; j < size; ++j) b[j] = static_cast<uint8_t>(c + r + j);
  return b;
}

// Reliable message i of a side: its index, then a pattern. The joining side
// sends frames around the long-frame escape and one of 3 MB, the size of a
// large compressed area record; the host small ones, so that neither stream
// fills while its reader is itself stuck in a long write.
size_t reliableSize(bool fromClient, int i) {
  if (!fromClient) return 4 + static_cast<size_t>(i) * 5;
  static const size_t sizes[] = {4, 300, 65534, 65535, 65536, 70000, 1u << 20, 5000};
  if (i == 7) return 3u << 20;
  return sizes[i % 8];
}
Bytes reliable(bool fromClient, int i) {
  Bytes b(reliableSize(fromClient, i));
  for (int k = 0; k < 4; ++k) b[static_cast<size_t>(k)] = static_cast<uint8_t>(i >> (8 * k));
  for (size_t j = 4; j < b.size(); ++j) b[j] = static_cast<uint8_t>(i * 131 + j * 7);
  return b;
}
int stampOf(std::span<const uint8_t> b) {
  int v = 0;
  for (int k = 0; k < 4; ++k) v |= b[static_cast<size_t>(k)] << (8 * k);
  return v;
}

// What one end received from the other, checked as it arrives.
struct Receiver {
  bool fromClient;  // whose messages these are
  int reliableExpected;
  int nextReliable = 0;
  int reliableWrong = 0;  // out of order, repeated or corrupt
  std::vector<int> newest = std::vector<int>(kChannels, -1);
  int sequencedWrong = 0;  // older than one already seen, or corrupt
  std::atomic<bool> complete{false};

  void message(const std::vector<uint8_t>& m) {
    if (m.size() < 4 || stampOf(m) != nextReliable || m != reliable(fromClient, nextReliable)) {
      ++reliableWrong;
    }
    ++nextReliable;
    check();
  }
  void datagram(std::span<const uint8_t> bytes, int32_t pos, int32_t len, int32_t channel) {
    const auto m = bytes.subspan(static_cast<size_t>(pos), static_cast<size_t>(len));
    if (channel < 0 || channel >= kChannels || len < 5) {
      ++sequencedWrong;
      return;
    }
    const int r = stampOf(m);
    const Bytes want = sequenced(channel, r);
    if (r <= newest[static_cast<size_t>(channel)] || !std::equal(m.begin(), m.end(), want.begin(), want.end())) {
      ++sequencedWrong;
      return;
    }
    newest[static_cast<size_t>(channel)] = r;
    check();
  }
  void check() {
    bool all = nextReliable == reliableExpected;
    for (int r : newest) all = all && r == kRounds - 1;
    if (all) complete.store(true, std::memory_order_release);
  }
};

// The host's handler of the one connection: its datagrams go out through
// the lossy decorator over the accepted socket.
class HostPeer : public OrvexPeer {
 public:
  HostPeer(std::shared_ptr<ISocket> accepted, uint32_t seed) : inner(std::move(accepted)) {
    lossy = std::make_shared<support::LossySocket>(*inner, seed, 20, 6);
    sock = lossy;
  }
  void onMessage(std::vector<uint8_t> m) override { received.message(m); }
  void onUnreliableMessage(std::span<const uint8_t> b, int32_t pos, int32_t len, int32_t channel) override {
    received.datagram(b, pos, len, channel);
  }
  std::shared_ptr<ISocket> inner;
  std::shared_ptr<support::LossySocket> lossy;
  Receiver received{true, kClientReliable};
};

class Host : public orvex::network::OrvexServer {
 public:
  using OrvexServer::OrvexServer;
  std::shared_ptr<OrvexPeer> createPeer(std::shared_ptr<ISocket> s, const std::string&) override {
    return std::make_shared<HostPeer>(std::move(s), 7);
  }
};

class Joiner : public orvex::network::OrvexClient {
 public:
  using OrvexClient::OrvexClient;
  void onMessage(std::vector<uint8_t> m) override { received.message(m); }
  void onUnreliableMessage(std::span<const uint8_t> b, int32_t pos, int32_t len, int32_t channel) override {
    received.datagram(b, pos, len, channel);
  }
  Receiver received{false, kServerReliable};
};

// One side's writing: a round of every channel per turn, and the reliable
// messages one per turn.
void writeTurn(OrvexPeer& peer, bool fromClient, int turn, int reliableCount, int& failures) {
  if (turn < kRounds) {
    for (int c = 0; c < kChannels; ++c) {
      if (!peer.sendUnreliable(sequenced(c, turn), c)) ++failures;
    }
  }
  if (turn < reliableCount && !peer.sendReliable(reliable(fromClient, turn))) ++failures;
}

TEST(OrvexEndsLossyThreadsTest, NewestStatesAndEveryReliableMessageCrossTwoThreadsOverLoopback) {
  NetworkClock::Stepped clock;
  std::unique_ptr<orvex::network::SocketServer> listening = testnet::startedServer();
  ASSERT_TRUE(listening);
  orvex::network::SocketServer* socketServer = listening.get();
  Host host(std::move(listening));

  // The joining socket (its stream port chosen so that the next is free for its datagrams).
  std::unique_ptr<orvex::network::DefaultSocket> joined =
      orvex::network::DefaultSocket::connect("127.0.0.1", socketServer->port(), Address::loopback());
  ASSERT_TRUE(joined);
  const std::string key = orvex::network::SocketServer::key(Address::loopback(), joined->localPort());
  support::LossySocket joinerLossy(*joined, 11, 20, 6);
  Joiner joiner(std::shared_ptr<ISocket>(&joinerLossy, [](auto*) {}));

  std::atomic<bool> stop{false};
  std::atomic<bool> hostAccepted{false};
  int hostFailures = 0, joinerFailures = 0;
  size_t hostLargestActive = 0, joinerLargestActive = 0;
  HostPeer* hostPeer = nullptr;

  std::thread hostThread([&] {
    int turn = 0;
    for (int i = 0; i < 400000 && !stop.load(std::memory_order_acquire); ++i) {
      host.updateTimeout(0.05);
      auto it = host.peers.find(key);
      if (!hostPeer && it != host.peers.end()) {
        hostPeer = static_cast<HostPeer*>(it->second.get());
        hostAccepted.store(true, std::memory_order_release);
      }
      if (hostPeer) {
        writeTurn(*hostPeer, false, turn++, kServerReliable, hostFailures);
        hostLargestActive = std::max(hostLargestActive, hostPeer->channels.active_channels.size());
      }
      host.sendUpdate();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  std::thread joinerThread([&] {
    int turn = 0;
    for (int i = 0; i < 400000 && !stop.load(std::memory_order_acquire); ++i) {
      joiner.updateTimeout(0.05);
      writeTurn(joiner, true, turn++, kClientReliable, joinerFailures);
      joiner.sendUpdate();
      joinerLargestActive = std::max(joinerLargestActive, joiner.channels.active_channels.size());
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });

  // The test thread moves the clock, so resends come due, until both ends
  // have everything, within a bounded count of steps.
  bool done = false;
  for (int step = 0; step < 20000 && !done; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    clock.advance(0.01);
    done = hostAccepted.load(std::memory_order_acquire) && hostPeer->received.complete.load() &&
           joiner.received.complete.load();
  }
  stop.store(true, std::memory_order_release);
  hostThread.join();
  joinerThread.join();

  ASSERT_TRUE(hostPeer);
  for (const Receiver* r : {&hostPeer->received, &joiner.received}) {
    EXPECT_EQ(r->nextReliable, r->reliableExpected);
    EXPECT_EQ(r->reliableWrong, 0);
    EXPECT_EQ(r->sequencedWrong, 0);
    for (int c = 0; c < kChannels; ++c) EXPECT_EQ(r->newest[static_cast<size_t>(c)], kRounds - 1) << "channel " << c;
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(hostFailures, 0);
  EXPECT_EQ(joinerFailures, 0);
  // Each channel number has one state for both directions.
  EXPECT_LE(hostLargestActive, static_cast<size_t>(kChannels));
  EXPECT_LE(joinerLargestActive, static_cast<size_t>(kChannels));
  EXPECT_EQ(hostPeer->channels.active_channels.size() + hostPeer->channels.inactive_channels.size(),
            static_cast<size_t>(kChannels));
  // The wire really lost datagrams both ways.
  EXPECT_GT(hostPeer->lossy->dropped, 0);
  EXPECT_GT(joinerLossy.dropped, 0);
}

}  // namespace
