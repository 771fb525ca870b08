// The host's accepted place of a joined player: positions within the pace
// its game allows are taken (also bunched by a second of delay), leaps are
// not and put the published position back, a new area comes only along a
// way out of the accepted place and the first place there is one of the
// area's landings, and every reach check measures from the accepted place.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/network/AcceptedPlace.hpp"
#include "mining/network/EventAuthority.hpp"
#include "mining/network/PeerErrors.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/NpcShow.hpp"
#include "mining/network/event/ObjectMove.hpp"
#include "mining/network/event/PHealthEvent.hpp"
#include "mining/network/event/RemoveStructure.hpp"
#include "mining/network/event/TeleportEvent.hpp"
#include "mining/network/support/Delivered.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RemoteCopyFixture.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Mutex.hpp"
#include "runtime/Throw.hpp"

namespace {

namespace ev = mining::network::event;
using mining::Player;
using mining::network::AcceptedPlace;
using mining::network::EventAuthority;
using mining::network::Server;

class AcceptedPlaceTest : public nettest::RemoteCopyFixture {
 protected:
  void SetUp() override {
    RemoteCopyFixture::SetUp();
    Server::registerAll();
    Server::instance = nettest::recordingServer();
    Server::localName = rt::String("host");
    mining::network::PeerErrors::reset();
    EventAuthority::reset();
    field->__loadId(3);
    cid = remote(type("<respawn area='field' x='0' y='-1'/>", "speed='3'"));
    app->remotePlayers->set(rt::String("cid"), rt::Dynamic(cid));
    cid->__loadId(12);
    field->addObject(cid);
    cid->health = 20;
    cid->setPosition(0, 0, true);
    EventAuthority::secondsClock = [] { return now; };
    now = 1000;
  }
  void TearDown() override {
    if (cave) cave->__recycleId();
    cave = nullptr;
    cid->__recycleId();
    cid = nullptr;
    EventAuthority::secondsClock = nullptr;
    EventAuthority::reset();
    mining::network::PeerErrors::reset();
    Server::localName = rt::String();
    RemoteCopyFixture::TearDown();
  }

  // A datagram of cid's body at (x, y), `dt` seconds after the last.
  bool datagram(double dt, int32_t x, int32_t y, int32_t moves = -1) {
    now += dt;
    {
      rt::Mutex::Lock hold(*cid->mutex);
      cid->__x = x;
      cid->__y = y;
    }
    const bool taken = AcceptedPlace::takePosition(rt::String("cid"), cid, x, y, moves);
    if (taken) cid->setPosition(x, y, true);
    return taken;
  }
  static std::string refusal(ev::NetworkEvent& e, int32_t code) {
    try {
      EventAuthority::admit(e, code, rt::String("cid"));
    } catch (const rt::Throw& t) {
      return t.value().toString().std();
    }
    return "";
  }
  rt::Ref<mining::world::Area> makeCave() {
    areatest::AreaFixture::defineArea(R"(<area id="cave"/>)");
    cave = rt::make<mining::world::Area>(rt::String("cave"));
    cave->init();
    cave->__loadId(4);
    return cave;
  }
  // cid's copy moves into `to` as the host's receipt of its teleport does.
  std::string teleport(const rt::Ref<mining::world::Area>& to) {
    auto e = rt::make<ev::TeleportEvent>(rt::String("cid"), to, rt::String(), 0, 0);
    const std::string why = refusal(*e, ev::TeleportEvent::CODE);
    if (why.empty() && to) {
      if (cid->getArea() && cid->getArea()->objects) cid->getArea()->objects->destroyObject(cid, nullptr, nullptr);
      to->addObject(cid);
    }
    return why;
  }

