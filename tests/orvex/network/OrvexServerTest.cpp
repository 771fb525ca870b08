// The hosting side's end over a scripted socket server: the sweep of dead
// peers before anything else, one accept per call, reads handed to the peer
// of their key, refusals and replacements, and the update of every peer.
#include "orvex/network/OrvexServer.hpp"

#include <gtest/gtest.h>

#include "PeerFixture.hpp"
#include "orvex/network/NetworkClock.hpp"

namespace {

using orvex::network::ISocket;
using orvex::network::NetworkClock;
using orvex::network::OrvexPeer;
using peer_fixture::Bytes;
using peer_fixture::frame;
using peer_fixture::NullSocket;
using peer_fixture::RecordingPeer;
using peer_fixture::ScriptedServer;
using peer_fixture::unsequenced;

// Makes recording peers, refusing the key "refused"; each peer notes how
// much of the server's log had happened when it was told to disconnect.
class TestServer : public orvex::network::OrvexServer {
 public:
  // The script is handed to the base class here, and script() casts the base's socket server back
  // to it. That cast holds only while sock is still the ScriptedServer built in this constructor.
  TestServer() : OrvexServer(std::make_unique<ScriptedServer>()) {}
  ScriptedServer& script() { return static_cast<ScriptedServer&>(*sock); }

  // Keeps a plain reference to the server, so a peer kept alive by a test must not be used after
  // the server is gone.
  class Peer : public RecordingPeer {
   public:
    Peer(std::shared_ptr<ISocket> s, TestServer& server) : RecordingPeer(std::move(s)), server_(server) {}
    void onDisconnect() override {
      // Taken before the base handles the disconnect, so the count covers just the calls logged up
      // to the moment the peer was told.
      logAtDisconnect = server_.script().log.size();
      RecordingPeer::onDisconnect();
    }
    void sendUpdate() override {
      // The address alone is stored, which lets a test compare order and identity; it owns
      // nothing.
      server_.updated.push_back(this);
      RecordingPeer::sendUpdate();
    }
    size_t logAtDisconnect = 0;

   private:
    TestServer& server_;
  };

  // A null result is how a connection is refused.
  std::shared_ptr<OrvexPeer> createPeer(std::shared_ptr<ISocket> s, const std::string& key) override {
    if (key == "refused") return nullptr;
    return std::make_shared<Peer>(std::move(s), *this);
  }
  // The key must be filed, since at() throws otherwise, and its peer must come from createPeer for
  // the cast to hold.
  Peer& peer(const std::string& key) { return static_cast<Peer&>(*peers.at(key)); }

