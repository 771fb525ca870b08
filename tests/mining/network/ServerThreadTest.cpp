// The host's network thread driven pass by pass over a scripted socket
// server: accepting, sweeping dead peers, dropping silent ones after 5 s,
// the position datagrams, the posted closures, and forwards reaching every
// logged-in peer but the sender.
#include <gtest/gtest.h>

#include <cstring>

#include "mining/network/event/ConnectEvent.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/network/event/DisconnectEvent.hpp"
#include "mining/network/support/HostFixture.hpp"
#include "mining/network/support/ProbeEvent.hpp"

namespace {

using mining::network::ClientHandler;
using mining::network::Server;
using mining::network::ServerThread;
using nettest::ProbeEvent;
using Bytes = std::vector<uint8_t>;

// Tests step both sides themselves: pass, drain and updateTimeout for the network side,
// handle_frame for the main side. What one side hands to the other is checked after the receiver's
// step, so the order of these calls matters.
class ServerThreadTest : public nettest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ProbeEvent::reset();
  }
  void TearDown() override {
    ProbeEvent::reset();
    HostFixture::TearDown();
  }
  static int32_t at32(const Bytes& b, size_t at) {
    uint32_t u = 0;
    // The byte is widened to unsigned before the shift, since a byte of 128 or more shifted by 24
    // would not fit a signed int. FC FF FF FF gives 0xFFFFFFFC, which is -4. The caller must leave
    // four bytes from at.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return static_cast<int32_t>(u);
  }
};

TEST_F(ServerThreadTest, AConnectionIsAcceptedAndADeadOneSweptOnce) {
  auto sock = login("1:100", "bob", player());
  ASSERT_EQ(thread->peers.count("1:100"), 1u);
  ASSERT_TRUE(handler("bob"));
  // The host counts as a connection, so ann and bob make 2, and the sweep below brings it back to
  // 1.
  EXPECT_EQ(thread->connections, 2);
  EXPECT_TRUE(host->handlerOf("bob"));
  {
    std::lock_guard<std::mutex> lock(host->mutex);
    EXPECT_EQ(thread->array, (std::vector<std::string>{"ann", "bob"}));
  }
  sock->connected = false;
  // The sweep drops the peer and its handler on the network side at once. The main side's
  // handlerOf is checked after its own frame.
  thread->updateTimeout(0);
  EXPECT_EQ(thread->peers.count("1:100"), 0u);
  EXPECT_FALSE(handler("bob"));
  EXPECT_EQ(thread->connections, 1);
  host->handle_frame();
  EXPECT_FALSE(host->handlerOf("bob"));
  // The name stays in the list for the whole session.
  EXPECT_EQ(host->users()->length(), 2);
}

// The limit is strict: at 5 s bob stays, at 5.01 s he is closed, once. The further 30 s bring cid
// to 35.01 s of silence, far past the limit but still within the minute for an answer, so the
// missing position is what keeps him.
TEST_F(ServerThreadTest, APeerSilentForMoreThanFiveSecondsAfterItsPositionsIsDropped) {
  auto bob = login("1:100", "bob", player());
  auto quiet = connect("1:200", "cid");
  ClientHandler* h = handler("bob");
  ASSERT_TRUE(h);
  // A position datagram starts the watch.
  h->onUnreliableMessage(Bytes(18, 0), 0, 18, 0);
  EXPECT_TRUE(h->started);
  clock->advance(5.0);
  thread->pass();
  EXPECT_TRUE(handler("bob")) << "5 s exactly is not yet silence";
  clock->advance(0.01);
  thread->pass();
  EXPECT_FALSE(handler("bob"));
  EXPECT_EQ(bob->closes, 1);
  EXPECT_EQ(Server::disconnectReason(), "timeout");
  thread->pass();
  EXPECT_EQ(thread->peers.count("1:100"), 0u);
  EXPECT_EQ(thread->connections, 1) << "cid waits for the host's answer without a slot";
  // A peer that never sent a position is never dropped for silence (cid
  // waits within the host's minute to answer).
  clock->advance(30);
  thread->pass();
  EXPECT_TRUE(handler("cid"));
  EXPECT_EQ(quiet->closes, 0);
}

