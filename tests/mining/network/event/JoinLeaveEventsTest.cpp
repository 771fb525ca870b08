// The join and leave events the host sends: their bodies, validity and flags,
// what they do on a joined game and on the host, and the host's refusal of
// one that a peer sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ConnectEvent.hpp"
#include "mining/network/event/DisconnectEvent.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/support/PlayerRecordFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Projectile.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::Player;
using mining::network::Client;
using mining::network::Server;
using mining::world::Area;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
namespace ev = mining::network::event;

// Checks the bytes of joins and leaves, then runs them with Server::instance unset for a joined
// game or set to a recording server for the host. A join moves the projectile counter on and hands
// user and player to the connection. A leave looks its user up in app->remotePlayers, takes that
// player out of its area and vehicle, and reports the user to the connection if there is one. On
// the host, either event throws when it is run with a peer's connection, before it changes
// anything. Those statics and the player map carry over between steps, so set-up and tear-down
// reset them.
class JoinLeaveEventsTest : public precord_test::PlayerRecordFixture {
 protected:
  void SetUp() override {
    PlayerRecordFixture::SetUp();
    // Starts empty, so a leave finds just the players that remote() has registered.
    app->remotePlayers = rt::make<rt::DynStringMap>();
    // A fixed start makes each step countable: one join gives 41, a second 42, and a refused one
    // leaves 40.
    mining::world::Projectile::__last_projectile_id = 40;
  }
  void TearDown() override {
    Server::instance = nullptr;
    Client::instance = nullptr;
    PlayerRecordFixture::TearDown();
  }
  rt::Ref<Player> walker() {
    rt::Ref<Player> p = make();
    p->info = type;
    return p;
  }
  static Bytes recordOf(const rt::Ref<Player>& p) {
    // Uses the server's own player writer, so the join's body is compared with the same record
    // format and not with a copy of its layout.
    auto out = rt::make<rt::io::BytesOutput>();
    Server::savePlayer(p, out);
    return out->data();
  }
  // A remote player of the user standing in an area numbered 6.
  rt::Ref<Player> remote(const char* user) {
    rt::Ref<Player> p = walker();
    place = rt::make<Area>(rt::String(), -1);
    // The number 6 is what a leave is later expected to store as the player's location.
    place->__loadId(6);
    place->addObject(p);
    p->__assignId();
    p->renderer = nullptr;
    // This entry is how a leave gets from the user name to the player. Standing in the area is not
    // enough.
    app->remotePlayers->set(rt::String(user), rt::Dynamic(p));
    return p;
  }

  rt::Ref<Area> place;
  // A leave sends the user's position in this list: host is 0, bob 1 and cid 2.
  const ev::Users users = nettest::users({"host", "bob", "cid"});
};

TEST_F(JoinLeaveEventsTest, BothEventsAnswerTheirCodesAndTheFlagsTheSessionAsks) {
  auto join = rt::make<ev::ConnectEvent>(rt::String("cid"), walker());
  auto leave = rt::make<ev::DisconnectEvent>(rt::String("cid"));
  EXPECT_EQ(join->getCode(), 1);
  EXPECT_EQ(leave->getCode(), 0);
  EXPECT_EQ(ev::ConnectEvent::CODE, 1);
  EXPECT_EQ(ev::DisconnectEvent::CODE, 0);
  for (const rt::Ref<ev::NetworkEvent>& e : {rt::Ref<ev::NetworkEvent>(join), rt::Ref<ev::NetworkEvent>(leave)}) {
    // Never to the user's own game.
    EXPECT_FALSE(e->sendTo(rt::String("cid")));
    EXPECT_TRUE(e->sendTo(rt::String("bob")));
    EXPECT_TRUE(e->shouldForward());
    EXPECT_FALSE(e->forwardSelf());
    EXPECT_FALSE(e->blockSendEvents());
    EXPECT_EQ(e->getChannel(rt::String("host"), users), 0);
  }
  EXPECT_TRUE(join->compress());
  EXPECT_FALSE(leave->compress());
  EXPECT_EQ(join->__class()->name().std(), "com.tamsinvoll.mining.network.event.ConnectEvent");
  EXPECT_EQ(leave->__class()->name().std(), "com.tamsinvoll.mining.network.event.DisconnectEvent");
  // A join needs both its user and its player.
  EXPECT_TRUE(join->isValid());
  EXPECT_FALSE(rt::make<ev::ConnectEvent>(rt::String(), walker())->isValid());
  EXPECT_FALSE(rt::make<ev::ConnectEvent>(rt::String("cid"), nullptr)->isValid());
}

