// The host's mixed listener: GOG players' packets read first and filed
// under "gogid:" keys, TCP players as the socket server serves them; and the
// whole road of a scripted two-user GOG session: the host's lobby, the guest
// finding and joining it, then frames and datagrams across the packet pipe
// while a TCP player on loopback is served beside.
#include "mining/network/gog/MultiServer.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gog/GoGNetwork.hpp"
#include "mining/network/gog/GalaxyPair.hpp"
#include "mining/network/gog/GoGSocket.hpp"
#include "orvex/network/DefaultSocket.hpp"
#include "orvex/network/OrvexPeer.hpp"
#include "orvex/network/OrvexServer.hpp"
#include "orvex/network/TransportLoopback.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/galaxy/IMatchmaking.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"

using gog::GoGNetwork;
using mining::network::gog::GoGSocket;
using mining::network::gog::MultiServer;
using orvex::network::Address;
using orvex::network::DefaultSocket;
using Bytes = std::vector<uint8_t>;

namespace {

std::unique_ptr<MultiServer> startedServer() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    auto s = std::make_unique<MultiServer>(Address::loopback());
    try {
      s->start(0);
      return s;
    } catch (const rt::Throw&) {
    }
  }
  ADD_FAILURE() << "no free pair of loopback ports";
  return nullptr;
}

std::unique_ptr<DefaultSocket> connectTo(int port) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    try {
      return DefaultSocket::connect("127.0.0.1", port, Address::loopback());
    } catch (const rt::Throw&) {
    }
  }
  ADD_FAILURE() << "could not join";
  return nullptr;
}

// A peer that keeps what it receives.
struct Keeper : orvex::network::OrvexPeer {
  using OrvexPeer::OrvexPeer;
  void onMessage(std::vector<uint8_t> m) override { messages.push_back(std::move(m)); }
  void onUnreliableMessage(std::span<const uint8_t> b, int32_t pos, int32_t len, int32_t channel) override {
    datagrams.emplace_back(b.begin() + pos, b.begin() + pos + len);
    channels.push_back(channel);
  }
  std::vector<Bytes> messages, datagrams;
  std::vector<int32_t> channels;
};

// The host's end: every connection gets a Keeper.
struct HostEnd : orvex::network::OrvexServer {
  using OrvexServer::OrvexServer;
  std::shared_ptr<orvex::network::OrvexPeer> createPeer(std::shared_ptr<orvex::network::ISocket> s,
                                                        const std::string& key) override {
    auto p = std::make_shared<Keeper>(std::move(s));
    made[key] = p;
    return p;
  }
  std::map<std::string, std::shared_ptr<Keeper>> made;
};

Bytes pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

class MultiServerTest : public goggtest::GalaxyPair {};

TEST_F(MultiServerTest, AcceptMakesASocketForAGogKeyAndOnlyForOne) {
  MultiServer s;
  auto sock = s.accept(std::string("gogid:555"));
  auto gogSock = std::dynamic_pointer_cast<GoGSocket>(sock);
  ASSERT_TRUE(gogSock);
  EXPECT_EQ(gogSock->user(), 555);
  EXPECT_TRUE(gogSock->isConnected());
  auto big = std::dynamic_pointer_cast<GoGSocket>(s.accept(std::string("gogid:18446744073709551615")));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->user(), -1);  // the whole unsigned range
  EXPECT_FALSE(s.accept(std::string("16777343:5000")));  // a TCP player's key
  EXPECT_FALSE(s.accept(std::string("gogid:")));
  EXPECT_FALSE(s.accept(std::string("gogid:12x")));
  EXPECT_EQ(MultiServer::key(-1), "gogid:18446744073709551615");
}

TEST_F(MultiServerTest, AReadThatTakesAMarkerFallsThroughAndTheNextDataIsFiledUnderTheGogKey) {
  inLobby();
  auto server = startedServer();
  ASSERT_TRUE(server);
  asGuest([&] {
    GoGSocket g(hostId);
    return g.sendReliable(Bytes{4, 5, 6}, 0, 3);
  });
  DefaultSocket::takeBytesDown();
  Bytes buf(64);
  EXPECT_EQ(server->readReliable(buf), 0);  // the marker, then nothing on TCP
  EXPECT_FALSE(server->lastReadAddress());
  EXPECT_EQ(server->readReliable(buf), 3);
  EXPECT_EQ(server->lastReadAddress(), std::optional<std::string>("gogid:555"));
  EXPECT_EQ(DefaultSocket::takeBytesDown(), 3);
  // Without the lobby the server is the plain socket server.
  asGuest([&] {
    GoGSocket g(hostId);
    return g.sendReliable(Bytes{7}, 0, 1);
  });
  GoGNetwork::state = -1;
  EXPECT_EQ(server->readReliable(buf), 0);
  EXPECT_EQ(host->service()->waiting(static_cast<uint64_t>(hostId), 0), 1u);
}