  static inline double now = 0;
  rt::Ref<Player> cid;
  rt::Ref<mining::world::Area> cave;
};

TEST_F(AcceptedPlaceTest, ThePaceIsTheFastestTheGameAllowsNow) {
  // Base speed 3 time units a tile: 16 px in 3/50 s; falls take 2 a tile.
  AcceptedPlace::Pace v = AcceptedPlace::pace(cid);
  EXPECT_NEAR(v.x, 16 * 50 / 3.0, 1e-6);
  EXPECT_NEAR(v.y, 400, 1e-6);
  // Two points of the speed stat: 0.8 squared of the time.
  cid->stats->get(rt::String("speed"))->permaBuff(2);
  v = AcceptedPlace::pace(cid);
  EXPECT_NEAR(v.x, 16 * 50 / (3 * 0.64), 1e-6);
  EXPECT_NEAR(v.y, 16 * 50 / (3 * 0.64), 1e-6);
}

TEST_F(AcceptedPlaceTest, WalkingIsTakenAlsoBunchedByASecondOfDelayAndLeapsAreNot) {
  // Walking at the pace, ten positions a second for three seconds.
  for (int i = 1; i <= 30; ++i) ASSERT_TRUE(datagram(0.1, i * 26, 0)) << i;
  // A second without positions, then that second's walk at once.
  now += 1;
  for (int i = 31; i <= 40; ++i) ASSERT_TRUE(datagram(0, i * 26, 0)) << i;
  // A leap of 20,000 pixels: refused, the published position put back.
  EXPECT_FALSE(datagram(0.1, 20000, 0));
  EXPECT_EQ(cid->__x, 1040);
  AcceptedPlace::Place at;
  ASSERT_TRUE(AcceptedPlace::of(rt::String("cid"), at));
  EXPECT_EQ(at.x, 1040);
  // Hopping 512 pixels every half second adds up to no leap: once the
  // budget is spent, every hop is refused.
  int taken = 0;
  for (int i = 1; i <= 10; ++i) taken += datagram(0.5, 1040 + 512 * i, 0) ? 1 : 0;
  EXPECT_LE(taken, 1);
  // A fall straight down at its top speed is taken.
  EXPECT_TRUE(datagram(0.5, 1040, 200));
  // A minute standing still banks no more than the second of delay.
  EXPECT_FALSE(datagram(60, 1040 + 3000, 200));
  EXPECT_TRUE(datagram(0.1, 1040 + 500, 200));
}

TEST_F(AcceptedPlaceTest, AReachCheckMeasuresFromTheAcceptedPlaceNotTheClaim) {
  auto s = rt::cast<mining::structure::Structure>(
      objects_test::structureInfo("<structure id='post' width='16' height='16'/>")->create(3000, 0));
  field->__addStructure(s, false);
  s->__loadId(5);
  ASSERT_TRUE(datagram(0.1, 0, 0));
  // Half a second of positions at the post: none taken.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(datagram(0.1, 3000, 0));
  // Even with the copy moved there by other means, the check measures from
  // the accepted place.
  cid->setPosition(3000, 0, true);
  auto removal = rt::make<ev::RemoveStructure>(s);
  EXPECT_NE(refusal(*removal, removal->getCode()).find("the structure is out of reach"), std::string::npos);
  // The place a refusal put back, read again (datagrams faster than the
  // host shows them), breaks no run of refusals: a sustained one is logged
  // once and the sender told its place.
  EXPECT_TRUE(datagram(0, 0, 0));
  now += 1.5;
  EXPECT_FALSE(datagram(0.1, 3000, 0));
  EXPECT_TRUE(logged("Message Error: position from cid: a leap of 3000 px across"));
  // Walking there at the pace, the removal is in reach.
  cid->setPosition(0, 0, true);
  for (int x = 26; x <= 2800; x += 26) ASSERT_TRUE(datagram(0.1, x, 0)) << x;
  EXPECT_EQ(refusal(*removal, removal->getCode()), "");
}

TEST_F(AcceptedPlaceTest, AnObjectMoveOfTheOwnPlayerIsAMove) {
  ASSERT_TRUE(datagram(0.1, 0, 0));
  auto near = rt::make<ev::ObjectMove>(rt::Ref<mining::world::Object>(cid), 40, 0);
  EXPECT_EQ(refusal(*near, near->getCode()), "");
  auto leap = rt::make<ev::ObjectMove>(rt::Ref<mining::world::Object>(cid), 20000, 0);
  EXPECT_NE(refusal(*leap, leap->getCode()).find("ObjectMove from cid: code 70, a leap of 19960 px across"),
            std::string::npos);
}

TEST_F(AcceptedPlaceTest, ANewAreaComesAlongAWayAndTheFirstPlaceThereIsALanding) {
  makeCave();
  ASSERT_TRUE(datagram(0.1, 0, 0));
  // No way from the field's middle leads to the cave.
  EXPECT_NE(teleport(cave).find("TeleportEvent from cid: code 2, a move from field to cave along no way"),
            std::string::npos);
  // A connection at the field's right edge (column 40) into the cave's
  // column 2: taken at the edge.
  field->right = rt::make<mining::world::Connection>(40, 2, rt::String("cave"), true);
  for (int x = 26; x <= 640; x += 26) ASSERT_TRUE(datagram(0.1, x, 0)) << x;
  EXPECT_EQ(teleport(cave), "");
  // The first place in the cave: far from the connection's side, refused;
  // on it, taken.
  EXPECT_FALSE(datagram(0.1, 2000, 0));
  EXPECT_TRUE(datagram(0.1, 40, 0));
  // Out of every area and back into the one left: the place is kept.
  EXPECT_EQ(teleport(nullptr), "");
  AcceptedPlace::Place at;
  ASSERT_TRUE(AcceptedPlace::of(rt::String("cid"), at));
  EXPECT_EQ(at.area, cave);
}

// A joined game runs the creatures of its player's area until it moves the
// player on: what it sent of them just before the move comes after it is
// dropped without a refusal for a second; later it is refused as any event
// of another area.
TEST_F(AcceptedPlaceTest, WhatTheSenderRanInTheAreaItJustLeftIsDroppedQuietlyForASecond) {
  makeCave();
  field->right = rt::make<mining::world::Connection>(40, 2, rt::String("cave"), true);
  auto npc = rt::make<mining::world::Object>(nullptr, 320, 0);
  npc->__loadId(77);
  field->addObject(npc);
  ASSERT_TRUE(datagram(0.1, 0, 0));
  auto shown = rt::make<ev::NpcShow>(npc, 255);
  EXPECT_EQ(refusal(*shown, ev::NpcShow::CODE), "") << "in the sender's area";
  for (int x = 26; x <= 640; x += 26) ASSERT_TRUE(datagram(0.1, x, 0)) << x;
  ASSERT_EQ(teleport(cave), "");
  now += 0.5;
  EXPECT_THROW(EventAuthority::admit(*shown, ev::NpcShow::CODE, rt::String("cid")), EventAuthority::Late);
  now += 0.6;
  EXPECT_NE(refusal(*shown, ev::NpcShow::CODE).find("not in the area of the sender's player"), std::string::npos);
  npc->__recycleId();
}

// A datagram that overtook its teleport (its count of area moves is ahead
// of the host's) is kept back quietly until the teleport comes; a count the
// host never catches up with is taken after a second.
TEST_F(AcceptedPlaceTest, APlaceThatOvertookItsTeleportWaitsForItQuietly) {
  makeCave();
  field->right = rt::make<mining::world::Connection>(40, 2, rt::String("cave"), true);
  ASSERT_TRUE(datagram(0.1, 0, 0, 1));
  for (int x = 26; x <= 640; x += 26) ASSERT_TRUE(datagram(0.1, x, 0, 1)) << x;
  // In the cave at its connection's side (32 px), before the teleport: a
  // walk within the field's pace, but of the next move's count.
  EXPECT_FALSE(datagram(0.1, 32, 0, 2));
  AcceptedPlace::Place at;
  ASSERT_TRUE(AcceptedPlace::of(rt::String("cid"), at));
  EXPECT_EQ(at.area, field);
  EXPECT_EQ(at.x, 624) << "the field's place is kept";
  ASSERT_EQ(teleport(cave), "");
  EXPECT_TRUE(datagram(0.1, 32, 0, 2)) << "the cave's landing, once the teleport came";
  // A count that stays ahead for more than a second is taken as the sender's.
  EXPECT_FALSE(datagram(0.1, 48, 0, 3));
  EXPECT_FALSE(datagram(0.5, 48, 0, 3));
  EXPECT_TRUE(datagram(0.6, 48, 0, 3));
}

// The copy lands on the way's landing once the event has taken it out of
// the old area: it never stands at the landing's coordinates in the old
// area (where it would light cells and meet what stands there).
TEST_F(AcceptedPlaceTest, TheCopyLandsOnlyInTheNewArea) {
  makeCave();
  field->right = rt::make<mining::world::Connection>(40, 2, rt::String("cave"), true);
  ASSERT_TRUE(datagram(0.1, 0, 0));
  for (int x = 26; x <= 650; x += 26) ASSERT_TRUE(datagram(0.1, x, 0)) << x;
  auto e = rt::make<ev::TeleportEvent>(rt::String("cid"), cave, rt::String(), 0, 0);
  EXPECT_EQ(refusal(*e, ev::TeleportEvent::CODE), "");
  ASSERT_TRUE(e->arrival);
  EXPECT_EQ(*e->arrival, std::make_pair(32, 0));
  EXPECT_EQ(cid->getArea(), field);
  EXPECT_EQ(cid->xPos, 650) << "not moved in the field";
  e->fire(nullptr, cid);
  EXPECT_EQ(cid->getArea(), cave);
  EXPECT_EQ(cid->xPos, 32);
  EXPECT_EQ(cid->yTile, 0);
  EXPECT_TRUE(datagram(0.1, 40, 0));
}

// A datagram about another area (an NPC's move there) may come before the
// reliable event of the way into it: the host tells whether a way out of
// the accepted place leads there.
TEST_F(AcceptedPlaceTest, AnAreaIsOnTheWayOnlyWhereAWayOutOfTheAcceptedPlaceLeads) {
  makeCave();
  field->right = rt::make<mining::world::Connection>(40, 2, rt::String("cave"), true);
  ASSERT_TRUE(datagram(0.1, 0, 0));
  EXPECT_FALSE(AcceptedPlace::onItsWay(rt::String("cid"), cave)) << "far from the connection";
  for (int x = 26; x <= 650; x += 26) ASSERT_TRUE(datagram(0.1, x, 0)) << x;
  EXPECT_TRUE(AcceptedPlace::onItsWay(rt::String("cid"), cave)) << "at the connection";
  EXPECT_FALSE(AcceptedPlace::onItsWay(rt::String("cid"), field)) << "the accepted area itself";
  EXPECT_FALSE(AcceptedPlace::onItsWay(rt::String("nobody"), cave));
  // Received (as a datagram), a creature's move in the cave is dropped
  // without a line while the cave lies on cid's way; far from the
  // connection it is refused with one.
  auto beetle = rt::make<mining::enemy::Enemy>(rt::EmptyTag{});
  beetle->__loadId(88);
  cave->addObject(beetle);
  nettest::RecordingConnection cidsLine{rt::String("cid")};
  model_test::traces().clear();
  EXPECT_FALSE(nettest::delivered(rt::make<ev::ObjectMove>(beetle, 40, 0), list, &cidsLine));
  EXPECT_FALSE(logged("Message Error"));
  now += 10;
  for (int x = 624; x >= 0; x -= 26) ASSERT_TRUE(datagram(0.1, x, 0)) << x;
  EXPECT_FALSE(nettest::delivered(rt::make<ev::ObjectMove>(beetle, 40, 0), list, &cidsLine));
  EXPECT_TRUE(logged("Message Error: ObjectMove from cid: code 70, the object is not in the area of the sender's player"));
  beetle->__recycleId();
}

TEST_F(AcceptedPlaceTest, AfterADeathTheRespawnEntryIsALanding) {
  ASSERT_TRUE(datagram(0.1, 0, 0));
  for (int x = 26; x <= 1040; x += 26) ASSERT_TRUE(datagram(0.1, x, 0));
  // The respawn entry (column 0, row -1) is no landing while the player
  // lives; after its death it is.
  EXPECT_FALSE(datagram(0.1, 0, -16));
  auto dead = rt::make<ev::PHealthEvent>(rt::String("cid"), 0, true);
  EXPECT_EQ(refusal(*dead, dead->getCode()), "");
  EXPECT_TRUE(datagram(0.1, 0, -16));
  // Once landed, the next leap back is a leap again.
  EXPECT_FALSE(datagram(0.1, 1040, 0));
}

TEST_F(AcceptedPlaceTest, ADeathInAnotherAreaOpensTheWayBackToTheRespawnEntry) {
  makeCave();
  // The host's copy shares the host's registry, where the entry's area is.
  cid->areas = rt::make<mining::world::Areas>();
  cid->areas->set(rt::String("field"), field);
  field->right = rt::make<mining::world::Connection>(40, 2, rt::String("cave"), true);
  ASSERT_TRUE(datagram(0.1, 0, 0));
  for (int x = 26; x <= 640; x += 26) ASSERT_TRUE(datagram(0.1, x, 0)) << x;
  ASSERT_EQ(teleport(cave), "");
  ASSERT_TRUE(datagram(0.1, 40, 0));
  // The cave has no way back to the field while the player lives.
  EXPECT_NE(teleport(field).find("along no way"), std::string::npos);
  auto dead = rt::make<ev::PHealthEvent>(rt::String("cid"), 0, true);
  EXPECT_EQ(refusal(*dead, dead->getCode()), "");
  EXPECT_EQ(teleport(field), "");
  // The first place there is the respawn entry, not where the player left
  // the field.
  EXPECT_FALSE(datagram(0.1, 640, 0));
  EXPECT_TRUE(datagram(0.1, 0, -16));
}

TEST_F(AcceptedPlaceTest, TheLoadedDatasTeleportsAreWaysAndLandings) {
  makeCave();
  // A signpost whose script takes the player to the cave's column 2, and a
  // gate whose far gate is reckoned on the spot.
  objects_test::structureInfo(
      "<structure id='sign' width='16' height='16'><operate><teleport area='cave' x='2' y='0'/></operate></structure>");
  auto gate = objects_test::structureInfo(
      "<structure id='gate' width='32' height='32'><operate><teleport area='portal_area.id' x='portal_x / 16' "
      "y='portal_y / 16'/></operate></structure>");
  ASSERT_TRUE(datagram(0.1, 0, 0));
  EXPECT_EQ(teleport(cave), "");
  EXPECT_FALSE(datagram(0.1, 2000, 0)) << "no landing of the cave";
  EXPECT_TRUE(datagram(0.1, 32, 0)) << "the signpost's target";
  // Back in the field, far from any gate: no way by the gate leads out of
  // the cave, and the signpost's names only the cave.
  auto inCave = rt::cast<mining::structure::Structure>(gate->create(3200, 0));
  cave->__addStructure(inCave, false);
  EXPECT_NE(teleport(field).find("along no way"), std::string::npos);
  // Beside a gate of the cave: the way to the field's gates, landing beside
  // one of them.
  auto inField = rt::cast<mining::structure::Structure>(gate->create(6400, 0));
  field->__addStructure(inField, false);
  for (int x = 32 + 26; x <= 3200; x += 26) ASSERT_TRUE(datagram(0.1, x, 0)) << x;
  EXPECT_EQ(teleport(field), "");
  EXPECT_FALSE(datagram(0.1, 3200, 0)) << "no gate there in the field";
  EXPECT_TRUE(datagram(0.1, 6420, 0)) << "beside the field's gate";
}

TEST_F(AcceptedPlaceTest, ANewReturnPointIsTheAcceptedPlaceAndReturningThereIsAWay) {
  makeCave();
  objects_test::structureInfo(
      "<structure id='hatch' width='16' height='16'><operate><teleport area='cave' x='2' y='0' "
      "allowReturn='true'/></operate></structure>");
  ASSERT_TRUE(datagram(0.1, 0, 0));
  for (int x = 26; x <= 260; x += 26) ASSERT_TRUE(datagram(0.1, x, 0));
  // The claimed return point lies far from where the host holds the player:
  // the event goes on with the accepted place.
  auto e = rt::make<ev::TeleportEvent>(rt::String("cid"), cave, rt::String("field"), 9000, -500);
  EXPECT_EQ(refusal(*e, ev::TeleportEvent::CODE), "");
  EXPECT_EQ(e->prevX, 260);
  EXPECT_EQ(e->prevY, 0);
  field->objects->destroyObject(cid, nullptr, nullptr);
  cave->addObject(cid);
  ASSERT_TRUE(datagram(0.1, 32, 0));
  // The way back to the return point, landing on it (not on the claim).
  auto back = rt::make<ev::TeleportEvent>(rt::String("cid"), field, rt::String(), 0, 0);
  EXPECT_EQ(refusal(*back, ev::TeleportEvent::CODE), "");
  cave->objects->destroyObject(cid, nullptr, nullptr);
  field->addObject(cid);
  EXPECT_FALSE(datagram(0.1, 9000, -500));
  EXPECT_TRUE(datagram(0.1, 260, 0));
}

}  // namespace