TEST_F(JoinLeaveEventsTest, AJoinIsTheUserNameThenThePlayerRecordAndReadsBackOnAJoinedGame) {
  rt::Ref<Player> p = walker();
  // A value other than the untouched player's -1, so finding 3 after the read proves that it came
  // through the record.
  p->__location_id = 3;
  const Bytes body = nettest::bodyOf(rt::make<ev::ConnectEvent>(rt::String("cid"), p), users);
  EXPECT_EQ(body, cat({str("cid"), recordOf(p)}));
  mining::world::ObjectInfo::loadInfo(type);
  auto got = nettest::readBody<ev::ConnectEvent>(body, users);
  EXPECT_EQ(got->user.std(), "cid");
  ASSERT_TRUE(got->player);
  // Reading builds a new player from the record; it does not hand back the sender's object.
  EXPECT_NE(got->player, p);
  EXPECT_EQ(got->player->__location_id, 3);
  EXPECT_TRUE(got->isValid());
  // A null user (FFFF): invalid.
  Bytes nameless = cat({{0xFF, 0xFF}, recordOf(p)});
  EXPECT_FALSE(nettest::readBody<ev::ConnectEvent>(nameless, users)->isValid());
  // A body cut in its name or short of its last byte throws.
  for (size_t cut : {size_t{0}, size_t{1}, size_t{3}, body.size() - 1}) {
    SCOPED_TRACE(cut);
    auto e = rt::make<ev::ConnectEvent>();
    Bytes part(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(e->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(part)), users), rt::Throw);
  }
}

TEST_F(JoinLeaveEventsTest, AJoinOnAJoinedGameMovesTheProjectileCounterAndConnectsTheUser) {
  rt::Ref<Player> p = walker();
  auto join = rt::make<ev::ConnectEvent>(rt::String("cid"), p);
  nettest::RecordingConnection client;
  ASSERT_TRUE(join->run(&client));
  EXPECT_EQ(mining::world::Projectile::__last_projectile_id, 41);
  ASSERT_EQ(client.connected.size(), 1u);
  EXPECT_EQ(client.connected[0].user.std(), "cid");
  EXPECT_EQ(client.connected[0].player, p);
  EXPECT_FALSE(client.connected[0].quiet);
  // Running the same event again moves the counter again: the step is taken per run and does not
  // depend on whether the user is already known.
  join->run(&client);
  EXPECT_EQ(mining::world::Projectile::__last_projectile_id, 42);
}

TEST_F(JoinLeaveEventsTest, TheHostRefusesAJoinFromAPeerBeforeAnyStep) {
  Server::instance = nettest::recordingServer();
  rt::Ref<Player> p = walker();
  nettest::RecordingConnection bob(rt::String("bob"), true);
  // Caught by hand so that the message can be checked too. The added failure covers a run that
  // returns without throwing.
  try {
    rt::make<ev::ConnectEvent>(rt::String("cid"), p)->run(&bob);
    ADD_FAILURE() << "a peer's join ran on the host";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "Only the server can issue connection events");
  }
  // Still at its starting value, so the refusal comes before the counter moves.
  EXPECT_EQ(mining::world::Projectile::__last_projectile_id, 40);
  EXPECT_TRUE(bob.connected.empty());
  // Read on the host, it is refused before the record is loaded: the record's
  // object id is left to whoever holds it here.
  p->__assignId();
  const Bytes body = nettest::bodyOf(rt::make<ev::ConnectEvent>(rt::String("cid"), p), users);
  mining::world::ObjectInfo::loadInfo(type);
  auto blank = rt::make<ev::ConnectEvent>();
  // The body is complete, so the throw is the host's refusal and not a short read.
  EXPECT_THROW(blank->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(body)), users), rt::Throw);
  EXPECT_FALSE(blank->player);
  EXPECT_EQ(mining::world::Object::getById(p->__id), rt::Ref<mining::world::Object>(p));
}

