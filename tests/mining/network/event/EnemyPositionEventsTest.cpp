// The enemy move, step and dig events: a following game repeats what the
// game that owns the enemy does. Their bodies and the flags the session
// asks, hostile bodies, the replays on a copy with and without a sprite,
// the dig's crack on the stage frames, and the object watcher that sends
// them whatever the local-action flag says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "lerp/LerpTracks.hpp"
#include "mining/enemy/SetTileEvent.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/EnemyDigTile.hpp"
#include "mining/network/event/SetEnemyPos.hpp"
#include "mining/network/event/SetEnemyTile.hpp"
#include "mining/network/event/WireFloat.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "mining/network/support/ShownEnemyFixture.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/support/ModelFixture.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "lerp/LerpSprite.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/io/BytesInput.hpp"

namespace {

namespace ev = mining::network::event;
using mining::enemy::Enemy;
using mining::enemy::EnemyRenderer;
using nettest::Bytes;
using nettest::cat;

// Little-endian bytes of the wire's integers and floats.
Bytes i32(int32_t v) {
  // Going through an unsigned type keeps the shifts well defined for negative input: -8 becomes
  // 0xFFFFFFF8 and yields F8 FF FF FF.
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}
Bytes i16(int32_t v) {
  // The cast keeps the low 16 bits, so -2 yields FE FF and 300 (0x012C) yields 2C 01. A value
  // outside the i16 range would be cut here without a word, while the step event's own writer
  // throws on it.
  const auto u = static_cast<uint16_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
}
Bytes enemyPositionEventsF32(float v) {
  uint32_t u;
  // Copying the bytes gives the float's bit pattern without breaking the aliasing rules; 0.75f is
  // 0x3F400000 and so travels as 00 00 40 3F.
  std::memcpy(&u, &v, 4);
  return i32(static_cast<int32_t>(u));
}

// Tells whether a movement track is registered on the sprite, by looking it up under the key made
// from the keyframe's class. Both null checks matter: a sprite may have no tracks object, and the
// stop cases below clear it themselves.
bool walking(const rt::Ref<EnemyRenderer>& r) {
  static const rt::String key = lerps::Tracks::keyOf(mining::world::MoveKeyframe::__staticClass());
  return r->tracks && r->tracks->tracks && r->tracks->tracks->get(key);
}

class EnemyPositionEventsTest : public nettest::ShownEnemyFixture {};

TEST_F(EnemyPositionEventsTest, BodiesCodesAndTheFlagsTheSessionAsks) {
  auto e = enemy(0x030201, 64, 48);
  // The three id bytes all differ, so a body written high byte first could not match by chance.
  const Bytes id = {0x01, 0x02, 0x03};
  struct Case {
    const char* what;
    rt::Ref<ev::ObjectNetworkEvent> event;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
    int32_t code;
    Bytes body;
  };
  // A move is built from its target alone and takes its start, 64 and 48, from the enemy. A step
  // is handed its start, here 96 and 64, which differs on purpose from where the enemy stands. The
  // speeds are exact in a 32-bit float, so they survive the trip from double and back unchanged.
  const Case cases[] = {
      {"a move: from where it stands, to a pixel", rt::make<ev::SetEnemyPos>(e, 200, -8, 0.75),
       [] { return rt::make<ev::SetEnemyPos>(); }, 110,
       cat({id, i32(64), i32(48), i32(200), i32(-8), enemyPositionEventsF32(0.75f)})},
      {"a step: the tile as two i16", rt::make<ev::SetEnemyTile>(e, 96, 64, -2, 300, 0.5),
       [] { return rt::make<ev::SetEnemyTile>(); }, 109,
       cat({id, i32(96), i32(64), i16(-2), i16(300), enemyPositionEventsF32(0.5f)})},
      {"a stop", rt::make<ev::SetEnemyTile>(e, 64, 48, 0, 0, 0), [] { return rt::make<ev::SetEnemyTile>(); }, 109,
       cat({id, i32(64), i32(48), i16(0), i16(0), enemyPositionEventsF32(0)})},
      {"a dig", rt::make<ev::EnemyDigTile>(e, 5, -1, 0.25), [] { return rt::make<ev::EnemyDigTile>(); }, 111,
       cat({id, i32(5), i32(-1), enemyPositionEventsF32(0.25f)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    nettest::expectBodyRoundTrip(c.event, c.body, c.blank, users);
    // The enemy's own sequenced channel of the kind.
    const int32_t channel = c.event->getChannel(rt::String("ann"), users);
    EXPECT_EQ(channel, c.event->unreliableChannel());
    // The event code sits in the low byte of the channel, 0x6E for a move. The cut-body test below
    // relies on this: it passes a body without a code byte, together with the channel.
    EXPECT_EQ(channel & 0xFF, c.code);
    // Running one of these holds back sending on the receiving game, so that the replay is not
    // itself sent out again. The equipment events answer false to the same question.
    EXPECT_TRUE(c.event->blockSendEvents());
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_TRUE(c.event->sendTo(rt::String("bob")));
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->compress());
    // The class registered under the code has to be the event's own, or a receiver would read the
    // bytes as another kind of event.
    EXPECT_EQ(mining::network::Server::events->get(c.code)->info(), c.event->__class());
  }
  // What the reader keeps.
  auto pos = nettest::readBody<ev::SetEnemyPos>(cases[0].body, users);
  EXPECT_EQ(pos->object.get(), e.get());
  EXPECT_EQ(pos->fromX, 64);
  EXPECT_EQ(pos->x, 200);
  EXPECT_EQ(pos->y, -8);
  EXPECT_DOUBLE_EQ(pos->speed, 0.75);
  auto tile = nettest::readBody<ev::SetEnemyTile>(cases[1].body, users);
  EXPECT_EQ(tile->fromY, 64);
  EXPECT_EQ(tile->x, -2);
  EXPECT_EQ(tile->y, 300);
  // A tile beyond the i16 range cannot be written.
  EXPECT_THROW(nettest::bodyOf(rt::make<ev::SetEnemyTile>(e, 0, 0, 32768, 0, 1), users), rt::Throw);
  // The two bad values lie one past each end of -32768 to 32767, one tried on x and one on y, so
  // both fields need their own check.
  EXPECT_THROW(nettest::bodyOf(rt::make<ev::SetEnemyTile>(e, 0, 0, 0, -32769, 1), users), rt::Throw);
  // The watchers' constructors by name, as the object watcher's table gives them.
  auto byName = rt::as<ev::SetEnemyTile>(rt::ClassInfo::byName("com.tamsinvoll.mining.network.event.SetEnemyTile")
                                             ->create(std::vector<rt::Dynamic>{rt::Dynamic(e), rt::Dynamic(1),
                                                                               rt::Dynamic(2), rt::Dynamic(3),
                                                                               rt::Dynamic(4), rt::Dynamic(0.5)}));
  ASSERT_TRUE(byName);
  // The four integers are 1 to 4 in constructor order (fromX, fromY, x, y), so checking the first
  // and the last shows that the list was not shifted or reversed.
  EXPECT_EQ(byName->fromX, 1);
  EXPECT_EQ(byName->y, 4);
}

TEST_F(EnemyPositionEventsTest, AnIdOfNoEnemyLeavesTheEventInvalidAfterItsWholeBody) {
  auto e = enemy(7);
  // The local player holds id 9: an object, but no enemy.
  auto me = rt::as<mining::world::Object>(app->player);
  field->addObject(me);
  me->__loadId(9);
  // One event of each kind is built on a real enemy so that its body is well formed; the loop then
  // swaps the id alone.
  const rt::Ref<ev::ObjectNetworkEvent> made[] = {
      rt::make<ev::SetEnemyPos>(e, 1, 2, 1),
      rt::make<ev::SetEnemyTile>(e, 1, 2, 3, 4, 1),
      rt::make<ev::EnemyDigTile>(e, 1, 2, 1),
  };
  for (const auto& m : made) {
    SCOPED_TRACE(m->getCode());
    Bytes body = nettest::bodyOf(m, users);
    body.push_back(0xEE);  // what follows in the message is not read
    // Id 9 finds the local player, which fails as the wrong class, and 0x123456 finds no object.
    // Both have to end in the same invalid event.
    for (int32_t other : {9, 0x123456}) {
      // The id fills the first three bytes, low byte first, so 0x123456 is patched in as 56 34 12
      // and the coordinates and speed behind it stay as written.
      body[0] = static_cast<uint8_t>(other);
      body[1] = static_cast<uint8_t>(other >> 8);
      body[2] = static_cast<uint8_t>(other >> 16);
      // Creating the blank event through its class record lets one loop serve all three kinds.
      auto blank = rt::as<ev::ObjectNetworkEvent>(m->__class()->createEmpty());
      auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(body));
      blank->read(in, users);
      // The reader must stop exactly one byte short of the end, before the 0xEE. Giving up right
      // after the bad id would leave the position at 3 and put any later read in the wrong place.
      EXPECT_EQ(in->position(), static_cast<int32_t>(body.size()) - 1);
      EXPECT_FALSE(blank->isValid()) << other;
      EXPECT_FALSE(blank->run());
    }
  }
  // The real enemy, id 7, still stands where the fixture put it, so the refused events did not
  // fall back on it.
  EXPECT_EQ(e->xPos, 4 * T);
}

// Through the session's receive: a body cut short on the enemy's channel is
// a message error, logged, and changes nothing.
TEST_F(EnemyPositionEventsTest, TheSessionDropsACutBodyWithAMessageErrorAndMovesNothing) {
  auto e = enemy(14);
  model_test::traces().clear();
  // The trace function is global, so the previous one is kept and put back at the end; otherwise
  // later tests would go on writing into this capture.
  const rt::TraceFn previous = rt::Trace::setFunction(&model_test::captureTrace);
  const rt::Ref<ev::ObjectNetworkEvent> made[] = {
      rt::make<ev::SetEnemyPos>(e, 1, 2, 1),
      rt::make<ev::SetEnemyTile>(e, 1, 2, 3, 4, 1),
      rt::make<ev::EnemyDigTile>(e, 1, 2, 1),
  };
  for (const auto& m : made) {
    SCOPED_TRACE(m->getCode());
    const int32_t channel = m->getChannel(rt::String("ann"), users);
    Bytes body = nettest::bodyOf(m, users);
    // The missing byte is the last one of the speed, the final field. Id and coordinates are still
    // complete, so an event that applied its fields while reading them would be caught moving the
    // enemy.
    body.pop_back();
    model_test::traces().clear();
    // The body carries no code byte here, and the channel tells the session which event to build.
    // A null result means that no event was run.
    EXPECT_FALSE(mining::network::Server::handleEvent(body.data(), body.size(), nullptr, users, channel));
    bool reported = false;
    for (const std::string& l : model_test::traces()) reported |= l.find("Message Error") != std::string::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(e->xPos, 4 * T);
    EXPECT_EQ(e->yTile, 4 * T);
  }
  rt::Trace::setFunction(previous);
  // These events hold back sending while they run, so a dropped one must not leave the hold in
  // place.
  EXPECT_FALSE(ev::NetworkEvent::sendsBlocked());
}

TEST_F(EnemyPositionEventsTest, AStepWalksTheCopyFromItsStartAndAStopIdlesItThere) {
  auto e = enemy(3);
  auto r = show(e);
  // A step: placed at the start, then walking on to the tile, idle at its end.
  ASSERT_TRUE(rt::make<ev::SetEnemyTile>(e, 6 * T, 4 * T, 7, 4, 0.75)->run());
  // Right after the run the walk has begun but no frame has passed, which is why the animation and
  // the track are checked before stepping.
  EXPECT_EQ(r->animation.std(), "wolf_t.walk");
  EXPECT_LT(r->get_scaleX(), 0) << "turned towards the tile on its right";
  EXPECT_TRUE(walking(r));
  // Twenty steps are more than this walk of one tile needs, so both the end position and the
  // return to idle can be checked.
  step(r, 20);
  EXPECT_EQ(e->xPos, 7 * T);
  EXPECT_EQ(r->animation.std(), "wolf_t.idle");
  // A step to the tile it stands on after the start: no walk.
  ASSERT_TRUE(rt::make<ev::SetEnemyTile>(e, 7 * T, 4 * T, 7, 4, 0.75)->run());
  // Start pixel 7 * T and tile 7 are the same place, so the distance is zero and no track may be
  // left on the sprite.
  EXPECT_FALSE(walking(r));
  EXPECT_EQ(r->animation.std(), "wolf_t.idle");

  // A stop is a step with speed 0. What it does to a running walk depends on whether the start it
  // carries matches the copy's present position.
  struct Stop {
    const char* what;
    bool elsewhere;
  };
  const Stop stops[] = {
      {"elsewhere: the walk is dropped", true},
      {"where it stands: the walk runs on", false},
  };
  for (const Stop& s : stops) {
    SCOPED_TRACE(s.what);
    e->setPosition(7 * T, 4 * T);
    // Starts a walk towards tile 9 so that there is a track for the stop to drop or keep. No frame
    // runs afterwards, so the copy is still at 7 * T when the stop arrives.
    r->__setTile(9, 4, 1);
    ASSERT_TRUE(walking(r));
    // The first case names 2 * T, which forces a new placement and ends the walk. The second
    // repeats the copy's own xPos, so nothing is moved and the track survives although the
    // animation turns idle.
    const int32_t fromX = s.elsewhere ? 2 * T : e->xPos;
    // The tile it names does not matter.
    ASSERT_TRUE(rt::make<ev::SetEnemyTile>(e, fromX, 4 * T, 40, 40, 0)->run());
    EXPECT_EQ(e->xPos, fromX);
    EXPECT_EQ(e->yTile, 4 * T);
    EXPECT_EQ(r->animation.std(), "wolf_t.idle");
    EXPECT_EQ(walking(r), !s.elsewhere);
    // Clears the track that the second case leaves running, so that no walk outlasts its pass.
    r->tracks = nullptr;
  }
}

TEST_F(EnemyPositionEventsTest, AMoveWalksTheCopyFromItsStartAndIdlesAtItsEnd) {
  auto e = enemy(3);
  auto r = show(e);
  // A stop first puts the copy at 2 * T, away from the start that the move below will carry.
  ASSERT_TRUE(rt::make<ev::SetEnemyTile>(e, 2 * T, 4 * T, 2, 4, 0)->run());
  auto move = rt::make<ev::SetEnemyPos>(e, 2 * T + 10, 4 * T, 1);
  // The constructor took the start from the enemy, now at 2 * T. Overwriting it makes the move
  // begin elsewhere, as when the copy has drifted from the owner's enemy.
  move->fromX = 3 * T;  // where the owner's enemy stood
  ASSERT_TRUE(move->run());
  EXPECT_EQ(r->animation.std(), "wolf_t.walk");
  EXPECT_GT(r->get_scaleX(), 0) << "turned towards the target on its left";
  step(r, 1);
  EXPECT_LE(e->xPos, 3 * T);
  // This bound shows that the carried start was used: a copy walking from its own 2 * T would
  // approach the target from the left and never be beyond 2 * T + 10.
  EXPECT_GT(e->xPos, 2 * T + 10);
  step(r, 12);
  EXPECT_EQ(e->xPos, 2 * T + 10);
  EXPECT_EQ(r->animation.std(), "wolf_t.idle");
}

TEST_F(EnemyPositionEventsTest, WithoutASpriteOrWithASpeedNoWalkCanTakeTheCopyIsPlacedAtOnce) {
  struct Case {
    const char* what;
    bool sprite;
    double speed;
  };
  // The last speed, 3e38, is finite even as a 32-bit float, whose limit is about 3.4e38, but a
  // frame count worked out from it fits no integer. A check for finite numbers alone would let it
  // through.
  const Case cases[] = {
      {"no sprite: the area is not shown", false, 1},
      {"a speed that is no number", true, std::nan("")},
      {"an infinite speed", true, INFINITY},
      {"a walk longer than a frame count holds", true, 3e38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = enemy(5);
    rt::Ref<EnemyRenderer> r = c.sprite ? show(e) : nullptr;
    ASSERT_TRUE(rt::make<ev::SetEnemyTile>(e, 4 * T, 4 * T, 9, 3, c.speed)->run());
    // A step names tiles and a move names pixels: tile 9, 3 lands on 9 * T, 3 * T, while the
    // move's 3, 5 below is taken as it is.
    EXPECT_EQ(e->xPos, 9 * T);
    EXPECT_EQ(e->yTile, 3 * T);
    ASSERT_TRUE(rt::make<ev::SetEnemyPos>(e, 3, 5, c.speed)->run());
    EXPECT_EQ(e->xPos, 3);
    EXPECT_EQ(e->yTile, 5);
    if (r) {
      EXPECT_FALSE(walking(r));
      EXPECT_EQ(r->animation.std(), "wolf_t.idle");
    }
    // The next pass makes a new enemy with the same id 5, so this one has to leave the area first.
    field->removeObject(e);
  }
}

TEST_F(EnemyPositionEventsTest, AnEnemySpriteOfAnotherClassFailsTheReplayWithTheCastError) {
  auto e = enemy(4);
  // The events need the enemy's own renderer class to start a walk. A plain sprite must raise an
  // error; it must not be treated like having no sprite, which would place the copy at once.
  e->renderer = rt::make<lerps::LerpSprite>();
  for (const rt::Ref<ev::NetworkEvent>& m :
       {rt::Ref<ev::NetworkEvent>(rt::make<ev::SetEnemyPos>(e, 1, 2, 1)),
        rt::Ref<ev::NetworkEvent>(rt::make<ev::SetEnemyTile>(e, 1, 2, 3, 4, 1))}) {
    // The throw is caught by hand because the text of the thrown value is checked too, which
    // EXPECT_THROW does not do.
    try {
      m->run();
      ADD_FAILURE() << m->getCode() << " replayed on a plain sprite";
    } catch (const rt::Throw& t) {
      EXPECT_NE(t.value().toString().std().find("Invalid Cast"), std::string::npos) << t.value().toString().std();
    }
  }
  // Sending has to be released on the way out of a throw as well, or one failed replay would keep
  // this game from sending afterwards.
  EXPECT_FALSE(ev::NetworkEvent::sendsBlocked());
}

class EnemyDigTest : public EnemyPositionEventsTest {
 protected:
  void SetUp() override {
    EnemyPositionEventsTest::SetUp();
    tiles::Tile::setTile(rt::String("dirt"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='dirt'/>")));
    // The area stores tile numbers, so the name is first turned into an index of this area and
    // then placed at 5, 5 on layer 0.
    field->setTile(5, 5, 0, field->addTileIndex(rt::String("dirt")));
    view = rt::make<mining::renderer::AreaRenderer>();
    view->area = field;
    // The area and its renderer must know each other: the dig reaches the renderer through the
    // area, and a missing link counts as an area that is not shown.
    field->renderer = view;
    digger = enemy(11);
  }
  void TearDown() override {
    // Both links between area and renderer are cut before the base fixture takes the area down, so
    // neither is left pointing at the other.
    field->renderer = nullptr;
    view->area = nullptr;
    view = nullptr;
    digger = nullptr;
    EnemyPositionEventsTest::TearDown();
  }
  // Asks the map for an entry at tile 5, 5. This is separate from the crack being on display: a
  // broken crack loses its parent first, and the tests check its entry some frames later.
  bool cracked() const { return view->break_map->find(view->tileKey(5, 5)) != nullptr; }

  rt::Ref<mining::renderer::AreaRenderer> view;
  rt::Ref<Enemy> digger;
};

TEST_F(EnemyDigTest, TheCrackGrowsOnEveryStageFrameAndStaysAtItsLastFrame) {
  auto r = show(digger);
  ASSERT_TRUE(rt::make<ev::EnemyDigTile>(digger, 5, 5, 0.25)->run());
  EXPECT_EQ(r->animation.std(), "wolf_t.dig");
  // The dig animation loops and has no completion callback, so its end comes from what the frame
  // handler sees: the tile gone, or another animation on the sprite.
  EXPECT_TRUE(r->loop);
  EXPECT_FALSE(r->onComplete);
  // The first step ran at once: the crack is there.
  ASSERT_TRUE(cracked());
  rt::Ref<mining::renderer::BreakBrick> crack = view->getBrickBreak(5, 5);
  const double first = crack->frame;
  frame(2);
  EXPECT_GT(crack->frame, first);
  // The crack grows by the speed on each frame, so reaching its end takes the last frame divided
  // by 0.25. If that were 8, this would run 32 + 4 = 36 frames, the extra ones proving that it
  // stays there.
  frame(static_cast<int>(std::ceil(crack->getMaxFrame() / 0.25)) + 4);
  EXPECT_DOUBLE_EQ(crack->frame, crack->getMaxFrame()) << "no wrap: the crack waits at its end";
  EXPECT_TRUE(crack->parentRaw());
  EXPECT_TRUE(field->getTile(5, 5, 0)) << "the tile goes only with the owner's change";
  // The owner's change took the tile: the crack breaks, the enemy idles.
  field->setTile(5, 5, 0, -1);
  // The tile's removal is noticed on the following stage frame and not by the change itself, hence
  // one frame before the checks.
  frame(1);
  EXPECT_FALSE(crack->parentRaw());
  EXPECT_EQ(r->animation.std(), "wolf_t.idle");
}

TEST_F(EnemyDigTest, AnotherAnimationEndsTheDigWithoutIdlingAndAGoneTileEndsItWithoutACrack) {
  auto r = show(digger);
  ASSERT_TRUE(rt::make<ev::EnemyDigTile>(digger, 5, 5, 0.25)->run());
  rt::Ref<mining::renderer::BreakBrick> crack = view->getBrickBreak(5, 5);
  // The dig recognises itself by the sprite's animation, so switching to a walk is enough to end
  // it.
  r->setAnimation(rt::String("wolf_t.walk"), 0, 0);
  frame(1);
  EXPECT_FALSE(crack->parentRaw()) << "a started crack breaks";
  EXPECT_EQ(r->animation.std(), "wolf_t.walk") << "the dig does not put it back to idle";
  frame(3);
  EXPECT_FALSE(cracked()) << "the dig ended";

  // The tile is gone on the first frame already: no crack, back to idle.
  field->setTile(5, 5, 0, -1);
  // The event still reports that it ran, because its enemy is valid; a missing tile is an ordinary
  // outcome and not an error.
  ASSERT_TRUE(rt::make<ev::EnemyDigTile>(digger, 5, 5, 0.25)->run());
  EXPECT_FALSE(cracked());
  EXPECT_EQ(r->animation.std(), "wolf_t.idle");
}

// Off the stage the dig waits; a sprite coming (back) onto the stage shows
// its idle first, so the dig ends there, breaking a crack it had started.
TEST_F(EnemyDigTest, ADigWaitsOffTheStageAndEndsWhenTheSpriteComesBackIdle) {
  // The second argument keeps the sprite off the stage, where it exists and can change animation
  // but its dig takes no first step.
  auto r = show(digger, false);
  ASSERT_TRUE(rt::make<ev::EnemyDigTile>(digger, 5, 5, 0.5)->run());
  EXPECT_EQ(r->animation.std(), "wolf_t.dig");
  frame(2);
  EXPECT_FALSE(cracked()) << "off the stage it waits";
  platform::Lib::stage()->addChild(r);
  EXPECT_EQ(r->animation.std(), "wolf_t.idle");
  // Joining the stage has already replaced the dig animation with idle, so the waiting dig must
  // not wake up and start a crack on this frame.
  frame(1);
  EXPECT_FALSE(cracked()) << "never started";

  ASSERT_TRUE(rt::make<ev::EnemyDigTile>(digger, 5, 5, 0.5)->run());
  ASSERT_TRUE(cracked());
  rt::Ref<mining::renderer::BreakBrick> crack = view->getBrickBreak(5, 5);
  platform::Lib::stage()->removeChild(r);
  const double held = crack->frame;
  frame(1);
  EXPECT_LE(crack->frame, held) << "away from the stage it does not grow";
  platform::Lib::stage()->addChild(r);
  // No frame passes between adding the sprite and this check, so the dig has to end while the
  // sprite is being added.
  EXPECT_FALSE(crack->parentRaw()) << "the started crack breaks as the dig ends";
  frame(1);
  EXPECT_FALSE(cracked());
}

TEST_F(EnemyDigTest, NothingIsDugWithoutASpriteOrOutsideTheShownArea) {
  ASSERT_TRUE(rt::make<ev::EnemyDigTile>(digger, 5, 5, 0.5)->run());
  // Without a renderer the area counts as not shown. The second enemy does have a sprite, which
  // separates this case from the one above.
  field->renderer = nullptr;
  auto other = show(enemy(13));
  ASSERT_TRUE(rt::make<ev::EnemyDigTile>(other->enemy, 5, 5, 0.5)->run());
  // A dig that cannot start must put the sprite back to idle, since no later frame would do so.
  EXPECT_EQ(other->animation.std(), "wolf_t.idle");
  frame(1);
  EXPECT_FALSE(cracked());
}

// The enemy's moves are raised only where its engine owns it: the watcher
// sends them with the flag clear too, and nothing while a replay runs.
TEST_F(EnemyPositionEventsTest, TheWatcherSendsTheOwnersMovesWhateverTheFlag) {
  auto e = enemy(21, 5 * T, 4 * T);
  nettest::RecordingSend sends;
  // The watcher turns the enemy's own events into network events and hands them to the recorder.
  // The action flag is not set anywhere in this test.
  auto w = rt::make<mining::network::WatchObject>(e, sends.fn);
  using mining::enemy::SetTileEvent;
  e->dispatchEvent(rt::make<SetTileEvent>(Enemy::ESET_TILE, 6, 4, 0.5));
  e->dispatchEvent(rt::make<SetTileEvent>(Enemy::EMOVE_TO, 100, 60, 2.0));
  e->dispatchEvent(rt::make<SetTileEvent>(Enemy::DIG_TILE, 5, 5, 0.25));
  {
    // While this object lives, sending is held back as during a replay. The fourth event falls
    // into its scope, which is why three sends are expected and not four.
    nettest::SendBlock block;
    e->dispatchEvent(rt::make<SetTileEvent>(Enemy::ESET_TILE, 7, 4, 0.5));
  }
  ASSERT_EQ(sends.events.size(), 3u);
  auto tile = sends.of<ev::SetEnemyTile>().at(0);
  // The raised event names the target alone; the start is read from the enemy when the event is
  // sent. Raising it does not move the enemy, so the move below also starts at 5 * T.
  EXPECT_EQ(tile->fromX, 5 * T);
  EXPECT_EQ(tile->fromY, 4 * T);
  EXPECT_EQ(tile->x, 6);
  EXPECT_EQ(tile->y, 4);
  EXPECT_DOUBLE_EQ(tile->speed, 0.5);
  auto pos = sends.of<ev::SetEnemyPos>().at(0);
  EXPECT_EQ(pos->fromX, 5 * T);
  EXPECT_EQ(pos->x, 100);
  EXPECT_EQ(pos->y, 60);
  EXPECT_DOUBLE_EQ(pos->speed, 2);
  auto dig = sends.of<ev::EnemyDigTile>().at(0);
  EXPECT_EQ(dig->x, 5);
  EXPECT_DOUBLE_EQ(dig->speed, 0.25);
  // The watcher is stopped while the recorder it was given is still alive.
  w->stop();
}

// The float fields the enemy position and dig events read from the wire
// (their speeds): a value that is not a finite number within the limit
// refuses the event when read.
TEST(WireFloatTest, OnlyAFiniteNumberWithinTheLimitIsRead) {
  const double inf = std::numeric_limits<double>::infinity();
  // The accepted 1.0e6 and the refused 1.0e8 show that the limit lies between them, for both
  // signs. A negative value such as -3.5 passes, so the sign is left to the event that uses the
  // speed.
  const struct {
    double sent;
    bool taken;
  } cases[] = {{0, true},     {-3.5, true},   {1.0e6, true},  {std::nan(""), false},
               {inf, false},  {-inf, false},  {1.0e8, false}, {-1.0e8, false}};
  for (const auto& c : cases) {
    auto out = rt::make<rt::io::BytesOutput>();
    out->writeFloat(c.sent);
    auto in = rt::make<rt::io::BytesInput>(out->getBytes());
    if (c.taken) {
      // The wire holds 32 bits, so the comparison is made with the sent value narrowed to a float.
      EXPECT_EQ(mining::network::event::WireFloat::read(in, "SetEnemyPos", "speed"), static_cast<float>(c.sent)) << c.sent;
    } else {
      try {
        mining::network::event::WireFloat::read(in, "SetEnemyPos", "speed");
        ADD_FAILURE() << c.sent << " was read";
      } catch (const rt::Throw& t) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the message must open with the event and field names the caller gave.
        EXPECT_EQ(t.value().toString().std().rfind("SetEnemyPos: speed ", 0), 0u) << t.value().toString().std();
        EXPECT_NE(t.value().toString().std().find(" is out of range"), std::string::npos);
      }
    }
  }
}

}  // namespace
