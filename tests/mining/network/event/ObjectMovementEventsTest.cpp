// The object movement events: a plain move, a facing, a scripted seek or
// circle, and the floaters' keyframes. Their bodies and the flags the
// session asks, hostile bodies, the replays (the slide of a shown sprite, a
// tile walk stopped by a move and who hears of the stop), and the object
// watcher that sends them for this game's own changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "lerp/LerpSprite.hpp"
#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/enemy/FloatUpDown.hpp"
#include "mining/enemy/FloatUpDownRenderer.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/FloatUpDownKeyframes.hpp"
#include "mining/network/event/MovementCircle.hpp"
#include "mining/network/event/MovementSeek.hpp"
#include "mining/network/event/ObjectMove.hpp"
#include "mining/network/event/SetEnemyTile.hpp"
#include "mining/network/event/UpdateFacing.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/network/support/ShownEnemyFixture.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "mining/world/Movement.hpp"
#include "mining/world/MovementEvent.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"

namespace {

namespace ev = mining::network::event;
using mining::enemy::Enemy;
using mining::enemy::EnemyRenderer;
using mining::network::Server;
using nettest::Bytes;
using nettest::cat;
using orvexfl::transition::ActionKeyScope;

// An object of no kind with a plain sprite that counts its turns.
class Turner : public mining::world::Object {
 public:
  // The runtime class declared here pairs with the RT_REGISTER and __reflect lines at global scope
  // at the end of the file; a renamed or moved Turner has to change in both places.
  RT_CLASS(Turner)
  Turner() = default;
  // Goes up by one on each onFlip call, so a test can tell a facing that reached the object from
  // one that merely scaled the sprite.
  int32_t flips = 0;
  int32_t getLayer() override { return 3; }
  bool isBlocking(const rt::Ref<mining::world::ObjectInfo>&) override { return false; }
  // A bare LerpSprite is enough here: the facing test reads back nothing but its scale.
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSprite>(); }
  void onFlip() override { ++flips; }
};

// Spells an i32 as the wire carries it, lowest byte first. -70000 is 0xFFFEEE90 and gives 90 EE FE
// FF. The cast to unsigned comes before the shifts so that a negative value is split by its bit
// pattern.
Bytes objectMovementEventsI32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}
// Copies the float's bits into an integer with memcpy, which keeps the pattern instead of
// converting the number, then lays them out lowest byte first. -2 is 0xC0000000 and gives 00 00 00
// C0.
Bytes f32(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  return objectMovementEventsI32(static_cast<int32_t>(u));
}

// Looks a track up by the class of its keyframe. A sprite with no track holder, or a holder with
// no map, counts as having no such track, so the helpers below can be asked about any non-null
// sprite.
bool hasTrack(const rt::Ref<lerps::LerpSpriteBase>& r, const rt::ClassInfo& kind) {
  return r->tracks && r->tracks->tracks && r->tracks->tracks->get(lerps::Tracks::keyOf(kind));
}
// A tile walk and a slide sit under different keys, which lets the tests assert that one ended
// without touching the other.
bool walking(const rt::Ref<lerps::LerpSpriteBase>& r) { return hasTrack(r, mining::world::MoveKeyframe::__staticClass()); }
bool sliding(const rt::Ref<lerps::LerpSpriteBase>& r) { return hasTrack(r, lerps::PositionKeyframe::__staticClass()); }

class ObjectMovementEventsTest : public nettest::ShownEnemyFixture {};