// A datagram is a float clock, an 18-byte record for each name but the receiver's, and one last
// byte: 4 + 2 * 18 + 1 = 41 for three names. Records start at 4 and 22. Within one, x is at 0, y
// at 4, flags at 8, the familiar's x at 9 and its flags at 17.
TEST_F(ServerThreadTest, PositionDatagramsCarryEveryOtherPlayersRecord) {
  hostPlayer->__x = 11;
  hostPlayer->__y = -4;
  auto b = player(22), c = player(33);
  c->__flags = 3;
  c->__familiar_x = 7;
  c->__familiar_flags = 2;
  auto bobSock = login("1:100", "bob", b);
  auto cidSock = login("1:200", "cid", c);
  std::vector<std::string> names;
  {
    // The list is shared with the main side, so it is copied under the host's mutex and used after
    // the lock is released.
    std::lock_guard<std::mutex> lock(host->mutex);
    names = thread->array;
  }
  ASSERT_EQ(names.size(), 3u);
  const Bytes forBob = thread->positions(names, "bob", 7.5f);
  ASSERT_EQ(forBob.size(), 41u);
  float clockValue = 0;
  std::memcpy(&clockValue, forBob.data(), 4);
  EXPECT_EQ(clockValue, 7.5f);
  EXPECT_EQ(at32(forBob, 4), 11);
  EXPECT_EQ(at32(forBob, 8), -4);
  EXPECT_EQ(at32(forBob, 22), 33);
  EXPECT_EQ(forBob[22 + 8], 3);
  EXPECT_EQ(at32(forBob, 22 + 9), 7);
  EXPECT_EQ(forBob[22 + 17], 2);
  EXPECT_EQ(forBob[40], 0);
  // Four players: 59 bytes; a name without a player stays all zero.
  names.push_back("dan");
  // Leaving cid out, the records are ann's at 4, bob's at 22 and dan's at 40. The 19 zero bytes
  // from 40 on are dan's empty record and the last byte. Keeping a place for dan holds the later
  // records at offsets that follow from the list of names.
  const Bytes four = thread->positions(names, "cid", 0);
  ASSERT_EQ(four.size(), 59u);
  EXPECT_EQ(at32(four, 4), 11);
  EXPECT_EQ(at32(four, 22), 22);
  EXPECT_EQ(Bytes(four.begin() + 40, four.end()), Bytes(19, 0));

  // The update sends one datagram to each peer on sequenced channel 0: a
  // u16 length, the 8-byte channel header and the 41 bytes.
  bobSock->datagrams.clear();
  cidSock->datagrams.clear();
  host->gameClock.store(7.5);
  thread->sendUpdate();
  ASSERT_EQ(bobSock->datagrams.size(), 1u);
  ASSERT_EQ(bobSock->datagrams[0].size(), 2u + 8u + 41u);
  EXPECT_EQ(Bytes(bobSock->datagrams[0].begin() + 10, bobSock->datagrams[0].end()), forBob);
  EXPECT_EQ(cidSock->datagrams.size(), 1u);
}

TEST_F(ServerThreadTest, WithTheHostAloneOrPeersWithoutPlayersNoDatagramGoesOut) {
  thread->sendUpdate();
  auto sock = connect("1:100", "bob");
  sock->datagrams.clear();
  thread->sendUpdate();
  EXPECT_TRUE(sock->datagrams.empty());
}

// Byte 0 starts the little-endian x and byte 8 is the flags. At health 0 the record with x 43 is
// ignored and x stays 42. A frame runs after each change of health, before the next record
// arrives.
TEST_F(ServerThreadTest, AReceivedPositionIsStoredOnlyForALivingPlayer) {
  auto b = player();
  login("1:100", "bob", b);
  Bytes record(18, 0);
  record[0] = 42;
  record[8] = 1;
  handler("bob")->onUnreliableMessage(record, 0, 18, 0);
  EXPECT_EQ(b->__x, 42);
  b->health = 0;
  host->handle_frame();
  record[0] = 43;
  handler("bob")->onUnreliableMessage(record, 0, 18, 0);
  EXPECT_EQ(b->__x, 42);
  // A short record is no position.
  b->health = 5;
  host->handle_frame();
  // The player is alive again, so the length of 1 is the reason left for refusing this record.
  handler("bob")->onUnreliableMessage(Bytes{5}, 0, 1, 0);
  EXPECT_EQ(b->__x, 42);
  EXPECT_EQ(b->__flags, 1);
}