TEST_F(MultiServerTest, AScriptedTwoUserSessionLobbyThenPacketPipeThenFramesAcross) {
  // The host opens its lobby.
  GoGNetwork::init();
  ASSERT_TRUE(GoGNetwork::available());
  std::vector<std::string> members;
  GoGNetwork::dispatcher->addEventListener(rt::Atom("connect"), rt::nativeFunction([&](rt::Args a) {
    members.push_back(rt::arg(a, 0).as<orvexfl::events::ObjectEvent>()->data.toString().std());
    return rt::Dynamic();
  }, 1));
  GoGNetwork::startServer(true);
  platform::galaxy::Galaxy::processData();  // created, then entered
  ASSERT_EQ(GoGNetwork::state, 1);
  const int64_t lobby = GoGNetwork::gogLobby;
  ASSERT_NE(lobby, 0);
  EXPECT_EQ(host->richPresence().at("connect"), "-connect " + std::to_string(lobby));

  // The guest's game lists the public lobbies, finds it and joins; its owner is the host.
  const int64_t owner = asGuest([&] {
    auto& mm = platform::galaxy::Galaxy::matchmaking();
    mm.requestLobbyList(false);
    platform::galaxy::Galaxy::processData();
    EXPECT_EQ(static_cast<int64_t>(mm.getLobbyByIndex(0)), lobby);
    mm.joinLobby(static_cast<platform::galaxy::GalaxyId>(lobby));
    platform::galaxy::Galaxy::processData();
    return static_cast<int64_t>(mm.getLobbyOwner(static_cast<platform::galaxy::GalaxyId>(lobby)));
  });
  ASSERT_EQ(owner, hostId);
  platform::galaxy::Galaxy::processData();  // the host hears the new member
  EXPECT_EQ(members, std::vector<std::string>{"555"});

  // The host serves a TCP player on loopback and the GOG guest at once.
  auto server = startedServer();
  ASSERT_TRUE(server);
  const int port = server->port();
  HostEnd hostEnd(std::move(server));
  auto tcp = connectTo(port);
  ASSERT_TRUE(tcp);
  const std::string tcpKey = orvex::network::SocketServer::key(Address::loopback(), tcp->localPort());
  Keeper tcpPeer(std::shared_ptr<orvex::network::ISocket>(std::move(tcp)));
  auto guestSock = std::make_shared<GoGSocket>(owner);
  Keeper guestPeer(guestSock);

  const Bytes fromTcp = pattern(300, 1), fromGuest = pattern(2500, 2), toGuest = pattern(1500, 3);
  ASSERT_TRUE(tcpPeer.sendReliable(fromTcp));
  tcpPeer.flush();
  ASSERT_TRUE(asGuest([&] { return guestPeer.sendReliable(fromGuest); }));
  const std::string gogKey = "gogid:555";
  ASSERT_TRUE(testnet::waitFor([&] {
    hostEnd.updateTimeout(0);
    return hostEnd.made.count(gogKey) && hostEnd.made.count(tcpKey) && !hostEnd.made[tcpKey]->messages.empty() &&
           !hostEnd.made[gogKey]->messages.empty();
  }));
  EXPECT_EQ(hostEnd.peers.size(), 2u);
  EXPECT_EQ(hostEnd.made[gogKey]->messages, std::vector<Bytes>{fromGuest});
  EXPECT_EQ(hostEnd.made[tcpKey]->messages, std::vector<Bytes>{fromTcp});

  // Back to the guest: a frame on the reliable stream, then a datagram.
  auto& hostPeer = *hostEnd.made[gogKey];
  ASSERT_TRUE(hostPeer.sendReliable(toGuest));
  ASSERT_TRUE(hostPeer.sendUnreliable(Bytes{8, 8, 8}, -1));
  asGuest([&] {
    Bytes buf(4096);
    for (int i = 0; i < 10; ++i) {
      if (int n = guestSock->readReliable(buf)) guestPeer.readReliable(buf, n);
      if (int n = guestSock->readUnreliable(buf)) guestPeer.readUnreliable(buf, n);
    }
    return 0;
  });
  EXPECT_EQ(guestPeer.messages, std::vector<Bytes>{toGuest});
  ASSERT_EQ(guestPeer.datagrams.size(), 1u);
  EXPECT_EQ(guestPeer.datagrams[0], (Bytes{8, 8, 8}));
  EXPECT_EQ(guestPeer.channels, std::vector<int32_t>{-1});
  // And a datagram from the guest reaches the host's peer under its key.
  ASSERT_TRUE(asGuest([&] { return guestPeer.sendUnreliable(Bytes{6, 6}, -1); }));
  hostEnd.updateTimeout(0);
  ASSERT_EQ(hostPeer.datagrams.size(), 1u);
  EXPECT_EQ(hostPeer.datagrams[0], (Bytes{6, 6}));

  // The guest leaves the lobby: its socket on the host closes and its peer goes.
  asGuest([&] {
    platform::galaxy::Galaxy::matchmaking().leaveLobby(static_cast<platform::galaxy::GalaxyId>(lobby));
    return 0;
  });
  platform::galaxy::Galaxy::processData();
  EXPECT_FALSE(hostPeer.sock->isConnected());
  hostEnd.updateTimeout(0);
  EXPECT_EQ(hostEnd.peers.count(gogKey), 0u);
  EXPECT_EQ(hostEnd.peers.count(tcpKey), 1u);
  GoGNetwork::stopServer();
}

}  // namespace
