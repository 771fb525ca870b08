// The host's network thread and a joining end (an OrvexClient on the test's
// own thread) over real loopback sockets, each end's datagrams through a
// seeded decorator that drops a fifth of them and shuffles the rest, on a
// stepped network clock: both ways the newest message of every sequenced
// channel arrives and is executed, the channel sets do not pile up active
// channels, and every reliable event arrives once, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "mining/Player.hpp"
#include "mining/network/ClientHandler.hpp"
#include "mining/network/LoginKey.hpp"
#include "mining/network/LoginSecret.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/ServerThread.hpp"
#include "mining/network/support/HostFixture.hpp"
#include "mining/network/support/ProbeEvent.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "orvex/network/DefaultSocket.hpp"
#include "orvex/network/NetworkClock.hpp"
#include "orvex/network/OrvexClient.hpp"
#include "orvex/network/SocketServer.hpp"
#include "orvex/network/TransportLoopback.hpp"
#include "support/LossySocket.hpp"

namespace {

using mining::network::Server;
using mining::network::ServerThread;
using nettest::ProbeEvent;
using orvex::network::Address;
using orvex::network::ISocket;
using Bytes = std::vector<uint8_t>;

constexpr int kChannels = 6;
constexpr int kRounds = 60;
constexpr int kReliable = 30;
constexpr int32_t kReliableBase = 1000000;

int32_t valueOf(std::span<const uint8_t> body) {
  if (body.size() < 4) return -1;
  return static_cast<int32_t>(body[0] | body[1] << 8 | body[2] << 16 | static_cast<uint32_t>(body[3]) << 24);
}
Bytes probe(int32_t value, bool codeFirst) {
  Bytes b;
  if (codeFirst) b.push_back(250);
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(value >> (8 * i)));
  for (int i = 0; i < 4; ++i) b.push_back(0);
  return b;
}
int32_t channelOf(int k) { return 250 + 256 * (k + 1); }

struct Holder {
  std::shared_ptr<ISocket> keep;
};
// A lossy socket that owns the connection it decorates.
class OwningLossy : private Holder, public support::LossySocket {
 public:
  OwningLossy(std::shared_ptr<ISocket> s, uint32_t seed) : Holder{std::move(s)}, LossySocket(*keep, seed, 20, 6) {}
};

// The host's listening side on 127.0.0.1 whose accepted connections send
// their datagrams through the lossy decorator.
class LossyServer : public orvex::network::ISocketServer {
 public:
  LossyServer() : inner_(Address::loopback()) {}
  void start(int port) override {
    inner_.start(port);
    listening.store(inner_.port());
  }
  int readReliable(std::span<uint8_t> b) override { return inner_.readReliable(b); }
  int readUnreliable(std::span<uint8_t> b) override { return inner_.readUnreliable(b); }
  const std::optional<std::string>& lastReadAddress() override { return inner_.lastReadAddress(); }
  std::shared_ptr<ISocket> accept(const std::optional<std::string>& a) override {
    std::shared_ptr<ISocket> s = inner_.accept(a);
    return s ? std::make_shared<OwningLossy>(std::move(s), 7) : nullptr;
  }
  void close() override { inner_.close(); }
  std::atomic<int> listening{0};

 private:
  orvex::network::SocketServer inner_;
};

class Joiner : public orvex::network::OrvexClient {
 public:
  using OrvexClient::OrvexClient;
  void onMessage(std::vector<uint8_t> m) override {
    // The host's mod list: the name goes, signed over its nonce and identity.
    if (!named && key) {
      named = true;
      sendReliable(mining::network::LoginSecret::nameMessage(
          name, {}, key->publicKey(),
          key->sign(mining::network::LoginSecret::hostIdOf(m), mining::network::LoginSecret::nonceOf(m), name)));
    }
    // The handshake's messages come first and end with FF FF.
    if (!loggedIn) {
      // The world's end marker.
      loggedIn = m.size() >= 2 && m[0] == 0xFF && m[1] == 0xFF;
      return;
    }
    if (m.size() != 9 || m[0] != 250 || valueOf(std::span(m).subspan(1)) != kReliableBase + nextReliable)
      ++reliableWrong;
    ++nextReliable;
  }
  void onUnreliableMessage(std::span<const uint8_t> b, int32_t pos, int32_t len, int32_t channel) override {
    auto m = b.subspan(static_cast<size_t>(pos), static_cast<size_t>(len));
    if (channel == 0) {
      ++positions;
      return;
    }
    const int k = (channel >> 8) - 1;
    if ((channel & 0xFF) != 250 || k < 0 || k >= kChannels) {
      ++sequencedWrong;
      return;
    }
    const int32_t v = valueOf(m);
    if (v / 1000 != k || v % 1000 <= newest[static_cast<size_t>(k)]) {
      ++sequencedWrong;
      return;
    }
    newest[static_cast<size_t>(k)] = v % 1000;
  }
  bool complete() const {
    if (nextReliable != kReliable) return false;
    for (int r : newest)
      if (r != kRounds - 1) return false;
    return positions > 0;
  }
  bool loggedIn = false;
  // The key and name it logs in with, and whether the name went.
  std::shared_ptr<const mining::network::LoginKey> key;
  std::string name;
  bool named = false;
  int nextReliable = 0, reliableWrong = 0, sequencedWrong = 0, positions = 0;
  std::vector<int> newest = std::vector<int>(kChannels, -1);
};

class ServerLossyTest : public areatest::LocalGameFixture {
 protected:
  void SetUp() override {
    LocalGameFixture::SetUp();
    ProbeEvent::reset();
    old_ = ServerThread::makeSocketServer;
    ServerThread::makeSocketServer = [this] {
      auto s = std::make_unique<LossyServer>();
      lossy = s.get();
      return s;
    };
  }
  void TearDown() override {
    if (Server::instance) Server::instance->stop();
    Server::instance = nullptr;
    ServerThread::makeSocketServer = old_;
    ProbeEvent::reset();
    LocalGameFixture::TearDown();
  }
  LossyServer* lossy = nullptr;

