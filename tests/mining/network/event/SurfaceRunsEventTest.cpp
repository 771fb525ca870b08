// The surface walkers' runs: one event per pass carrying every walker's run,
// its body, what makes a run or the whole event invalid, the replay on the
// receiving game's copies (taken over by a surface sprite or applied as the
// plain move) and the area watcher's pass that sends it; each message framed
// by the session (deflated, on bob's channel) and decoded as it comes from
// bob's game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "lerp/LerpSpriteBase.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/Surface.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/network/UnbuiltEvent.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/event/SurfaceRuns.hpp"
#include "mining/network/support/ObjectStateFixture.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/world/SignObject.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

namespace ev = mining::network::event;
using mining::enemy::Surface;
using mining::enemy::SurfaceRenderer;
using mining::world::Object;
using nettest::Bytes;
using nettest::cat;

constexpr int32_t T = 16;
constexpr int32_t kBug = 0x0A0B0C, kGnat = 0x21, kStone = 0x22;

// The little-endian bytes of a 32-bit value.
Bytes i32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

class SurfaceRunsEventTest : public nettest::ObjectStateFixture {
 protected:
  void SetUp() override {
    ObjectStateFixture::SetUp();
    tiles::Tile::setTile(rt::String("bug_t"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='bug_t'/>")));
    for (const char* s : {"idle", "walk", "hover", "fly", "hit", "attack"})
      tiles::TileAnimation::setAnimation(rt::String(std::string("bug_t.") + s),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='4'/>")));
    field->addObject(me);  // this game runs the field
  }
  void TearDown() override {
    shown.clear();
    ObjectStateFixture::TearDown();
  }
  static rt::Ref<mining::enemy::EnemyInfo> bugDef() {
    return rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(
            rt::String("<enemy id='bug' tile='bug_t' health='20' type='surface' width='16' height='16'/>")),
        rt::String(""))));
  }
  // A surface walker in the field at pixel (x, 4 tiles) under the id, with its
  // surface sprite unless `sprite` is false.
  rt::Ref<Surface> walker(int32_t id, int32_t x, bool sprite = true) {
    auto e = rt::make<Surface>(bugDef(), x, 4 * T);
    placedAs(e, field, id);
    if (sprite) {
      rt::Ref<SurfaceRenderer> r = rt::create<SurfaceRenderer>(rt::Ref<mining::enemy::Enemy>(e));
      e->renderer = r;
      shown.push_back(r);
    }
    return e;
  }
  static rt::Ref<SurfaceRenderer> sprite(const rt::Ref<Surface>& s) { return rt::as<SurfaceRenderer>(s->renderer); }
  static rt::Ref<ev::SurfaceRuns> runsOf(std::initializer_list<rt::Ref<ev::SurfaceRun>> runs) {
    auto list = rt::make<rt::Array<rt::Ref<ev::NetworkEvent>>>();
    for (const auto& r : runs) list->push(r);
    return rt::make<ev::SurfaceRuns>(list);
  }
  static rt::Ref<ev::SurfaceRun> run(const rt::Ref<Object>& o, int32_t x, int32_t y, int32_t dist, int32_t dy,
                                     int32_t facing) {
    auto r = rt::make<ev::SurfaceRun>(o, x, y, dist, dy);
    r->facing = facing;
    return r;
  }

  std::vector<rt::Ref<SurfaceRenderer>> shown;
};