TEST_F(JoinLeaveEventsTest, ALeaveIsTheUserIndexAndAnIndexOutsideTheListIsInvalid) {
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::DisconnectEvent>(rt::String("cid")), users), (Bytes{2}));
  // A user missing from the list is still written, as 0xFF, and does not throw.
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::DisconnectEvent>(rt::String("dan")), users), (Bytes{0xFF}));
  auto got = nettest::readBody<ev::DisconnectEvent>({2}, users);
  EXPECT_EQ(got->user.std(), "cid");
  EXPECT_TRUE(got->isValid());
  // 3 is the first index past three names and 0xFF is what the writer puts for an unknown user.
  // Both read without a throw and leave the event invalid.
  for (uint8_t i : {uint8_t{3}, uint8_t{0xFF}}) EXPECT_FALSE(nettest::readBody<ev::DisconnectEvent>({i}, users)->isValid());
  nettest::expectEveryCutThrows({2}, [] { return rt::make<ev::DisconnectEvent>(); }, users);
}

TEST_F(JoinLeaveEventsTest, ALeaveTakesThePlayerOutOfItsAreaAndKeepsWhereItWas) {
  // A leave is allowed on the host when it comes without a connection, which is how the host runs
  // its own. A peer's leave brings one and is refused in a later test.
  for (bool hosting : {false, true}) {
    SCOPED_TRACE(hosting ? "the host's own, without a connection" : "a joined game");
    Server::instance = hosting ? nettest::recordingServer() : nullptr;
    rt::Ref<Player> p = remote("cid");
    // Kept aside because the leave sets the player's id to -1, and the lookup below needs the old
    // number to show that it was freed.
    const int32_t id = p->__id;
    ASSERT_GE(id, 0);
    nettest::RecordingConnection client;
    auto leave = rt::make<ev::DisconnectEvent>(rt::String("cid"));
    ASSERT_TRUE(leave->run(hosting ? nullptr : &client));
    // The area's number has to be noted before the player is taken out of the area, or there would
    // be no place left to record.
    EXPECT_EQ(p->__location_id, 6);
    EXPECT_FALSE(place->objects->contains(p.get()));
    EXPECT_EQ(p->__id, -1);
    EXPECT_FALSE(mining::world::Object::getById(id));
    EXPECT_FALSE(p->renderer);
    if (!hosting) { EXPECT_EQ(client.disconnected, (std::vector<std::string>{"cid"})); }
    // The name stays in the session's list: nothing here takes it out.
    EXPECT_EQ(users->length(), 3);
  }
}

TEST_F(JoinLeaveEventsTest, ALeaveOfARiderDismountsItsVehicle) {
  rt::Ref<Player> p = remote("cid");
  auto cart = rt::cast<mining::world::vehicle::Vehicle>(
      mining::world::ObjectInfo::_get(rt::String("cart"))->create(rt::Dynamic(16), rt::Dynamic(32)));
  place->addObject(cart);
  cart->setPlayer(p);
  // Confirms the rider is really mounted, so that the empty vehicle after the leave is the event's
  // doing.
  ASSERT_EQ(p->vehicle, cart);
  nettest::RecordingConnection client;
  rt::make<ev::DisconnectEvent>(rt::String("cid"))->run(&client);
  EXPECT_FALSE(p->vehicle);
  EXPECT_EQ(p->__id, -1);
}

TEST_F(JoinLeaveEventsTest, ALeaveOfAPlayerThisGameDoesNotKnowDoesNothing) {
  rt::Ref<Player> p = remote("cid");
  nettest::RecordingConnection client;
  // Bob is in the session's user list but has no entry among the remote players. The run still
  // returns true, and the connection is not told of a disconnect.
  auto leave = rt::make<ev::DisconnectEvent>(rt::String("bob"));
  EXPECT_TRUE(leave->run(&client));
  EXPECT_TRUE(client.disconnected.empty());
  EXPECT_TRUE(place->objects->contains(p.get()));
}

TEST_F(JoinLeaveEventsTest, TheHostRefusesALeaveFromAPeerBeforeAnyStep) {
  Server::instance = nettest::recordingServer();
  rt::Ref<Player> p = remote("cid");
  const int32_t id = p->__id;
  nettest::RecordingConnection bob(rt::String("bob"), true);
  try {
    rt::make<ev::DisconnectEvent>(rt::String("cid"))->run(&bob);
    ADD_FAILURE() << "a peer's leave ran on the host";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "Only the server can issue disconnection events");
  }
  EXPECT_TRUE(place->objects->contains(p.get()));
  EXPECT_EQ(p->__id, id);
  // Still -1, where an accepted leave would have stored 6. Together with the kept id and place in
  // the area, this shows that no part of the leave ran.
  EXPECT_EQ(p->__location_id, -1);
  EXPECT_TRUE(bob.disconnected.empty());
  // The refused leave is not passed on to the other games either.
  EXPECT_EQ(Server::instance->forwarded->length(), 0);
}

}  // namespace