  std::vector<Peer*> updated;
};

TEST(OrvexServerTest, ADeadPeerIsRemovedAndToldOnceBeforeAnyAcceptOrRead) {
  NetworkClock::Stepped clock;
  TestServer server;
  auto dying = std::make_shared<NullSocket>();
  server.script().waiting.emplace_back("a", dying);
  server.updateTimeout(0);
  ASSERT_EQ(server.peers.count("a"), 1u);
  // This second owner keeps the peer alive once the server drops it from the map, so its record
  // can still be read below.
  auto held = server.peers.at("a");
  dying->connected = false;
  // Forgets the first call's accept and reads. A log size of 0 at the disconnect then means the
  // second call had neither accepted nor read anything yet.
  server.script().log.clear();
  server.script().waiting.emplace_back("b", std::make_shared<NullSocket>());
  server.script().stream.emplace_back("b", frame(Bytes{1}));
  server.updateTimeout(0);
  auto& dead = static_cast<TestServer::Peer&>(*held);
  EXPECT_EQ(dead.record.disconnects, 1);
  EXPECT_EQ(dead.logAtDisconnect, 0u);
  EXPECT_EQ(server.peers.count("a"), 0u);
  // Connection b was accepted and its frame delivered within one call, so the accept comes before
  // the stream read.
  EXPECT_EQ(server.peer("b").record.messages, std::vector<Bytes>{Bytes{1}});
  EXPECT_TRUE(server.disconnects.empty());
  server.updateTimeout(0);
  EXPECT_EQ(dead.record.disconnects, 1);
}

TEST(OrvexServerTest, OneAcceptPerCallAndOnePassAtZeroTime) {
  NetworkClock::Stepped clock;
  TestServer server;
  server.script().waiting.emplace_back("a", std::make_shared<NullSocket>());
  server.script().waiting.emplace_back("b", std::make_shared<NullSocket>());
  server.script().datagrams.emplace_back("a", unsequenced(Bytes{1}));
  server.script().datagrams.emplace_back("a", unsequenced(Bytes{2}));
  // Two connections and two datagrams are queued, but a zero time allows a single pass: a is
  // accepted and gets the first datagram, while b and the second stay queued for the next call.
  server.updateTimeout(0);
  EXPECT_EQ(server.peers.size(), 1u);
  EXPECT_EQ(server.peer("a").record.datagrams.size(), 1u);
  server.updateTimeout(100);  // the clock stands still: the empty pass ends it
  EXPECT_EQ(server.peers.size(), 2u);
  EXPECT_EQ(server.peer("a").record.datagrams.size(), 2u);
}

TEST(OrvexServerTest, ReadsOfAKeyWithoutAPeerAreDroppedAndKeepThePassGoing) {
  NetworkClock::Stepped clock;
  TestServer server;
  server.script().waiting.emplace_back("a", std::make_shared<NullSocket>());
  server.updateTimeout(0);
  // The unknown key is queued ahead of a in both queues. If a dropped read counted as an empty
  // pass, the loop would stop before reaching a's entries.
  server.script().datagrams.emplace_back("nobody", unsequenced(Bytes{1}));
  server.script().datagrams.emplace_back("a", unsequenced(Bytes{2}));
  server.script().stream.emplace_back("nobody", frame(Bytes{3}));
  server.script().stream.emplace_back("a", frame(Bytes{4}));
  server.updateTimeout(0.5);
  // Channel -1 comes from the FF FF that unsequenced() puts in front; the payload arrives without
  // it.
  EXPECT_EQ(server.peer("a").record.datagrams, (std::vector<std::pair<int32_t, Bytes>>{{-1, Bytes{2}}}));
  EXPECT_EQ(server.peer("a").record.messages, std::vector<Bytes>{Bytes{4}});
  EXPECT_EQ(server.peers.size(), 1u);
  // Without a peer the server was asked for the connection by key, and had none.
  const auto& log = server.script().log;
  EXPECT_NE(std::find(log.begin(), log.end(), "accept nobody"), log.end());
}

TEST(OrvexServerTest, AConnectionKnownOnlyByItsKeyGetsAPeer) {
  NetworkClock::Stepped clock;
  TestServer server;
  // Nothing is put in waiting, so the plain accept finds no one. The peer can only come from the
  // accept by address that follows a read under this key, and the frame that led to it must still
  // be delivered.
  server.script().byKey["gogid:7"] = std::make_shared<NullSocket>();
  server.script().stream.emplace_back("gogid:7", frame(Bytes{5}));
  server.updateTimeout(0);
  ASSERT_EQ(server.peers.count("gogid:7"), 1u);
  EXPECT_EQ(server.peer("gogid:7").record.messages, std::vector<Bytes>{Bytes{5}});
}

TEST(OrvexServerTest, ARefusedConnectionIsNotFiledAndARepeatedKeyReplacesTheOldPeer) {
  NetworkClock::Stepped clock;
  TestServer server;
  auto first = std::make_shared<NullSocket>();
  EXPECT_TRUE(server.onConnection(first, "a"));
  EXPECT_EQ(server.onConnection(std::make_shared<NullSocket>(), "refused"), nullptr);
  EXPECT_EQ(server.peers.count("refused"), 0u);

  // Held so that the replaced peer's disconnect count can be checked after the map lets go of it.
  auto old = server.peers.at("a");
  auto second = std::make_shared<NullSocket>();
  auto replacement = server.onConnection(second, "a");
  ASSERT_TRUE(replacement);
  EXPECT_EQ(static_cast<TestServer::Peer&>(*old).record.disconnects, 1);
  // The first socket is closed through the old peer's onDisconnect, while the new socket must stay
  // untouched.
  EXPECT_EQ(first->closes, 1);
  EXPECT_EQ(server.peers.at("a"), replacement);
  EXPECT_EQ(replacement->sock, second);
  EXPECT_EQ(second->closes, 0);
}

TEST(OrvexServerTest, ARefusalUnderAFiledKeyLeavesThePeerAlone) {
  NetworkClock::Stepped clock;
  TestServer server;
  auto filed = std::make_shared<RecordingPeer>(std::make_shared<NullSocket>());
  // Filed by hand because createPeer would refuse this key. It is a bare RecordingPeer, so
  // peer("refused") must not be used on it.
  server.peers["refused"] = filed;
  // The refusal has to be known before the filed peer is disconnected; replacing first would lose
  // a working peer for nothing.
  EXPECT_EQ(server.onConnection(std::make_shared<NullSocket>(), "refused"), nullptr);
  EXPECT_EQ(filed->record.disconnects, 0);
  EXPECT_EQ(server.peers.at("refused"), filed);
}

TEST(OrvexServerTest, TheUpdateReachesEveryPeerInKeyOrder) {
  NetworkClock::Stepped clock;
  TestServer server;
  // Connected out of order on purpose: c, a, b must be updated as a, b, c, so arrival order cannot
  // pass the test.
  for (const char* key : {"c", "a", "b"}) server.onConnection(std::make_shared<NullSocket>(), key);
  server.sendUpdate();
  ASSERT_EQ(server.updated.size(), 3u);
  EXPECT_EQ(server.updated[0], &server.peer("a"));
  EXPECT_EQ(server.updated[1], &server.peer("b"));
  EXPECT_EQ(server.updated[2], &server.peer("c"));
}

}  // namespace