TEST_F(SurfaceRunsEventTest, TheBodyIsTheCountThenEachRunAndReadsBackWhole) {
  auto bug = walker(kBug, 10 * T);
  auto gnat = walker(kGnat, 3 * T, false);
  sprite(bug)->set_scaleX(-1);
  auto e = runsOf({rt::make<ev::SurfaceRun>(bug, -5, 70000, -300, -1), rt::make<ev::SurfaceRun>(gnat, 48, 64, 12, 1)});
  const Bytes body = cat({{2, 0},
                          idBytes(kBug), i32(-5), i32(70000), {0xD4, 0xFE}, {0xFF}, {0xFF},
                          idBytes(kGnat), i32(48), i32(64), {12, 0}, {1}, {1}});
  EXPECT_EQ(body.size(), 2u + 2 * 15);
  rt::Ref<ev::NetworkEvent> back =
      nettest::expectBodyRoundTrip(e, body, [] { return rt::make<ev::SurfaceRuns>(); }, list);
  auto runs = rt::as<ev::SurfaceRuns>(back);
  ASSERT_EQ(runs->events->length(), 2);
  const struct {
    rt::Ref<Object> object;
    int32_t x, y, runDist, deltaY, facing;
  } want[] = {{bug, -5, 70000, -300, -1, -1}, {gnat, 48, 64, 12, 1, 1}};
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    rt::Ref<ev::SurfaceRun> r = runs->run(i);
    EXPECT_EQ(r->object, want[i].object);
    EXPECT_EQ(r->x, want[i].x);
    EXPECT_EQ(r->y, want[i].y);
    EXPECT_EQ(r->runDist, want[i].runDist);
    EXPECT_EQ(r->deltaY, want[i].deltaY);
    EXPECT_EQ(r->facing, want[i].facing);
    EXPECT_TRUE(r->blockSendEvents());
    EXPECT_EQ(r->getCode(), -1);
  }
  EXPECT_EQ(ev::SurfaceRuns::CODE, 113);
  EXPECT_EQ(rt::make<ev::SurfaceRuns>()->getCode(), 113);

  // Values past their fields go as the nearest they hold, with a log line.
  EXPECT_EQ(nettest::bodyOf(runsOf({rt::make<ev::SurfaceRun>(gnat, 0, 0, 40000, -200)}), list),
            cat({{1, 0}, idBytes(kGnat), i32(0), i32(0), {0xFF, 0x7F}, {0x80}, {1}}));
  EXPECT_TRUE(logged("SurfaceRun: runDist 40000 is outside -32768..32767, sent as 32767"));
  EXPECT_TRUE(logged("SurfaceRun: deltaY -200 is outside -128..127, sent as -128"));
  EXPECT_EQ(nettest::bodyOf(runsOf({rt::make<ev::SurfaceRun>(gnat, 0, 0, -40000, 0)}), list),
            cat({{1, 0}, idBytes(kGnat), i32(0), i32(0), {0x00, 0x80}, {0}, {1}}));
}

// The facing is the sign of the walker's sprite's horizontal scale, 1
// without a sprite; made by name it is the same.
TEST_F(SurfaceRunsEventTest, TheFacingIsTheSignOfTheSpritesScaleAndOneWithoutASprite) {
  auto bug = walker(kBug, 10 * T);
  const struct {
    const char* what;
    double scaleX;  // NaN: no sprite
    int32_t facing;
  } cases[] = {{"right", 2, 1}, {"left", -0.5, -1}, {"flat", 0, 0}, {"no sprite", std::nan(""), 1}};
  rt::Ref<lerps::LerpSpriteBase> shownSprite = bug->renderer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::isnan(c.scaleX)) {
      bug->renderer = nullptr;
    } else {
      bug->renderer = shownSprite;
      shownSprite->set_scaleX(c.scaleX);
    }
    EXPECT_EQ(rt::make<ev::SurfaceRun>(bug, 1, 2, 3, 0)->facing, c.facing);
    auto byName = rt::as<ev::SurfaceRun>(mining::network::UnbuiltEvent::build(
        "SurfaceRun", {rt::Dynamic(rt::Ref<Object>(bug)), rt::Dynamic(1), rt::Dynamic(2), rt::Dynamic(3),
                       rt::Dynamic(-1)}));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->facing, c.facing);
    EXPECT_EQ(byName->runDist, 3);
    EXPECT_EQ(byName->deltaY, -1);
  }
  bug->renderer = shownSprite;
}

TEST_F(SurfaceRunsEventTest, ItIsDeflatedOnTheSendersChannelBlocksSendsAndIsPassedOnToTheOthers) {
  auto bug = walker(kBug, 10 * T);
  auto e = receiveFromBob<ev::SurfaceRuns>(
      cat({{1, 0}, idBytes(kBug), i32(10 * T), i32(4 * T), {0, 0}, {0}, {1}}));
  EXPECT_TRUE(passedOn);
  EXPECT_EQ(e->getChannel(rt::String("bob"), list), 256 + 113);
  EXPECT_EQ(e->getChannel(rt::String("cid"), list), 2 * 256 + 113);
  EXPECT_TRUE(e->compress());
  EXPECT_TRUE(e->blockSendEvents());
  EXPECT_TRUE(e->shouldForward());
  EXPECT_FALSE(e->forwardSelf());
  for (const char* user : {"host", "bob", "cid"}) EXPECT_TRUE(e->sendTo(rt::String(user))) << user;
}