// Each row states one event's full contract: its code, its exact bytes, its channel and whether it
// is compressed. The bytes are spelled out by hand, so a writer and a reader that drift together
// still fail.
TEST_F(ObjectMovementEventsTest, BodiesCodesAndTheFlagsTheSessionAsks) {
  auto e = enemy(0x030201, 64, 48);
  auto target = enemy(0x0C0B0A);
  // The ids are the enemies' own numbers, lowest byte first: 0x030201 becomes 01 02 03. Three
  // different bytes per id make a swapped order show up.
  const Bytes id = {0x01, 0x02, 0x03}, targetId = {0x0A, 0x0B, 0x0C};
  auto floats = rt::make<ev::FloatUpDownKeyframes>();
  floats->events->push(rt::make<ev::FloatUpDownKeyframe>(e, 16, 30, -0.75));
  floats->events->push(rt::make<ev::FloatUpDownKeyframe>(target, 1, 2, 2.5));
  struct Case {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    Bytes body;
    int32_t channel;  // -1: the object's own sequenced channel
    bool compress;
  };
  const Case cases[] = {
      {"a move", rt::make<ev::ObjectMove>(e, -70000, 123456), 70,
       cat({id, objectMovementEventsI32(-70000), objectMovementEventsI32(123456)}), -1, false},
      {"a facing", rt::make<ev::UpdateFacing>(e, -1), 96, cat({id, {0xFF}}), -1, false},
      {"a seek: where the object stands, the target and four floats",
       rt::make<ev::MovementSeek>(e, target, 1.5, -2, 3, -1), 122,
       cat({id, objectMovementEventsI32(64), objectMovementEventsI32(48), targetId, f32(1.5f), f32(-2), f32(3),
            f32(-1)}),
       0, false},
      {"a circle: the seek's body and the radius", rt::make<ev::MovementCircle>(e, target, 2, 0, -4, 0.5, 2.5), 123,
       cat({id, objectMovementEventsI32(64), objectMovementEventsI32(48), targetId, f32(2), f32(0), f32(-4), f32(0.5f),
            f32(2.5f)}),
       0, false},
      {"two floater keyframes: u16 count, then each move and its f32 speed", floats, 112,
       cat({{2, 0},
            id,
            objectMovementEventsI32(16),
            objectMovementEventsI32(30),
            f32(-0.75f),
            targetId,
            objectMovementEventsI32(1),
            objectMovementEventsI32(2),
            f32(2.5f)}),
       112 | (1 << 8), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    // The blank event for reading is made from the class of the written one, which lets one loop
    // serve unrelated event types. The raw pointer is captured by value and compared again with
    // the registry below.
    const rt::ClassInfo* cls = c.event->__class();
    nettest::expectBodyRoundTrip(c.event, c.body, [cls] { return rt::as<ev::NetworkEvent>(cls->createEmpty()); },
                                 users);
    const int32_t channel = c.event->getChannel(rt::String("bob"), users);
    // A channel packs the event code in its low byte and a further number above it. The floater
    // batch has the fixed value 112 + 256 = 368, while a move or a facing gets its upper part from
    // the object, so just the low byte is compared with the code.
    if (c.channel < 0) {
      EXPECT_EQ(channel, rt::as<ev::ObjectNetworkEvent>(c.event)->unreliableChannel());
      EXPECT_EQ(channel & 0xFF, c.code);
    } else {
      EXPECT_EQ(channel, c.channel);
    }
    EXPECT_TRUE(c.event->blockSendEvents());
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_EQ(c.event->compress(), c.compress);
    // The server's table must lead from the code back to this same class, or a receiver would
    // build the wrong event for the body.
    EXPECT_EQ(Server::events->get(c.code)->info(), cls);
  }
  // What the readers keep.
  auto seek = nettest::readBody<ev::MovementCircle>(cases[3].body, users);
  EXPECT_EQ(seek->object.get(), e.get());
  EXPECT_EQ(seek->target.get(), target.get());
  EXPECT_EQ(seek->x, 64);
  EXPECT_DOUBLE_EQ(seek->offY, -4);
  EXPECT_DOUBLE_EQ(seek->data, 0.5);
  EXPECT_DOUBLE_EQ(seek->radius, 2.5);
  EXPECT_EQ(nettest::readBody<ev::UpdateFacing>(cases[1].body, users)->facing, -1);
  // A keyframe has no code of its own and answers -1, although the plain move answers 70. It
  // travels inside the batch with code 112, whose rows carry no code.
  EXPECT_EQ(ev::FloatUpDownKeyframe().getCode(), -1);
}

// Bad numbers survive the trip: they are written and read like others, and isValid() then refuses
// the event. Reading must not throw, since the body has its full length and the bytes after it
// would otherwise be lost.
TEST_F(ObjectMovementEventsTest, ATargetOrANumberThatIsNoneLeavesAMovementInvalid) {
  auto e = enemy(5);
  auto target = enemy(6);
  auto seek = [&](double speed, double offX, double data) {
    return rt::make<ev::MovementSeek>(e, target, speed, offX, 0, data);
  };
  const struct {
    const char* what;
    rt::Ref<ev::MovementSeek> event;
  } cases[] = {
      {"a NaN speed", seek(std::nan(""), 0, -1)},
      {"an infinite offset", seek(1, INFINITY, -1)},
      {"a NaN catch-up", seek(1, 0, std::nan(""))},
      {"a circle of infinite radius", rt::make<ev::MovementCircle>(e, target, 1, 0, 0, 0, -INFINITY)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The blank is made from the event's runtime class, as the last row is a circle held through a
    // seek reference; a plain seek would leave the radius unread and the row would test nothing.
    auto back = rt::as<ev::MovementSeek>(c.event->__class()->createEmpty());
    back->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(nettest::bodyOf(c.event, users))), users);
    // The target did resolve, so the number alone is what makes the event invalid.
    EXPECT_TRUE(back->target);
    EXPECT_FALSE(back->isValid());
    EXPECT_FALSE(back->run());
  }
  // None of the refused runs may have left a movement on the object, not even one that was started
  // and then dropped from the result.
  EXPECT_FALSE(e->movement);
  // A target gone from this game: read whole, invalid. No target at all
  // goes out as the id nobody has.
  Bytes body = nettest::bodyOf(seek(1, 0, -1), users);
  // The body was written while the target still had id 6, so it carries a real id that stops
  // resolving here. Recycling before the write would test the missing-target case below instead.
  target->__recycleId();
  auto gone = nettest::readBody<ev::MovementSeek>(body, users);
  EXPECT_TRUE(gone->object);
  EXPECT_FALSE(gone->target);
  EXPECT_FALSE(gone->isValid());
  const Bytes none = nettest::bodyOf(rt::make<ev::MovementSeek>(e, nullptr, 1, 0, 0, -1), users);
  // The target id starts at byte 11, after the object's id (3) and two i32 coordinates (4 + 4),
  // and takes bytes 11 to 13.
  EXPECT_EQ(Bytes(none.begin() + 11, none.begin() + 14), (Bytes{0xFF, 0xFF, 0xFF}));
}