 private:
  std::function<std::unique_ptr<orvex::network::ISocketServer>()> old_;
};

TEST_F(ServerLossyTest, NewestStatesAndEveryReliableEventCrossTheHostThreadAndAJoiningEnd) {
  orvex::network::NetworkClock::Stepped clock;
  Server::events = Server::fill({{250, "ProbeEvent"}});
  auto host = rt::make<Server>(rt::String("ann"), 0);
  mining::world::ObjectInfo::loadInfo(rt::make<mining::PlayerInfo>(
      rt::make<orvexfl::XmlPath>(areatest::xml("<player id='hero'/>"), rt::String(""))));
  auto hostPlayer = nettest::HostFixture::player();
  ASSERT_TRUE(host->start(hostPlayer));
  ASSERT_TRUE(testnet::waitFor([&] { return lossy->listening.load() != 0; }));

  std::unique_ptr<orvex::network::DefaultSocket> joined;
  for (int attempt = 0; attempt < 50 && !joined; ++attempt) {
    try {
      joined = orvex::network::DefaultSocket::connect("127.0.0.1", lossy->listening.load(), Address::loopback());
    } catch (const std::exception&) {
    }
  }
  ASSERT_TRUE(joined);
  support::LossySocket joinerLossy(*joined, 11, 20, 6);
  Joiner joiner(std::shared_ptr<ISocket>(&joinerLossy, [](auto*) {}));
  // bob returns: its record keeps the key its login signs with, which logs
  // it in without a prompt.
  auto bob = nettest::HostFixture::player();
  joiner.key = mining::network::LoginKey::generate();
  joiner.name = "bob";
  bob->__ban_data = mining::network::LoginKey::recordKey(joiner.key->publicKey());
  if (!app->remotePlayers) app->remotePlayers = rt::make<rt::DynStringMap>();
  app->remotePlayers->set(rt::String("bob"), rt::Dynamic(bob));
  ASSERT_TRUE(joiner.sendReliable(nettest::text("np")));
  bool installed = false;
  int hostTurn = 0, joinerTurn = 0;
  size_t joinerActive = 0;
  auto hostActive = std::make_shared<std::atomic<size_t>>(0);
  std::map<int, int> hostNewest;  // channel -> newest round executed
  std::vector<int32_t> hostReliable;
  auto hostDone = [&] {
    if (static_cast<int>(hostReliable.size()) != kReliable) return false;
    for (int k = 0; k < kChannels; ++k)
      if (hostNewest[k] != kRounds - 1) return false;
    return true;
  };
  size_t seen = 0;
  bool sequencedOrdered = true;
  for (int i = 0; i < 20000 && !(joiner.complete() && hostDone()); ++i) {
    clock.advance(0.01);
    // The joining end: its reads, its sends and its channel update.
    joiner.updateTimeout(0);
    if (installed && joinerTurn < std::max(kRounds, kReliable)) {
      if (joinerTurn < kRounds)
        for (int k = 0; k < kChannels; ++k) joiner.sendUnreliable(probe(k * 1000 + joinerTurn, false), channelOf(k));
      if (joinerTurn < kReliable) joiner.sendReliable(probe(kReliableBase + joinerTurn, true));
      ++joinerTurn;
    }
    joiner.sendUpdate();
    joinerActive = std::max(joinerActive, joiner.channels.active_channels.size());

    // The host's main thread: the posted work, then this turn's events.
    host->handle_frame();
    for (; seen < ProbeEvent::executed.size(); ++seen) {
      const int32_t v = ProbeEvent::executed[seen];
      if (v >= kReliableBase) {
        hostReliable.push_back(v);
      } else {
        const int k = v / 1000, r = v % 1000;
        if (r <= (hostNewest.count(k) ? hostNewest[k] : -1)) sequencedOrdered = false;
        hostNewest[k] = r;
      }
    }
    if (!installed && host->heldPlayer("bob")) installed = true;
    if (installed && hostTurn < std::max(kRounds, kReliable)) {
      for (int k = 0; hostTurn < kRounds && k < kChannels; ++k) {
        auto e = rt::make<ProbeEvent>(k * 1000 + hostTurn);
        e->route = channelOf(k);
        host->sendEvent(e);
      }
      if (hostTurn < kReliable) host->sendEvent(rt::make<ProbeEvent>(kReliableBase + hostTurn));
      ++hostTurn;
    }
    host->toThread([hostActive](ServerThread& t) {
      for (const auto& [key, peer] : t.peers)
        hostActive->store(std::max(hostActive->load(), peer->channels.active_channels.size()));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(joiner.complete()) << joiner.nextReliable << " reliable, positions " << joiner.positions;
  EXPECT_TRUE(hostDone()) << hostReliable.size() << " reliable";
  EXPECT_EQ(joiner.reliableWrong, 0);
  EXPECT_EQ(joiner.sequencedWrong, 0);
  EXPECT_TRUE(sequencedOrdered);
  for (int i = 0; i < static_cast<int>(hostReliable.size()); ++i) EXPECT_EQ(hostReliable[i], kReliableBase + i);
  // Each side's channel set holds at most its own channels and the
  // acknowledgements it owes.
  EXPECT_LE(joinerActive, static_cast<size_t>(2 * kChannels + 2));
  EXPECT_LE(hostActive->load(), static_cast<size_t>(2 * kChannels + 2));
  EXPECT_GT(joinerLossy.dropped, 0);
  EXPECT_TRUE(host->stop());
}

}  // namespace
