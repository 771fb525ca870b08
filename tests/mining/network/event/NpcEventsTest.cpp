// The NPC events: a cancelled job step, a forced move, fading in and out, a
// flight and a path request. Their bodies read back as written through the
// session's framing, every cut body throws, ids that name no NPC leave the
// event invalid, and each replay does to this game's NPC what the sender's
// job did; the object watcher now sends them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/LerpTracks.hpp"
#include "lerp/Tracks.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/IdleCancel.hpp"
#include "mining/network/event/NpcBeginPath.hpp"
#include "mining/network/event/NpcForceMoveTo.hpp"
#include "mining/network/event/NpcRunFrom.hpp"
#include "mining/network/event/NpcShow.hpp"
#include "mining/network/support/Delivered.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/npc/Wander.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/npc/support/NpcFixture.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::Server;
using mining::npc::NPC;
using nettest::Bytes;
using nettest::cat;
using npctest::ProbeJob;

// Packs the low 24 bits, low byte first, the way an event body names an object: 0x123456 becomes
// 56 34 12. Bits above 24 are dropped.
Bytes npcEventsU24(int32_t v) {
  return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>((v >> 16) & 0xFF)};
}
// Goes through uint32_t so that a negative value is cut into its two's complement bytes by plain
// unsigned shifts. 64 becomes 40 00 00 00.
Bytes i32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}
// Keeps the low 16 bits without a range check: -2 becomes FE FF. The refusal of a tile that does
// not fit is expected from the event's own write, not from this helper.
Bytes i16(int32_t v) {
  const auto u = static_cast<uint16_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
}

// Gives each test a walker whose probe job records the calls it gets, and a stone that has a valid
// object id but is no NPC. Most tests clear the recorded calls, deliver or run an event, then
// compare what the job heard.
class NpcEventsTest : public npctest::NpcFixture {
 protected:
  void SetUp() override {
    NpcFixture::SetUp();
    Server::registerAll();
    walker = npc(def("<npc id='walker' idle='probeJob'/>"));
    // Bodies name objects by id, so both objects need one before an event about them is written.
    // An id that is already set is kept.
    if (walker->__id < 0) walker->__assignId();
    stone = rt::make<mining::world::Object>();
    field->addObject(stone);
    if (stone->__id < 0) stone->__assignId();
  }
  void TearDown() override {
    // The flag is static and outlives the fixture, so a value left set here would carry over into
    // the next test.
    orvexfl::TouchAdapter::__is_action_key = false;
    NpcFixture::TearDown();
  }
  // The NPC with its sprite made (not on the stage), facing right.
  rt::Ref<mining::npc::NPCRenderer> shown() {
    // Each call replaces the walker's sprite with a fresh one, so tracks, alpha and facing from an
    // earlier case are gone. A scaleX of -1 is the right-facing start that the facing checks count
    // on.
    walker->renderer = walker->createRenderer();
    auto r = rt::as<mining::npc::NPCRenderer>(walker->renderer);
    r->set_scaleX(-1);
    return r;
  }
  // The event framed for its own channel and handled as the receiving game
  // does; the event executed, or null.
  static rt::Ref<ev::NetworkEvent> deliver(const rt::Ref<ev::NetworkEvent>& e) {
    return nettest::delivered(e, nettest::users({"ann"}), nullptr, rt::String("ann"));
  }
  // A walk shows as a MoveKeyframe track on the sprite. The answer is false as well when there is
  // no sprite or it has no tracks yet, so callers need no null checks.
  bool walking() const {
    static const rt::String key = lerps::Tracks::keyOf(mining::world::MoveKeyframe::__staticClass());
    return walker->renderer && walker->renderer->tracks && walker->renderer->tracks->tracks->get(key);
  }
  // Returns a copy, so later calls to the job do not change a list already taken. An NPC without
  // the probe job reads as one that heard nothing.
  std::vector<std::string> jobCalls() { return probe(walker) ? probe(walker)->calls : std::vector<std::string>{}; }

  rt::Ref<NPC> walker;
  rt::Ref<mining::world::Object> stone;  // an object that is no NPC
};