// The object's own position changes at once in every row; what varies is the drawing. A slide
// needs an area, a sprite on the stage and a place other than the current one, and each later row
// takes away one of these.
TEST_F(ObjectMovementEventsTest, AMoveSlidesAShownSpriteFromWhereItWasDrawnAndPlacesAnyOtherAtOnce) {
  struct Case {
    const char* what;
    bool inArea, sprite, onStage;
    int32_t toX, toY;
    bool slides;
  };
  const Case cases[] = {
      {"shown in its area", true, true, true, 7 * T, 3 * T, true},
      {"to where it stands", true, true, true, 4 * T, 4 * T, false},
      {"its sprite off the stage", true, true, false, 7 * T, 3 * T, false},
      {"in no area", false, true, true, 7 * T, 3 * T, false},
      {"without a sprite", true, false, false, 7 * T, 3 * T, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = enemy(8);
    // The object leaves its area before the sprite is shown, so the move finds a sprite on stage
    // and still must not slide.
    if (!c.inArea) field->removeObject(e);
    rt::Ref<EnemyRenderer> r = c.sprite ? show(e, c.onStage) : nullptr;
    const double drawnX = r ? r->get_x() : 0;
    ASSERT_TRUE(rt::make<ev::ObjectMove>(e, c.toX, c.toY)->run());
    EXPECT_EQ(e->xPos, c.toX);
    EXPECT_EQ(e->yTile, c.toY);
    // Every row reuses id 8, so the object has to leave the field before the next one. The sliding
    // row stays in for its second half and is removed at the end of the loop; the row without an
    // area has already left.
    if (c.inArea && !c.slides) field->removeObject(e);
    if (!r) continue;
    EXPECT_EQ(sliding(r), c.slides);
    if (!c.slides) continue;
    EXPECT_DOUBLE_EQ(r->get_x(), drawnX) << "drawn where it was";
    // After exactly this many frames the track is gone and the sprite stands at its goal, here to
    // the right, as the move went from 4 to 7 tiles.
    step(r, ev::ObjectMove::SLIDE_FRAMES);
    EXPECT_FALSE(sliding(r));
    EXPECT_GT(r->get_x(), drawnX);
    const double there = r->get_x();
    // A second move: the slide starts where the sprite is drawn now.
    ASSERT_TRUE(rt::make<ev::ObjectMove>(e, 5 * T, 3 * T)->run());
    // Two frames into the slide from 7 back to 5 tiles the sprite is part of the way left, so the
    // next move interrupts a slide that is still running.
    step(r, 2);
    ASSERT_TRUE(rt::make<ev::ObjectMove>(e, 9 * T, 3 * T)->run());
    const double midway = r->get_x();
    EXPECT_LT(midway, there);
    // The object is already at 9 tiles while its sprite is drawn left of 7, which shows that the
    // model does not wait for the drawing.
    EXPECT_EQ(e->xPos, 9 * T);
    step(r, ev::ObjectMove::SLIDE_FRAMES);
    EXPECT_GT(r->get_x(), there);
    field->removeObject(e);
  }
}

// A move stops a tile walk in every game; only the host passes the stop on,
// to every game but the one the move came from.
TEST_F(ObjectMovementEventsTest, AMoveStopsAWalkAndTheHostTellsEveryGameButTheMovesSender) {
  struct Case {
    const char* what;
    bool host;
    const char* from;  // the connection's user (null: a joined game's client or none)
    std::function<rt::Ref<ev::NetworkEvent>(const rt::Ref<Enemy>&)> make;
    bool stopSent;
  };
  const Case cases[] = {
      {"a peer's move on the host", true, "bob",
       [](const rt::Ref<Enemy>& e) { return rt::make<ev::ObjectMove>(e, 100, 64); }, true},
      {"the host's own replay", true, nullptr,
       [](const rt::Ref<Enemy>& e) { return rt::make<ev::ObjectMove>(e, 100, 64); }, true},
      {"a move on a joined game", false, nullptr,
       [](const rt::Ref<Enemy>& e) { return rt::make<ev::ObjectMove>(e, 100, 64); }, false},
      {"the position of a seek", true, "bob",
       [this](const rt::Ref<Enemy>& e) {
         // The event takes its position from the object when made, so x and y are overwritten with
         // the place the shared checks below expect. The target is a second enemy, needed for the
         // seek to be valid.
         auto s = rt::make<ev::MovementSeek>(e, enemy(40), 1, 0, 0, -1);
         s->x = 100;
         s->y = 64;
         return s;
       },
       false},
      {"a floater keyframe in its batch (a plain move for a walker)", true, "bob",
       [](const rt::Ref<Enemy>& e) {
         auto batch = rt::make<ev::FloatUpDownKeyframes>();
         batch->events->push(rt::make<ev::FloatUpDownKeyframe>(e, 100, 64, 0));
         return batch;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = enemy(30, 4 * T, 4 * T);
    auto r = show(e);
    // Starts a walk that is still under way when the event arrives, as no frame is stepped in
    // between. The assertion after it guards the row: without a walk there would be no stop to
    // look for.
    r->__setTile(9, 4, 1);
    ASSERT_TRUE(walking(r));
    rt::Ref<Server> host;
    if (c.host) {
      // The role of this game is decided by which static instance is set: a server makes it the
      // host, a client makes it a joined game. One of the two is set per row and both are cleared
      // at its end.
      host = nettest::recordingServer();
      Server::instance = host;
    } else {
      mining::network::Client::instance = rt::make<mining::network::Client>();
    }
    nettest::RecordingConnection peer(c.from ? rt::String(c.from) : rt::String());
    // On the host the event comes in over the peer's recorded connection; on a joined game it
    // comes from the client itself, which is the link to the host.
    mining::network::IConnection* via = c.host ? static_cast<mining::network::IConnection*>(&peer)
                                               : mining::network::Client::instance.get();
    rt::Ref<ev::NetworkEvent> made = c.make(e);
    // With no sender on the host, the event is run directly and not delivered. That is the case
    // where the stop has nobody to leave out.
    if (c.from || !c.host)
      ASSERT_TRUE(deliver(made, via));
    else
      ASSERT_TRUE(made->run());
    // Stopped here in any case: idle, the walk dropped, at the move's place.
    EXPECT_FALSE(walking(r));
    EXPECT_EQ(r->animation.std(), "wolf_t.idle");
    EXPECT_EQ(e->xPos, 100);
    // yTile takes the event's y unchanged, 64 here, and is not divided by the tile size.
    EXPECT_EQ(e->yTile, 64);
    EXPECT_TRUE(peer.sent.empty()) << "never answered to the connection alone";
    if (!c.host) {
      EXPECT_EQ(mining::network::Client::instance->sent->length(), 0) << "nothing goes back to the host";
    } else if (!c.stopSent) {
      EXPECT_EQ(host->forwarded->length(), 0);
    } else {
      ASSERT_EQ(host->forwarded->length(), 1);
      // The stop is sent as a tile walk of no length: it starts at the new place (100, 64), goes 0
      // tiles both ways and has speed 0.
      auto stop = host->forwarded->get(0).as<ev::SetEnemyTile>();
      ASSERT_TRUE(stop);
      EXPECT_EQ(stop->object.get(), e.get());
      EXPECT_EQ(stop->fromX, 100);
      EXPECT_EQ(stop->fromY, 64);
      EXPECT_EQ(stop->x, 0);
      EXPECT_EQ(stop->y, 0);
      EXPECT_DOUBLE_EQ(stop->speed, 0);
      if (c.from) {
        // The excluded list runs parallel to the forwarded one, so entry 0 names the user left out
        // of the first event. A null entry means nobody is left out.
        EXPECT_EQ(host->excluded->get(0).toString().std(), c.from) << "not back to the move's sender";
      } else {
        EXPECT_TRUE(host->excluded->get(0).isNull()) << "every peer";
      }
    }
    // An event of another type makes the cast null and skips this check. For a move, blocking has
    // to be back on after the run, or later changes in a replay would be sent out again.
    if (auto m = rt::as<ev::ObjectMove>(made)) {
      EXPECT_TRUE(m->blockSendEvents()) << "blocking again after the stop";
    }
    EXPECT_FALSE(ev::NetworkEvent::sendsBlocked());
    // The instances are static and outlive the row; left set, they would give the next row or test
    // a role it did not ask for.
    Server::instance = nullptr;
    mining::network::Client::instance = nullptr;
    // The seek row leaves a running movement, which would go on moving an object that has left the
    // field.
    if (e->movement) e->movement->kill();
    field->removeObject(e);
  }
}

// The two events treat their position differently: a seek first puts the object at the sent x and
// y, while a circle ignores them and takes its place from the target, the angle and the radius.
TEST_F(ObjectMovementEventsTest, ASeekStartsWhereTheSenderStoodAndACircleStartsOnItsCircle) {
  auto e = enemy(50, 2 * T, 4 * T);
  auto target = enemy(51, 10 * T, 4 * T);
  std::vector<rt::Ref<mining::world::MovementEvent>> heard;
  auto listen = rt::fn([&heard](rt::Ref<rt::Event> ev) {
    heard.push_back(rt::as<mining::world::MovementEvent>(ev));
  });
  e->addEventListener(mining::world::Movement::MOVEMENT_SEEK, listen);
  e->addEventListener(mining::world::Movement::MOVEMENT_CIRCLE, listen);
  auto seek = rt::make<ev::MovementSeek>(e, target, 3, 4, -5, 6);
  // Moves the sent position one tile away from where the object stands (2 tiles), so that a seek
  // which skipped the placing would be noticed.
  seek->x = 3 * T;
  ASSERT_TRUE(deliver(seek, nullptr));
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0]->otarget.get(), target.get());
  EXPECT_DOUBLE_EQ(heard[0]->speed, 3);
  EXPECT_DOUBLE_EQ(heard[0]->offX, 4);
  EXPECT_DOUBLE_EQ(heard[0]->offY, -5);
  EXPECT_DOUBLE_EQ(heard[0]->data, 6);
  EXPECT_EQ(e->xPos, 3 * T) << "placed where the sender's object was";
  ASSERT_TRUE(e->movement);
  EXPECT_FALSE(e->movement->paused) << "the frame hub drives it";
  rt::Ref<mining::world::Movement> seeking = e->movement;

  auto circle = rt::make<ev::MovementCircle>(e, target, 0, 0, 0, 0, 2);
  // A far-off x that no point of the circle comes near; had it been applied, the checks below
  // would see it.
  circle->x = 99 * T;
  ASSERT_TRUE(deliver(circle, nullptr));
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_DOUBLE_EQ(heard[1]->radius, 2);
  EXPECT_DOUBLE_EQ(heard[1]->data, 0) << "the start angle sent";
  EXPECT_NE(e->xPos, 99 * T) << "no position step first";
  EXPECT_NE(e->movement.get(), seeking.get()) << "the circle replaced the seek";
  // On the circle: two tiles right of the target at angle 0.
  EXPECT_NEAR(e->getCenterX(), target->getCenterX() + 2 * T, 1.5);
  e->movement->kill();
  // The listener holds a reference to the local vector, so it must come off before the test
  // returns, or a later event would write to a vector that is gone.
  e->removeEventListener(mining::world::Movement::MOVEMENT_SEEK, listen);
  e->removeEventListener(mining::world::Movement::MOVEMENT_CIRCLE, listen);
}

// The sign of the speed tells what "past" means. With 0.5 the floater moves down, towards larger
// y: a keyframe at 3 tiles lies behind an object at 4, one at 6 lies ahead.
TEST_F(ObjectMovementEventsTest, AFloaterPastItsKeyframeWaitsAndEndsItsSlideWhereItWasGoing) {
  auto f = rt::make<mining::enemy::FloatUpDown>(wolf(), 4 * T, 4 * T);
  field->addObject(f);
  f->__loadId(60);
  auto r = rt::as<mining::enemy::FloatUpDownRenderer>(f->getRenderer());
  ASSERT_TRUE(r);
  platform::Lib::stage()->addChild(r);
  shown.push_back(r);
  // Starts a slide to (50, 60) and steps no frame of it. Finding the sprite exactly there
  // afterwards shows that the keyframe finished the slide at its goal and did not just drop it
  // midway.
  r->lerp(rt::make<lerps::PositionKeyframe>(50, 60), 50);
  // Moving down, the sender's floater above this one: wait here.
  auto batch = rt::make<ev::FloatUpDownKeyframes>();
  batch->events->push(rt::make<ev::FloatUpDownKeyframe>(f, 4 * T, 3 * T, 0.5));
  ASSERT_TRUE(deliver(batch, nullptr));
  EXPECT_DOUBLE_EQ(r->dy, 0);
  EXPECT_FALSE(sliding(r));
  EXPECT_DOUBLE_EQ(r->get_x(), 50);
  EXPECT_DOUBLE_EQ(r->get_y(), 60);
  EXPECT_EQ(f->yTile, 4 * T) << "the object itself is not moved";
  // Below it: the plain move, and the floater drifts on with the speed.
  batch->events->set(0, rt::make<ev::FloatUpDownKeyframe>(f, 4 * T, 6 * T, 0.5));
  ASSERT_TRUE(deliver(batch, nullptr));
  EXPECT_EQ(f->yTile, 6 * T);
  EXPECT_DOUBLE_EQ(r->dy, 0.5);
  EXPECT_TRUE(sliding(r));
}

// The new horizontal scale is the facing times the vertical scale, so a sprite drawn at double
// size stays so when it turns: -1 * 2 = -2. A facing of 0 flattens it to 0.
TEST_F(ObjectMovementEventsTest, AFacingTurnsTheSpriteByItsOwnHeightAndTellsTheObject) {
  auto t = rt::make<Turner>();
  t->info = rt::make<mining::world::ObjectInfo>(
      rt::String("turner"), 10,
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<object id='turner'/>")), rt::String("")));
  field->addObject(t);
  t->__loadId(70);
  // This has to run before getRenderer() is called below, since that call is what gives the object
  // its sprite. The event still succeeds; it just turns nothing and reports nothing.
  ASSERT_TRUE(rt::make<ev::UpdateFacing>(t, -1)->run());
  EXPECT_EQ(t->flips, 0) << "no sprite: nothing to turn";
  rt::Ref<lerps::LerpSpriteBase> r = t->getRenderer();
  // A scale other than 1 separates "facing times height" from a scale set to the bare facing.
  r->set_scaleY(2);
  const struct {
    int32_t facing;
    double scaleX;
  } cases[] = {{1, 2}, {-1, -2}, {0, 0}};
  int flips = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.facing);
    ASSERT_TRUE(deliver(rt::make<ev::UpdateFacing>(t, c.facing), nullptr));
    EXPECT_DOUBLE_EQ(r->get_scaleX(), c.scaleX);
    // One report per event, whatever the facing was; the expected count is raised in the
    // comparison itself.
    EXPECT_EQ(t->flips, ++flips);
  }
}