// Of four peers, bob is left out as the sender, dan by sendTo and eve for having no player, which
// leaves cid. The streams are cleared first, so the counts leave out what the logins sent.
TEST_F(ServerThreadTest, AForwardReachesEveryLoggedInPeerButTheSenderAndThoseSendToRefuses) {
  Server::events = Server::fill({{250, "ProbeEvent"}});
  auto bob = login("1:100", "bob", player());
  auto cid = login("1:200", "cid", player());
  auto dan = login("1:300", "dan", player());
  auto eve = connect("1:400", "eve");  // no player yet
  for (auto* s : {bob.get(), cid.get(), dan.get(), eve.get()}) s->stream.clear();
  ASSERT_TRUE(host->forwardEvent(rt::make<ProbeEvent>(7), rt::String("bob")));
  thread->drain();
  EXPECT_TRUE(bob->messages().empty());
  ASSERT_EQ(cid->messages().size(), 1u);
  // The code byte 250, the value 7 and a padding count of 0, both little-endian int32.
  EXPECT_EQ(cid->messages()[0], (Bytes{250, 7, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(dan->messages().empty()) << "sendTo refuses dan";
  EXPECT_TRUE(eve->messages().empty()) << "not logged in";
  // The host's own event goes to every logged-in peer sendTo accepts.
  ASSERT_TRUE(host->sendEvent(rt::make<ProbeEvent>(8)));
  thread->drain();
  EXPECT_EQ(bob->messages().size(), 1u);
  EXPECT_EQ(cid->messages().size(), 2u);
  EXPECT_TRUE(dan->messages().empty());
}

// Three messages are read in one poll, and code 40 in the middle has no class here. It is dropped
// without closing bob's connection or holding up the message after it, so 3 and 4 are executed and
// cid receives two forwards.
TEST_F(ServerThreadTest, AReceivedEventIsExecutedAndForwardedLeavingTheSenderOut) {
  Server::events = Server::fill({{250, "ProbeEvent"}});
  auto bob = login("1:100", "bob", player());
  auto cid = login("1:200", "cid", player());
  bob->stream.clear();
  cid->stream.clear();
  scripted->stream.emplace_back("1:100", peer_fixture::frame(Bytes{250, 3, 0, 0, 0, 0, 0, 0, 0}));
  // A hostile message in between changes nothing for the session.
  scripted->stream.emplace_back("1:100", peer_fixture::frame(Bytes{40, 1}));
  scripted->stream.emplace_back("1:100", peer_fixture::frame(Bytes{250, 4, 0, 0, 0, 0, 0, 0, 0}));
  poll();
  host->handle_frame();
  EXPECT_EQ(ProbeEvent::executed, (std::vector<int32_t>{3, 4}));
  thread->drain();
  EXPECT_EQ(cid->messages().size(), 2u);
  EXPECT_TRUE(bob->messages().empty());
  EXPECT_TRUE(handler("bob"));
}

// Each queue is run twice, so a closure left in it would show up a second time. After the passes
// ran holds 1 and 3, because 4 and 6 are posted to the main side and wait for handle_frame.
TEST_F(ServerThreadTest, ClosuresRunOncePerPostInOrderAndAThrowingOneStopsNoOther) {
  std::vector<int> ran;
  host->toThread([&](ServerThread&) { ran.push_back(1); });
  host->toThread([&](ServerThread&) { throw std::runtime_error("posted closure failed"); });
  host->toThread([&](ServerThread& t) {
    ran.push_back(3);
    t.toMain([&](Server&) { ran.push_back(4); });
    t.toMain([&](Server&) { throw std::runtime_error("main closure failed"); });
    t.toMain([&](Server&) { ran.push_back(6); });
  });
  thread->pass();
  thread->pass();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  host->handle_frame();
  host->handle_frame();
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 4, 6}));
  // Once ended, nothing more goes to the main thread; a second end does nothing more.
  thread->end();
  thread->end();
  thread->toMain([&](Server&) { ran.push_back(7); });
  host->handle_frame();
  EXPECT_EQ(ran.size(), 4u);
}

}  // namespace

namespace {

class ServerArrivalTest : public ServerThreadTest {};

// The full registry is needed here, as the events that travel are real ones. Both arrays exist
// before the first login, so bob's arrival is at index 0, cid's at 1 and cid's departure at 2,
// with the name left out at the same index.
TEST_F(ServerArrivalTest, AnArrivalAndADepartureTravelForEveryOtherLoggedInPeer) {
  Server::registerAll();
  host->forwarded = rt::make<rt::DynArray>();
  host->excluded = rt::make<rt::DynArray>();
  login("1:100", "bob", player());
  auto cid = player();
  login("1:200", "cid", cid);
  ASSERT_EQ(host->forwarded->length(), 2);
  auto joined = host->forwarded->get(1).as<mining::network::event::ConnectEvent>();
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->user.std(), "cid");
  EXPECT_EQ(joined->player.get(), cid.get());
  EXPECT_EQ(host->excluded->get(1).toString().std(), "cid") << "the newcomer is left out";
  // cid's connection ends: its departure runs here and travels for the others.
  app->remotePlayers->set(rt::String("cid"), rt::Dynamic(cid));
  handler("cid")->onDisconnect();
  host->handle_frame();
  ASSERT_EQ(host->forwarded->length(), 3);
  EXPECT_TRUE(host->forwarded->get(2).as<mining::network::event::DisconnectEvent>());
  EXPECT_EQ(host->excluded->get(2).toString().std(), "cid");
  EXPECT_FALSE(host->handlerOf("cid"));
  EXPECT_TRUE(host->handlerOf("bob"));
}

}  // namespace