// A run whose walker this game does not hold is skipped, read whole so the
// runs after it still apply; an event without runs is never run.
TEST_F(SurfaceRunsEventTest, ARunOfAnUnknownWalkerIsSkippedAndTheOthersApply) {
  auto gnat = walker(kGnat, 3 * T, false);
  const Bytes body = cat({{2, 0},
                          {0x77, 0, 0}, i32(99), i32(99), {5, 0}, {0}, {1},
                          idBytes(kGnat), i32(80), i32(4 * T), {0, 0}, {0}, {1}});
  nettest::expectEveryCutThrows(body, [] { return rt::make<ev::SurfaceRuns>(); }, list);
  auto read = nettest::readBody<ev::SurfaceRuns>(body, list);
  ASSERT_EQ(read->events->length(), 2);
  EXPECT_FALSE(read->run(0)->isValid());
  EXPECT_TRUE(read->isValid());
  ASSERT_TRUE(deliver(read));
  EXPECT_EQ(gnat->xPos, 80);

  EXPECT_FALSE(nettest::readBody<ev::SurfaceRuns>({0, 0}, list)->isValid());
  EXPECT_FALSE(deliver(rt::make<ev::SurfaceRuns>()));
  EXPECT_FALSE(logged("Message Error"));
}

// Each walker's run goes to its surface sprite, which takes it over (a copy
// ahead of the owner waits where it is) or declines it; a declined run, a
// walker without a sprite and an object with another kind of sprite are moved
// to the run's place. One walker's fallback leaves the others' runs alone.
TEST_F(SurfaceRunsEventTest, ASurfaceSpriteTakesTheRunOverOrTheWalkerIsMovedThere) {
  auto ahead = walker(kBug, 10 * T);       // runs left from 160, told the owner is at 150
  auto resting = walker(0x23, 6 * T);      // told to rest at 40
  auto bare = walker(kGnat, 3 * T, false);  // no sprite
  auto stone = withId<mining::world::SignObject>("<item id='stone' object='sign'/>", kStone);
  stone->renderer = rt::make<lerps::LerpSpriteBase>();
  ASSERT_TRUE(deliver(runsOf({run(ahead, 150, 4 * T, 12, 0, -1), run(resting, 40, 4 * T, 0, 0, 1),
                              run(bare, 70, 4 * T, 9, 0, 1), run(stone, 90, 30, 9, 0, 1)})));
  EXPECT_EQ(ahead->xPos, 10 * T) << "taken over: it waits";
  EXPECT_TRUE(sprite(ahead)->__paused);
  EXPECT_EQ(sprite(ahead)->runDist, 12);
  EXPECT_LT(sprite(ahead)->get_scaleX(), 0);
  EXPECT_EQ(resting->xPos, 40) << "declined: moved";
  EXPECT_EQ(sprite(resting)->runDist, 0);
  EXPECT_EQ(bare->xPos, 70);
  EXPECT_EQ(stone->xPos, 90);
  EXPECT_FALSE(logged("Message Error"));
}

// Every 20 frame units, while this game runs the area, one event with a run
// for each living walker that has a sprite and no parent, with its sprite's
// run, vertical direction and facing; nothing while another game runs it.
TEST_F(SurfaceRunsEventTest, TheAreaWatcherSendsTheRunsOfLivingShownUnparentedWalkers) {
  auto left = walker(kBug, 10 * T);
  sprite(left)->runDist = 30;
  sprite(left)->deltaY = -1;
  sprite(left)->set_scaleX(-1);
  auto right = walker(0x24, 5 * T);
  sprite(right)->set_scaleX(1);
  auto dead = walker(0x25, 7 * T);
  dead->health = 0;
  auto carried = walker(0x26, 8 * T);
  carried->parent = left;
  walker(kGnat, 3 * T, false);  // no sprite

  nettest::SentEvents log{list};
  auto watch = rt::make<mining::network::WatchArea>(field, log.send());
  orvexfl::OrvexFL::frameTime = 1;
  for (int i = 0; i < 19; ++i) watch->enter_frame(nullptr);
  EXPECT_TRUE(log.sent.empty()) << "the first pass is due after 20 frame units";
  watch->enter_frame(nullptr);
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{113}));
  auto runs = log.last<ev::SurfaceRuns>();
  ASSERT_EQ(runs->events->length(), 2);
  std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>> got;
  for (int32_t i = 0; i < runs->events->length(); ++i) {
    auto r = runs->run(i);
    got.emplace_back(r->object->__id, r->x, r->runDist, r->deltaY, r->facing);
  }
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>>{
                     {0x24, 5 * T, 0, 0, 1}, {kBug, 10 * T, 30, -1, -1}}));

  // Another game runs the field: ann stands in it, before this game's bob.
  log.clear();
  {
    npctest::FakeSessionScope session;
    session->join("bob", rt::Dynamic(me));
    session->addRemote("ann", field);
    session->order({"ann", "bob"});
    ASSERT_FALSE(field->isActivePlayer());
    for (int i = 0; i < 40; ++i) watch->enter_frame(nullptr);
    EXPECT_TRUE(log.sent.empty());
  }
  watch->stop();
}

}  // namespace