// The watcher sends the facing and the scripted movements of this game's
// own changes only; the facing of a player or of an object without a sprite
// never.
TEST_F(ObjectMovementEventsTest, TheWatcherSendsFacingsAndMovementsOfThisGamesOwnChanges) {
  auto e = enemy(80);
  auto target = enemy(81);
  auto r = show(e);
  nettest::RecordingSend sends;
  auto w = rt::make<mining::network::WatchObject>(e, sends.fn);
  // Does what a turn in the game does: the scale changes first and the event follows, so the
  // watcher finds the new facing on the sprite when it is told.
  const auto turn = [&](double sign) {
    r->set_scaleX(sign * r->get_scaleY());
    e->dispatchEvent(rt::make<rt::Event>(rt::Atom("update_facing")));
  };
  turn(-1);  // a turn a replay made: not sent
  {
    // Changes made while this scope lives count as this game's own. It ends with the block, so the
    // seek after it is treated as somebody else's and is not sent.
    ActionKeyScope mine(true);
    turn(1);
    // The values are all different so that a swapped argument shows in the sent event: speed 2,
    // offsets 1 and -1, data 8.
    mining::world::Movement::seek(e, target, 2, false, 1, -1, 8);
    mining::world::Movement::circle(e, target, 3, 0.5, false, 0, 4, rt::Dynamic(1.25));
  }
  // The same call outside the scope. Were it sent, code 122 would be counted twice below.
  mining::world::Movement::seek(e, target, 2);
  e->movement->kill();
  // One each (the circle's first step also sends its move).
  std::vector<int32_t> codes;
  for (const auto& s : sends.events) codes.push_back(s->getCode());
  for (int32_t code : {96, 122, 123}) EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 1) << code;
  auto facing = sends.of<ev::UpdateFacing>();
  ASSERT_EQ(facing.size(), 1u);
  EXPECT_EQ(facing[0]->facing, 1);
  auto seek = sends.of<ev::MovementSeek>();
  ASSERT_EQ(seek.size(), 2u);  // the circle is a seek too
  EXPECT_EQ(seek[0]->getCode(), 122);
  EXPECT_EQ(seek[0]->target.get(), target.get());
  EXPECT_DOUBLE_EQ(seek[0]->speed, 2);
  EXPECT_DOUBLE_EQ(seek[0]->offX, 1);
  EXPECT_DOUBLE_EQ(seek[0]->offY, -1);
  EXPECT_DOUBLE_EQ(seek[0]->data, 8);
  auto circle = sends.of<ev::MovementCircle>();
  ASSERT_EQ(circle.size(), 1u);
  EXPECT_DOUBLE_EQ(circle[0]->radius, 3);
  EXPECT_DOUBLE_EQ(circle[0]->speed, 0.5);
  EXPECT_DOUBLE_EQ(circle[0]->offY, 4);
  EXPECT_DOUBLE_EQ(circle[0]->data, 1.25);
  // Both watchers report to the same recorder, so the first is stopped before the player's part
  // begins.
  w->stop();
  // The local player's own turn goes with its position, not as a facing.
  auto me = rt::as<mining::world::Object>(app->player);
  field->addObject(me);
  auto pw = rt::make<mining::network::WatchObject>(me, sends.fn);
  // Drops what the first half and the joining of the player recorded, which leaves the emptiness
  // check to the facing event alone.
  sends.events.clear();
  {
    // The scope is open on purpose: without it nothing would be sent anyway, and the test would
    // not show that the player is the exception.
    ActionKeyScope mine(true);
    me->dispatchEvent(rt::make<rt::Event>(rt::Atom("update_facing")));
  }
  EXPECT_TRUE(sends.events.empty());
  pw->stop();
}

}  // namespace

// Registration stands outside the unnamed namespace, whose members are still visible here in the
// same source file.
RT_REGISTER(Turner, "tests.network.Turner", mining::world::Object)
void Turner::__reflect(rt::ClassBuilder<Turner>&) {}