// Each row pairs an event built from live objects with the exact bytes expected for it. The order
// of the rows matters, since the checks after the loop pick bodies by index.
TEST_F(NpcEventsTest, BodiesReadBackAsWrittenAndEveryCutThrows) {
  const Bytes id = npcEventsU24(walker->__id);
  struct Case {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  };
  // The expected start of 64, 48 is where the walker stands: the forced move takes it from the NPC
  // when it is built. Facing -1 goes out as the single byte FF.
  const Case cases[] = {
      {"IdleCancel: i8 facing", rt::make<ev::IdleCancel>(walker, -1), cat({id, {0xFF}}),
       [] { return rt::make<ev::IdleCancel>(); }},
      {"NpcForceMoveTo: i32 from, i16 tile", rt::make<ev::NpcForceMoveTo>(walker, rt::make<orvex::common::Node>(3, -2)),
       cat({id, i32(64), i32(48), i16(3), i16(-2)}), [] { return rt::make<ev::NpcForceMoveTo>(); }},
      {"NpcShow: u8 alpha", rt::make<ev::NpcShow>(walker, 1), cat({id, {1}}), [] { return rt::make<ev::NpcShow>(); }},
      {"NpcRunFrom: u24 id", rt::make<ev::NpcRunFrom>(walker, stone), cat({id, npcEventsU24(stone->__id)}),
       [] { return rt::make<ev::NpcRunFrom>(); }},
      {"NpcBeginPath: nothing", rt::make<ev::NpcBeginPath>(walker), id, [] { return rt::make<ev::NpcBeginPath>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The blank factory supplies an empty event of the same class to read into, so nothing in the
    // result can come from the event that was written.
    rt::Ref<ev::NetworkEvent> back = nettest::expectBodyRoundTrip(c.event, c.body, c.blank);
    EXPECT_EQ(rt::as<ev::ObjectNetworkEvent>(back)->object.get(), walker.get());
  }
  // Row 1 is the forced move. Its negative tile row shows that the 16-bit field is read back with
  // its sign: FE FF gives -2, not 65534.
  auto move = nettest::readBody<ev::NpcForceMoveTo>(cases[1].body);
  EXPECT_EQ(move->toY, -2);
  EXPECT_EQ(nettest::readBody<ev::NpcRunFrom>(cases[3].body)->from.get(), stone.get());
  // A target tile the i16 fields cannot carry fails the write.
  auto far = rt::make<ev::NpcForceMoveTo>(walker, rt::make<orvex::common::Node>(40000, 0));
  // 40000 is above 32767, the largest signed 16-bit value. Throwing keeps a wrapped tile from
  // being sent.
  EXPECT_THROW(nettest::bodyOf(far), rt::Throw);
}

TEST_F(NpcEventsTest, CodesChannelsAndTheSessionsOtherQuestions) {
  const auto list = nettest::users({"ann"});
  struct Case {
    rt::Ref<ev::ObjectNetworkEvent> event;
    int32_t code;
    bool sequenced;  // on the NPC's own channel
    bool blocks;
  };
  const Case cases[] = {
      {rt::make<ev::IdleCancel>(walker, 1), 81, true, false},
      {rt::make<ev::NpcForceMoveTo>(walker, rt::make<orvex::common::Node>(1, 1)), 83, true, true},
      {rt::make<ev::NpcShow>(walker, 0), 85, false, true},
      {rt::make<ev::NpcRunFrom>(walker, stone), 118, false, true},
      {rt::make<ev::NpcBeginPath>(walker), 125, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.event->getCode(), c.code);
    // The registry must hold the same class under the code as the event reports for itself, or a
    // received code would build another kind of event.
    EXPECT_EQ(Server::events->get(c.code)->info(), c.event->__class());
    const int32_t channel = c.event->getChannel(rt::String("ann"), list);
    // Events that are not sequenced use channel 0. The others use a channel of their own, whose
    // low byte is the event code, for example 0x51 for code 81.
    EXPECT_EQ(channel, c.sequenced ? c.event->unreliableChannel() : 0);
    if (c.sequenced) { EXPECT_EQ(channel & 0xFF, c.code); }
    EXPECT_EQ(c.event->blockSendEvents(), c.blocks);
    EXPECT_FALSE(c.event->compress());
    EXPECT_TRUE(c.event->shouldForward());
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_TRUE(c.event->sendTo(rt::String("bob")));
  }
}

// Covers two ways for an id to fail: one that no object in the test has, and one that belongs to
// the stone, which exists but is no NPC. A flight is also invalid when just its second id, the
// thing fled from, is unknown.
TEST_F(NpcEventsTest, AnIdThatNamesNoNpcOrAnUnknownFleeTargetLeavesTheEventInvalid) {
  const Bytes unknown = npcEventsU24(0x123456);
  const Bytes plain = npcEventsU24(stone->__id);
  struct Case {
    const char* what;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  };
  const Case cases[] = {
      {"a cancel for no object", cat({unknown, {1}}), [] { return rt::make<ev::IdleCancel>(); }},
      {"a cancel for an object that is no NPC", cat({plain, {1}}), [] { return rt::make<ev::IdleCancel>(); }},
      {"a forced move for no NPC", cat({plain, i32(0), i32(0), i16(1), i16(1)}),
       [] { return rt::make<ev::NpcForceMoveTo>(); }},
      {"a fade for no NPC", cat({plain, {0}}), [] { return rt::make<ev::NpcShow>(); }},
      {"a flight for no NPC", cat({plain, npcEventsU24(walker->__id)}), [] { return rt::make<ev::NpcRunFrom>(); }},
      {"a flight from nothing known", cat({npcEventsU24(walker->__id), unknown}),
       [] { return rt::make<ev::NpcRunFrom>(); }},
      {"a path request for no NPC", plain, [] { return rt::make<ev::NpcBeginPath>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<ev::NetworkEvent> e = c.blank();
    e->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(c.body)), {});
    EXPECT_FALSE(e->isValid());
    // The reader took the whole body: it writes the same bytes again.
    EXPECT_EQ(nettest::bodyOf(e), c.body);
  }
  // Through the session: dropped without an error, the NPC untouched.
  probe(walker)->calls.clear();
  // On the wire the code byte comes first, here 81 for a cancel, followed by the body: the stone's
  // id and a facing of 1.
  Bytes message = cat({{81}, plain, {1}});
  EXPECT_FALSE(Server::handleEvent(message.data(), message.size(), nullptr, nettest::users({"ann"}), -1));
  EXPECT_TRUE(jobCalls().empty());
}

TEST_F(NpcEventsTest, ACancelTurnsTheSpriteAsSentAndCancelsTheStep) {
  struct Case {
    const char* what;
    bool sprite;
    int32_t facing;
    // Compared only when the row has a sprite, so the 0 in the last row is a filler.
    double scaleX;  // after the replay (the sprite faced right, scaleX -1)
  };
  const Case cases[] = {
      {"facing left", true, 1, 1},
      {"facing right stays right", true, -1, -1},
      {"a zero scale", true, 0, 0},
      {"no sprite: only the step is cancelled", false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared first, so that the row without a sprite does not inherit the one made for the row
    // before it.
    walker->renderer = nullptr;
    rt::Ref<mining::npc::NPCRenderer> r = c.sprite ? shown() : nullptr;
    probe(walker)->calls.clear();
    int cancels = 0;
    auto counting = rt::fn([&cancels](rt::Ref<rt::Event>) { ++cancels; });
    walker->addEventListener(NPC::IDLE_CANCEL, counting);
    ASSERT_TRUE(deliver(rt::make<ev::IdleCancel>(walker, c.facing)));
    // The listener holds a reference to the local counter, so it has to come off before this pass
    // of the loop ends.
    walker->removeEventListener(NPC::IDLE_CANCEL, counting);
    if (r) { EXPECT_DOUBLE_EQ(r->get_scaleX(), c.scaleX); }
    EXPECT_EQ(jobCalls(), (std::vector<std::string>{"onCancel"}));
    // The job's onCancel and the NPC's event are counted separately. Each has to happen exactly
    // once for one received cancel.
    EXPECT_EQ(cancels, 1);
  }
}

TEST_F(NpcEventsTest, AForcedMovePutsTheNpcWhereTheSenderStartedAndWalksItToTheTile) {
  rt::Ref<mining::npc::NPCRenderer> r = shown();
  auto e = rt::make<ev::NpcForceMoveTo>(walker, rt::make<orvex::common::Node>(3, 5));
  // Overrides the start taken from the NPC's own position. Because 16, 32 differs from where the
  // walker stands, the checks below can tell that the event placed it.
  e->fromX = 16;
  e->fromY = 32;
  probe(walker)->calls.clear();
  ASSERT_TRUE(deliver(e));
  // Only the first call is fixed: the running step must be cancelled before anything else reaches
  // the job.
  EXPECT_EQ(jobCalls().front(), "onCancel");
  EXPECT_EQ(walker->xPos, 16);
  EXPECT_EQ(walker->yTile, 32);
  ASSERT_TRUE(walking());
  // The frame limit ends the loop even if the walk never finishes. Tile 3, 5 at 16 units a tile is
  // 48, 80, so yTile is compared in the same units as xPos here, not in tiles.
  for (int i = 0; i < 400 && walking(); ++i) r->advanceFrame(1);
  EXPECT_EQ(walker->xPos, 48);
  EXPECT_EQ(walker->yTile, 80);

  // Talking with a player: placed, not walked.
  walker->talking->set(rt::Dynamic(player));
  // The same event is replayed after the walk has ended at 48, 80, so being back at 16, 32 proves
  // the placement happened although no walk follows.
  ASSERT_TRUE(deliver(e));
  EXPECT_EQ(walker->xPos, 16);
  EXPECT_EQ(walker->yTile, 32);
  EXPECT_FALSE(walking());
  walker->talking->set(rt::Dynamic());

  // Without a sprite: placed only.
  walker->renderer = nullptr;
  // The walker is still at 16 from the step before, so a new start of 80 makes the placement
  // visible.
  e->fromX = 80;
  ASSERT_TRUE(deliver(e));
  EXPECT_EQ(walker->xPos, 80);
}

TEST_F(NpcEventsTest, AFadeStartsAtTheOtherEndAndReachesTheSentAlpha) {
  struct Case {
    int32_t alpha;
    // The alpha expected right after delivery, before any frame has run. It is the opposite end of
    // the fade: 0 when fading to 1, and 1 when fading to 0.
    double from;
  };
  const Case cases[] = {{1, 0}, {0, 1}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    rt::Ref<mining::npc::NPCRenderer> r = shown();
    // Half alpha is neither end of a fade, so the start value checked below can only have been set
    // by the replay.
    r->set_alpha(0.5);
    probe(walker)->calls.clear();
    ASSERT_TRUE(deliver(rt::make<ev::NpcShow>(walker, c.alpha)));
    EXPECT_EQ(jobCalls().front(), "onCancel");
    EXPECT_DOUBLE_EQ(r->get_alpha(), c.from);
    const rt::String key = lerps::Tracks::keyOf(lerps::AlphaKeyframe::__staticClass());
    ASSERT_TRUE(r->tracks && r->tracks->tracks->get(key));
    // Runs past the end of the fade, so the last check sees the settled value and not one on the
    // way.
    for (int i = 0; i < 40; ++i) r->advanceFrame(1);
    EXPECT_DOUBLE_EQ(r->get_alpha(), c.alpha);
  }
  // Without a sprite only the step is cancelled.
  walker->renderer = nullptr;
  probe(walker)->calls.clear();
  ASSERT_TRUE(deliver(rt::make<ev::NpcShow>(walker, 1)));
  EXPECT_EQ(jobCalls(), (std::vector<std::string>{"onCancel"}));
}

TEST_F(NpcEventsTest, AFlightReachesAWanderingNpcOnlyAndEndsItsTalk) {
  // Another job: nothing happens, the talk goes on.
  walker->talking->set(rt::Dynamic(player));
  probe(walker)->calls.clear();
  // The event is valid and counts as executed even though the probe job does not react. Ignoring
  // the flight is decided when it runs, not when it is read.
  ASSERT_TRUE(deliver(rt::make<ev::NpcRunFrom>(walker, stone)));
  EXPECT_TRUE(jobCalls().empty());
  EXPECT_TRUE(walker->talking->player());

  // A wanderer in an area another game runs: its talk ends and it asks that game.
  auto wanderer = npc(def("<npc id='sheep'><idle class='wander' flee='true'/></npc>"));
  if (wanderer->__id < 0) wanderer->__assignId();
  // Makes sure the definition really produced a wandering job. With another job the flight would
  // be ignored, as in the first half of this test.
  ASSERT_TRUE(rt::as<mining::npc::Wander>(wanderer->idle));
  wanderer->talking->set(rt::Dynamic(player));
  rt::Ref<npctest::FakeSession> session = npctest::FakeSession::install();
  session->join("ann", rt::Dynamic(player));
  session->addRemote("bob", field);
  session->order({"bob", "ann"});  // bob's game runs the area
  std::vector<rt::Dynamic> asked;
  auto listener = rt::fn([&asked](rt::Ref<rt::Event> e) { asked.push_back(rt::as<orvexfl::events::ObjectEvent>(e)->data); });
  wanderer->addEventListener(NPC::RUN_FROM, listener);
  auto flight = rt::make<ev::NpcRunFrom>(wanderer, stone);
  ASSERT_TRUE(flight->isValid());
  // Run directly and not through the session's framing, which is why validity is asserted by hand
  // just before.
  flight->run();
  // Removed before the checks, since the listener writes into the local list by reference.
  wanderer->removeEventListener(NPC::RUN_FROM, listener);
  EXPECT_FALSE(wanderer->talking->player());
  ASSERT_EQ(asked.size(), 1u);
  // The request carries the object being fled from as its data, so the game that runs the area
  // knows what to flee.
  EXPECT_EQ(asked[0].as<mining::world::Object>().get(), stone.get());
  npctest::FakeSession::uninstall();
}

TEST_F(NpcEventsTest, APathRequestStartsTheJobOnlyWhereThisGameRunsTheArea) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool starts;
  };
  // Declared outside the table because the last row's arrange step captures it by reference and
  // fills it in while the loop runs.
  rt::Ref<npctest::FakeSession> session;
  const Case cases[] = {
      {"the area is run here", [] {}, true},
      {"no sprite", [this] { walker->renderer = nullptr; }, false},
      {"in no area", [this] { field->objects->remove(walker); }, false},
      {"another game runs the area",
       [&] {
         session = npctest::FakeSession::install();
         session->join("ann", rt::Dynamic(player));
         session->addRemote("bob", field);
         session->order({"bob", "ann"});  // bob's game runs the area
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row that takes the walker out of its area leaves it outside, so it is put back before
    // the next row is arranged.
    if (!walker->getArea()) field->addObject(walker);
    // The sprite is made before the row's own arrangement, so that the row without a sprite can
    // take it away again.
    shown();
    c.arrange();
    probe(walker)->calls.clear();
    auto e = rt::make<ev::NpcBeginPath>(walker);
    ASSERT_TRUE(e->isValid());
    e->run();
    // Compares two truth values, so a failure would show no calls by itself. The list is printed
    // for that reason.
    EXPECT_EQ(jobCalls() == std::vector<std::string>{"handleIdle"}, c.starts) << testing::PrintToString(jobCalls());
    // Done after each row, including those that installed no session, so a fake one never reaches
    // the following row.
    npctest::FakeSession::uninstall();
  }
}

TEST_F(NpcEventsTest, TheWatcherSendsEachNpcEventAndAReplayIsNotSentAgain) {
  nettest::RecordingSend out;
  auto watch = rt::make<mining::network::WatchObject>(walker, out.fn);
  shown();
  // The events are dispatched by hand, without a job behind them, so what is sent depends on the
  // watcher alone.
  walker->dispatchEvent(
      rt::make<orvexfl::events::ObjectEvent>(NPC::FORCE_MOVE_TO, rt::Dynamic(rt::make<orvex::common::Node>(7, 2))));
  walker->dispatchEvent(rt::make<orvexfl::events::IntEvent>(NPC::SHOW, 0));
  // A forced move without its target names nothing.
  walker->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(NPC::FORCE_MOVE_TO, rt::Dynamic()));
  {
    // The cancel is made with the action flag up, and the flag is lowered again at once so that
    // the replays below run without it.
    orvexfl::TouchAdapter::__is_action_key = true;
    walker->onCancel(false);
    orvexfl::TouchAdapter::__is_action_key = false;
  }
  // Four things happened but three events are expected: the forced move without a target adds
  // nothing. Stopping here on a mismatch also protects the indexed reads below.
  ASSERT_EQ(out.events.size(), 3u);
  auto move = rt::as<ev::NpcForceMoveTo>(out.events[0]);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->object.get(), walker.get());
  EXPECT_EQ(move->fromX, walker->xPos);
  EXPECT_EQ(move->toX, 7);
  EXPECT_EQ(move->toY, 2);
  auto show = rt::as<ev::NpcShow>(out.events[1]);
  ASSERT_TRUE(show);
  EXPECT_EQ(show->alpha, 0);
  auto cancel = rt::as<ev::IdleCancel>(out.events[2]);
  ASSERT_TRUE(cancel);
  // The facing sent is the sprite's current scaleX, which shown() set to -1.
  EXPECT_EQ(cancel->facing, -1);
  EXPECT_TRUE(watch->sentKinds->items().empty());
  // Received: the replay's own "idle_cancel", "show" and forced move go nowhere.
  out.events.clear();
  // Facing 1 and alpha 1 differ from the sprite's present state, so the replays make real changes
  // and the watcher still has to stay silent.
  ASSERT_TRUE(deliver(rt::make<ev::IdleCancel>(walker, 1)));
  ASSERT_TRUE(deliver(rt::make<ev::NpcShow>(walker, 1)));
  EXPECT_TRUE(out.events.empty());
  // The watcher sends through the local recorder, so it is stopped while the recorder still
  // exists.
  watch->stop();
}

}  // namespace
