// The job base: what it reads at construction, the idle-step budget, the
// path kept or dropped, the fake steps of a game that only shows the area,
// waking with a fade, giving way once, the forced wander of an area, and
// digging frame by frame with the crack's length (and at once with a crack
// that cannot move).
#include <gtest/gtest.h>

#include <cmath>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/support/JobFixture.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Xml.hpp"
#include "tiles/TileAnimation.hpp"

namespace job_test {

// A job that counts which of its steps the base calls, and may call the
// idle step again from inside its own step.
class StepProbe : public DefaultNPCIdle {
 public:
  RT_CLASS(StepProbe)
  StepProbe(const rt::Ref<NPC>& n, const rt::Ref<orvexfl::XmlPath>& xml) : DefaultNPCIdle(n, xml) {}
  explicit StepProbe(rt::EmptyTag) : DefaultNPCIdle(rt::EmptyTag{}) {}

  // Each override below raises its own counter, so a test can tell from the numbers which branch
  // the base took and how often.
  int steps = 0, fakeSteps = 0, finishes = 0, fakeFinishes = 0;
  int nest = 0;                // further idle steps to ask for from inside a step
  std::vector<bool> nested;    // what those returned
  bool flagAtFinish = false;   // the replication flag while finishPath ran
  bool explode = false;        // the job's own step throws

  // The count goes up before the throw, so a step that fails is still counted. A nested call runs
  // to its end before its result is stored, so nested holds the innermost answer first.
  bool _playIdle(const rt::Ref<NPCRenderer>& r) override {
    ++steps;
    if (explode) rt::throwString("boom");
    // The decrement also happens at zero and takes nest below it, where the test stays false. A
    // test that wants nesting again has to set nest anew.
    if (nest-- > 0) nested.push_back(playIdle(r));
    return true;
  }
  bool fakePlayIdle(const rt::Ref<NPCRenderer>&) override {
    ++fakeSteps;
    return true;
  }
  // It samples the flag and never sets it, so the stored value is the state that surrounded the
  // call.
  bool finishPath(const rt::Ref<NPCRenderer>&) override {
    ++finishes;
    flagAtFinish = orvexfl::TouchAdapter::__is_action_key;
    return true;
  }
  bool fakeFinishPath(const rt::Ref<NPCRenderer>&) override {
    ++fakeFinishes;
    return true;
  }
};

}  // namespace job_test

// Makes the probe reachable by name: probeAt writes idle='stepProbe' into the definition and gets
// this class back. Changing the last part of the registered name means changing that attribute
// too.
RT_REGISTER(job_test::StepProbe, "com.tamsinvoll.mining.npc.StepProbe", mining::npc::DefaultNPCIdle)
void job_test::StepProbe::__reflect(rt::ClassBuilder<StepProbe>& b) { DefaultNPCIdle::reflectJob(b); }

namespace job_test {
namespace {

using orvex::common::Node;

// A floor at row 2 under an open corridor; walls at both ends.
AsciiArea defaultNPCIdleCorridor(const std::string& id = "meadow", const std::string& attrs = "") {
  // Columns 1 to 10 are open in rows 0 and 1, and the walls stand in columns 0 and 11. An NPC
  // placed in row 1 therefore stands right on the floor.
  AsciiArea a{{"#          #", "#          #", "############"}};
  a.named(id, attrs);
  return a;
}

// The fixture remembers one NPC and one sprite, those of the latest probeAt call. A test with two
// NPCs must copy the first sprite before it places the second.
class DefaultNPCIdleTest : public JobFixture {
 protected:
  // A probe NPC at tile (x, 1) of the area, with its sprite.
  rt::Ref<StepProbe> probeAt(const rt::Ref<Area>& area, int32_t x, const std::string& attrs = "",
                             const std::string& inner = "") {
    npc = place(define("idle='stepProbe' " + attrs, inner), area, x, 1);
    // Placing can fail and give null; the null goes on to the caller, so a test has to assert the
    // job before it uses it.
    if (!npc) return nullptr;
    r = sprite(npc);
    return rt::as<StepProbe>(npc->idle);
  }
  rt::Ref<NPC> npc;
  rt::Ref<NPCRenderer> r;
};

// The definitions name the job in two ways, by an idle attribute or by an idle element, and with a
// small or a capital first letter. There is no area here, so construction must work without one.
TEST_F(DefaultNPCIdleTest, TheJobIsMadeByNameAndReadsItsDiggingPowerAndStoreRule) {
  struct Case {
    const char* what;
    std::string npcAttrs, inner;
    int32_t minePower;
    const char* store;  // null: none
  };
  // A missing mine attribute and one that is no number both give 0, so a bad value means no
  // digging power and not an error. The storeIf text is kept as written: 'false' stays a string
  // and is not evaluated when the job is made.
  const Case cases[] = {
      {"no mine attribute", "idle='defaultNPCIdle'", "", 0, nullptr},
      {"mine that is no number", "idle='defaultNPCIdle' mine='hard'", "", 0, nullptr},
      {"mine 7", "idle='defaultNPCIdle' mine='7'", "", 7, nullptr},
      {"a job element with storeIf", "mine='2'", "<idle class='defaultNPCIdle' storeIf='false'/>", 2, "false"},
      {"a job element without", "", "<idle class='DefaultNPCIdle'/>", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<NPC> n = place(define(c.npcAttrs, c.inner), nullptr, 0, 0);
    rt::Ref<DefaultNPCIdle> job = jobOf(n);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->getNPC().get(), n.get());
    EXPECT_EQ(job->minePower, c.minePower);
    // Null stands for an absent rule, which differs from a rule with empty text.
    EXPECT_EQ(job->store.isNull(), c.store == nullptr);
    // The guard is needed because comparing a std::string with a null character pointer is
    // undefined.
    if (c.store) { EXPECT_EQ(job->store.std(), c.store); }
    EXPECT_EQ(job->ct, 0);
    EXPECT_FALSE(job->waiting);
    EXPECT_FALSE(job->path);
    EXPECT_FALSE(job->lastPathfind);
  }
}

// Scripts look members up by text, so a renamed or unregistered member would still compile and
// fail only when a script asks for it. This list is what notices that.
TEST_F(DefaultNPCIdleTest, ScriptsReachEveryMemberByName) {
  rt::Ref<NPC> n = place(define("idle='defaultNPCIdle'"), nullptr, 0, 0);
  const rt::Dynamic job(jobOf(n));
  for (const char* name :
       {"init", "destroy", "_playIdle", "__playIdle", "playIdle", "handleIdle", "cancelPlayIdle", "fakePlayIdle",
        "shouldWait", "wander", "enter_frame", "beginHandleFrame", "handleFrame", "advanceFrame", "getAttacks",
        "onCancel", "getVars", "isOwner", "hasPath", "setPath", "pathfind", "pathfindToStructure", "insertNode",
        "toSelf", "reverse", "canEnter", "canMine", "moveTo", "setTile", "followPath", "finishPath", "fakeFinishPath",
        "findWater", "faceWater", "handleAway", "_handleAway", "isAwake", "getSleepPos", "goToSleep",
        "getClosestStructureByClass", "getClosestStructureById", "isClass", "isId", "canStore", "canDropOff",
        "addToStorehouse", "onDeath", "_death", "_respawn", "getRespawnTime"})
    EXPECT_TRUE(rt::Reflect::field(job, rt::Atom(name)).isObject()) << name;
  EXPECT_EQ(rt::Reflect::field(job, rt::Atom("npc")).as<NPC>().get(), n.get());
  // Values written through reflection are read back from the typed members below, which shows that
  // both ways reach the same storage and that the dynamic values are converted.
  rt::Reflect::setField(job, rt::Atom("ct"), rt::Dynamic(5));
  rt::Reflect::setField(job, rt::Atom("store"), rt::Dynamic(rt::String("false")));
  rt::Reflect::setField(job, rt::Atom("path"), rt::Dynamic(rt::make<Node>(1, 2)));
  EXPECT_EQ(jobOf(n)->ct, 5);
  EXPECT_EQ(jobOf(n)->store.std(), "false");
  EXPECT_EQ(jobOf(n)->path->y, 2);
  // The definition says nothing about respawning, so 300 is the answer a plain NPC gives.
  EXPECT_EQ(rt::callFunction(rt::Reflect::field(job, rt::Atom("getRespawnTime")), {}).toInt(), 300);
  const rt::ClassInfo* cls = rt::ClassInfo::byName(rt::String("com.tamsinvoll.mining.npc.DefaultNPCIdle"));
  ASSERT_TRUE(cls);
  // adjustLoop is looked up on the class value and not on the job, because it belongs to the class
  // as a whole.
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(cls->value()), rt::Atom("adjustLoop")).isObject(), true);
  EXPECT_TRUE(rt::Reflect::isInstance(job, &mining::npc::NPCIdle::__staticClass()));
}

// Counts how far a job gets when its step keeps asking for another one. Without the limit, a job
// that calls playIdle from its own step could recurse without end.
TEST_F(DefaultNPCIdleTest, AnIdleStepHasABudgetOfThree) {
  rt::Ref<Area> area = defaultNPCIdleCorridor().build();
  rt::Ref<StepProbe> job = probeAt(area, 3);
  ASSERT_TRUE(job);
  // Five is more than the budget allows, so it is the budget that ends the nesting and not the
  // probe running out of requests.
  job->nest = 5;
  EXPECT_TRUE(job->handleIdle(r));
  // The first step and one nested step work; the third returns at once.
  EXPECT_EQ(job->steps, 2);
  // Two answers, because only two steps ran and each asked once. The call refused for lack of
  // budget answers true as well, so the caller cannot tell it from a step that worked.
  EXPECT_EQ(job->nested, (std::vector<bool>{true, true}));
  // A direct step uses what is left of the last budget: nothing.
  EXPECT_TRUE(job->playIdle(r));
  EXPECT_EQ(job->steps, 2);
  // The next handleIdle starts again at 3.
  job->nest = 0;
  job->handleIdle(r);
  EXPECT_EQ(job->steps, 3);
}

// With the NPC in row 1, the kept points lie 2 + 0 and 1 + 1 tiles away and the dropped one 3 + 0.
// On a ring of 12 columns, column 11 to column 0 counts as 1; without the ring, column 10 to
// column 0 counts as 10.
TEST_F(DefaultNPCIdleTest, APathIsKeptWithinTwoTilesAndDroppedBeyond) {
  struct Case {
    const char* what;
    int32_t loop, npcX, pointX, pointY;
    bool kept;
  };
  const Case cases[] = {
      {"two columns away", 0, 3, 5, 1, true},
      {"one column and one row", 0, 3, 4, 2, true},
      {"three columns away", 0, 3, 6, 1, false},
      {"across the seam: columns 11 and 0 of 12", 12, 11, 0, 1, true},
      {"no seam without a loop", 0, 10, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This map has no side walls, so columns 0 and 11 are open and can meet at the seam.
    AsciiArea a{{"            ", "            ", "############"}};
    a.named(c.loop ? "ring" : "meadow");
    if (c.loop) a.looping(c.loop);
    rt::Ref<Area> area = a.build();
    rt::Ref<StepProbe> job = probeAt(area, c.npcX);
    ASSERT_TRUE(job);
    job->path = rt::make<Node>(c.pointX, c.pointY);
    job->handleIdle(r);
    // A kept path is walked (the job's own step does not run); a dropped
    // one leaves the step to the job.
    EXPECT_EQ(job->steps, c.kept ? 0 : 1);
    if (!c.kept) { EXPECT_FALSE(job->path); }
  }
}

// In a path, parent is the next point to walk to. A point that names itself would never lead to an
// end, so it must be neither followed nor taken for an arrival, although the NPC already stands on
// it.
TEST_F(DefaultNPCIdleTest, APointThatIsItsOwnSuccessorIsDropped) {
  rt::Ref<Area> area = defaultNPCIdleCorridor().build();
  rt::Ref<StepProbe> job = probeAt(area, 3);
  ASSERT_TRUE(job);
  auto loop = rt::make<Node>(3, 1);
  loop->parent = loop;
  job->path = loop;
  job->handleIdle(r);
  EXPECT_FALSE(job->path);
  EXPECT_EQ(job->steps, 1);
  EXPECT_EQ(job->finishes, 0);
  // Undoes the cycle made above, so the node no longer holds a reference to itself.
  loop->parent = nullptr;
}

// The path is a single point without a parent, placed where the NPC already stands, so the first
// step is the arrival.
TEST_F(DefaultNPCIdleTest, TheLastPointEndsThePathWithTheReplicationFlagSet) {
  rt::Ref<Area> area = defaultNPCIdleCorridor().build();
  rt::Ref<StepProbe> job = probeAt(area, 3);
  ASSERT_TRUE(job);
  job->path = rt::make<Node>(3, 1);
  // Starting from true tells a flag that is restored from one that is simply cleared, since
  // clearing would leave false at the end.
  orvexfl::TouchAdapter::__is_action_key = true;
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_EQ(job->finishes, 1);
  EXPECT_TRUE(job->flagAtFinish);
  EXPECT_FALSE(job->path);
  // handleIdle puts the flag back as it found it.
  EXPECT_TRUE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(DefaultNPCIdleTest, AGameThatOnlyShowsTheAreaPlaysTheFakeSteps) {
  rt::Ref<Area> area = defaultNPCIdleCorridor().build();
  rt::Ref<StepProbe> job = probeAt(area, 3);
  ASSERT_TRUE(job);
  // The switch comes after the NPC is placed, and the next line makes sure it took effect. Without
  // that check the counts below could come from the ordinary steps.
  onlyShows();
  ASSERT_FALSE(area->isActivePlayer());

  // Standing on the last point: the fake arrival, never the real one.
  job->path = rt::make<Node>(3, 1);
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_EQ(job->fakeFinishes, 1);
  EXPECT_EQ(job->finishes, 0);
  EXPECT_FALSE(job->path);

  // A point still ahead: the running game moves the NPC; nothing here.
  job->path = rt::make<Node>(5, 1);
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_EQ(job->fakeSteps, 0);
  EXPECT_TRUE(job->path);

  // No path: the fake idle step. The budget is not used.
  job->path = nullptr;
  job->ct = 9;
  // playIdle is called directly, so nothing but the step itself could change the 9 set just above.
  job->playIdle(r);
  EXPECT_EQ(job->fakeSteps, 1);
  EXPECT_EQ(job->ct, 9);
  EXPECT_EQ(job->steps, 0);
}

TEST_F(DefaultNPCIdleTest, AHiddenNPCThatIsAwakeWakesWithAFadeAndWorksOnTheNextStep) {
  rt::Ref<Area> area = defaultNPCIdleCorridor().build();
  // The awaken script leaves a mark in the NPC's variables, which makes its run visible from
  // outside.
  rt::Ref<StepProbe> job = probeAt(area, 3, "", "<awaken><action>woke = 1</action></awaken>");
  ASSERT_TRUE(job);
  // An alpha of 0 is what makes the NPC count as hidden; the rest of the definition lets it be
  // awake.
  r->set_alpha(0);
  Recorder shows(npc, {"show"});
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_EQ(job->steps, 0);
  EXPECT_EQ(npc->vars->get(rt::String("woke")).toInt(), 1) << "the awaken script ran";
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(rt::as<orvexfl::events::IntEvent>(shows.events[0])->value, 1);
  // While the fade runs the step gives up; 30 frames later it is done.
  for (int i = 0; i < 29; ++i) r->lerps::LerpSpriteBase::advanceFrame(1);
  // After 29 of the 30 frames the sprite is still partly transparent, and the step asked for here
  // must neither work nor start a second fade.
  EXPECT_LT(r->get_alpha(), 1);
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_EQ(job->steps, 0);
  // The qualified call runs this base class's own advanceFrame without virtual dispatch, so just
  // that part of the sprite moves on.
  r->lerps::LerpSpriteBase::advanceFrame(1);
  EXPECT_EQ(r->get_alpha(), 1);
  job->handleIdle(r);
  EXPECT_EQ(job->steps, 1);
  // Still one event over all three calls, so a waking NPC is announced once and not again at each
  // step.
  EXPECT_EQ(shows.size(), 1u);
}

TEST_F(DefaultNPCIdleTest, TheNPCDrawnBelowGivesWayForOneStepOnly) {
  rt::Ref<Area> area = defaultNPCIdleCorridor().build();
  rt::Ref<StepProbe> below = probeAt(area, 3);
  // Saved now because the next probeAt puts the second NPC's sprite into r.
  rt::Ref<NPCRenderer> belowSprite = r;
  rt::Ref<StepProbe> above = probeAt(area, 3);
  ASSERT_TRUE(below && above);
  auto layer = rt::make<platform::display::Sprite>();
  // Later children of a display container are drawn over earlier ones, so the order of these two
  // calls decides who is below. Both NPCs stand on the same tile.
  layer->addChild(belowSprite);
  layer->addChild(r);

  below->handleIdle(belowSprite);
  EXPECT_EQ(below->steps, 0);
  EXPECT_TRUE(below->waiting);
  below->handleIdle(belowSprite);
  EXPECT_EQ(below->steps, 1) << "it never waits twice in a row";
  below->handleIdle(belowSprite);
  // The count stays at 1 because the NPC gives way again on this third call. Waiting and working
  // alternate for as long as the two overlap, so the lower one is slowed but never stuck.
  EXPECT_EQ(below->steps, 1);

  above->handleIdle(r);
  above->handleIdle(r);
  EXPECT_EQ(above->steps, 2);
  EXPECT_FALSE(above->waiting);
}

// The NPC starts in column 1 with the wall right beside it, so one step shows the turn and the
// next the walk. The return value follows: true when it only turned, false once a move is under
// way.
TEST_F(DefaultNPCIdleTest, AnAreaThatForcesWanderingWalksItsNPCsUntilBlockedThenTurnsThem) {
  rt::Ref<Area> area = defaultNPCIdleCorridor("playground", "forceNPCWander='true'").build();
  rt::Ref<StepProbe> job = probeAt(area, 1);
  ASSERT_TRUE(job);
  Recorder moves(npc, {"force_move_to"});
  // Facing left (scale 1): the wall at column 0 blocks, the NPC turns.
  r->set_scaleX(1);
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_EQ(r->get_scaleX(), -1);
  EXPECT_EQ(moves.size(), 0u);
  // Facing right now: one tile to the right.
  EXPECT_FALSE(job->handleIdle(r));
  ASSERT_EQ(moves.size(), 1u);
  auto to = rt::as<orvexfl::events::ObjectEvent>(moves.events[0]);
  ASSERT_TRUE(to);
  auto point = to->data.as<Node>();
  ASSERT_TRUE(point);
  EXPECT_EQ(point->x, 2);
  EXPECT_EQ(point->y, 1);
  EXPECT_EQ(job->steps, 0) << "the job's own step never runs there";
}

TEST_F(DefaultNPCIdleTest, AJobWhoseStepFailsIsReportedOnceAndStandsIdle) {
  rt::Ref<Area> area = defaultNPCIdleCorridor().build();
  rt::Ref<StepProbe> job = probeAt(area, 3);
  ASSERT_TRUE(job);
  job->explode = true;
  // Old traces are cleared first, so the texts found below must come from this step.
  clearTraces();
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_TRUE(job->failed);
  EXPECT_TRUE(traced("NPC job failed: worker"));
  EXPECT_TRUE(traced("boom"));
  // The exception must not skip putting the flag back, or whatever runs next would see it still
  // set.
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  clearTraces();
  EXPECT_TRUE(job->handleIdle(r));
  // explode is still true, so entering the step again would raise the count to 2 and report a
  // second time.
  EXPECT_EQ(job->steps, 1) << "a failed job starts nothing more";
  EXPECT_FALSE(traced("NPC job failed"));
}

class DiggingTest : public DefaultNPCIdleTest {
 protected:
  // The base set-up runs first. The two items have to be registered before a test digs or carries
  // them, since they are later looked up by id.
  void SetUp() override {
    DefaultNPCIdleTest::SetUp();
    mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view("<item id='copper'/>")));
    mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(model_test::view("<item id='bread'/>")));
  }
  // 'O' is dirt holding copper ore, at (4, 1) of the corridor.
  rt::Ref<Area> oreArea(const std::string& id = "mine_area", const std::string& attrs = "") {
    AsciiArea a{{"#          #", "#   O      #", "############"}};
    a.named(id, attrs).with('O', ascii_area::Cell{"dirt", "stone", 0, "copper"});
    return a.build();
  }
  // Frames of handleFrame until the dig ends (false), at most `limit`.
  static int digFrames(const rt::Ref<DefaultNPCIdle>& job, int limit = 10000) {
    // Counting from 1 makes the result include the frame that ended the dig. A dig that never ends
    // gives -1, which is why callers compare with an exact count or with more than 0.
    for (int i = 1; i <= limit; ++i)
      if (!job->handleFrame(1)) return i;
    return -1;
  }
};

// The test sets the tile to dig by itself instead of going through moveTo, so it covers the frame
// work alone. The area must be shown first, because the crack and its length come from the
// renderer.
TEST_F(DiggingTest, TheDigLastsAsLongAsTheCrackAndTakesTheOre) {
  rt::Ref<Area> area = oreArea();
  shown(area);
  rt::Ref<StepProbe> job = probeAt(area, 3);
  ASSERT_TRUE(job);
  job->mine = rt::make<Node>(4, 1);
  job->path = rt::make<Node>(3, 1);
  // Read before digging, while the tile is still there to have a crack.
  const double length = area->renderer->getBrickBreak(4, 1)->getShownLength();
  Recorder mined(area, {"mine"});
  bool flagWhileMining = false;
  // A recorder keeps only the events, so this second listener samples the flag at the moment the
  // tile is mined.
  rt::Subscription flag(area, rt::Atom("mine"), rt::fn([&](rt::Ref<rt::Event>) {
                          flagWhileMining = orvexfl::TouchAdapter::__is_action_key;
                        }));
  // Each call advances one frame, so a partial frame counts as a whole one: a length of 20.5 takes
  // 21 calls. The small subtraction absorbs rounding, so 20.0005 gives 20 and not 21.
  EXPECT_EQ(digFrames(job), static_cast<int>(std::ceil(length - 0.001)));
  EXPECT_LT(area->getTileId(4, 1, 0), 0);
  EXPECT_EQ(mined.size(), 1u);
  EXPECT_TRUE(flagWhileMining);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  EXPECT_EQ(npc->inventory->getItemCount(mining::item::ItemInfo::get(rt::String("copper"))), 1);
  EXPECT_FALSE(job->path) << "picking up ore plans anew";
  EXPECT_TRUE(job->mine) << "the dug tile is kept";
}

// A dig that waited for the crack to move on would never finish in these two cases. It has to end
// on its first frame and still remove the tile and hand over the ore.
TEST_F(DiggingTest, ACrackThatCannotMoveItsFrameStillEndsTheDig) {
  struct Case {
    const char* what;
    const char* areaAttrs;
    const char* crack;  // the "crack" animation put in place, null: as registered
  };
  const Case cases[] = {
      {"a crack animation that lasts nothing", "", "<animation count='2' length='0'/>"},
      {"no crack animation at all", "crack='no_such_crack'", nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This replaces the animation registered under that name. The second case does not depend on
    // it, because its area names another one.
    if (c.crack) tiles::TileAnimation::setAnimation(rt::String("crack"), rt::Xml::parseElement(rt::String(c.crack)));
    rt::Ref<Area> area = oreArea("flat_crack_" + std::to_string(n++), c.areaAttrs);
    shown(area);
    rt::Ref<StepProbe> job = probeAt(area, 3);
    ASSERT_TRUE(job);
    job->mine = rt::make<Node>(4, 1);
    // The low limit makes a dig that hangs fail quickly, with -1 instead of 1.
    EXPECT_EQ(digFrames(job, 100), 1);
    EXPECT_LT(area->getTileId(4, 1, 0), 0);
    EXPECT_EQ(npc->inventory->getItemCount(mining::item::ItemInfo::get(rt::String("copper"))), 1);
  }
}

// Empty hands that pick up ore lose their path, as the first digging test shows. Here the path
// must survive: one NPC already carries something yet still gets its copper, the other digs the
// tile away and gets none.
TEST_F(DiggingTest, WhatTheNPCAlreadyCarriedOrMayNotCollectKeepsItsPath) {
  struct Case {
    const char* what;
    const char* attrs;
    bool carrying;
    int copper;
  };
  for (const Case c : {Case{"carrying bread", "", true, 1}, Case{"collectOre false", "collectOre='false'", false, 0}}) {
    SCOPED_TRACE(c.what);
    rt::Ref<Area> area = oreArea();
    shown(area);
    rt::Ref<StepProbe> job = probeAt(area, 3, c.attrs);
    ASSERT_TRUE(job);
    // The bread must be in the inventory before the dig starts, since it is what was carried
    // beforehand that matters.
    if (c.carrying) npc->inventory->addItems(mining::item::ItemInfo::get(rt::String("bread")), 1);
    job->mine = rt::make<Node>(4, 1);
    job->path = rt::make<Node>(3, 1);
    EXPECT_GT(digFrames(job), 0);
    EXPECT_LT(area->getTileId(4, 1, 0), 0);
    EXPECT_EQ(npc->inventory->getItemCount(mining::item::ItemInfo::get(rt::String("copper"))), c.copper);
    EXPECT_TRUE(job->path);
  }
}

TEST_F(DiggingTest, AGoneTileEndsTheDigAtOnceAndOnlyTheRunningGameDigs) {
  rt::Ref<Area> area = oreArea();
  shown(area);
  rt::Ref<StepProbe> job = probeAt(area, 3);
  ASSERT_TRUE(job);
  Recorder mined(area, {"mine"});
  // Nothing to dig: the job keeps listening.
  EXPECT_TRUE(job->handleFrame(1));
  // The qualified call uses the tile map's own setTile even if the area overrides it. The cell
  // becomes empty without the job having dug it.
  area->tiles::TileMap::setTile(4, 1, 0, -1);
  job->mine = rt::make<Node>(4, 1);
  EXPECT_FALSE(job->handleFrame(1));
  EXPECT_EQ(mined.size(), 0u);

  rt::Ref<Area> other = oreArea();
  shown(other);
  rt::Ref<StepProbe> watcher = probeAt(other, 3);
  // From here on the watcher's game only shows the area. Its dig still runs through its frames and
  // ends, but leaves the tile and sends no event.
  onlyShows();
  Recorder otherMined(other, {"mine"});
  watcher->mine = rt::make<Node>(4, 1);
  EXPECT_GT(digFrames(watcher), 0);
  EXPECT_GE(other->getTileId(4, 1, 0), 0) << "the running game's change comes through the network";
  EXPECT_EQ(otherMined.size(), 0u);
}

TEST_F(DiggingTest, TheFrameLoopStopsWhenTheAreaIsNoLongerShownAndAfterTheDig) {
  rt::Ref<Area> area = oreArea();
  rt::Ref<StepProbe> job = probeAt(area, 3);
  ASSERT_TRUE(job);
  const auto listening = [&] {
    // The listener list may not exist yet, so it is tested first. A fresh listener made from the
    // same job has to compare equal to the registered one for the search to find it.
    return orvexfl::OrvexFL::listeners && orvexfl::OrvexFL::listeners->indexOf(
                                              orvexfl::FrameListener(rt::Ref<rt::Object>(job))) >= 0;
  };
  job->beginHandleFrame();
  EXPECT_TRUE(listening());
  // There is no tile to dig, and handleFrame alone would go on listening in that case. The loop
  // can therefore end here only because the area is not shown.
  job->enter_frame(1);  // not shown
  EXPECT_FALSE(listening());

  shown(area);
  job->mine = rt::make<Node>(4, 1);
  job->beginHandleFrame();
  int frames = 0;
  // The cap keeps a loop that never stops from hanging the test; the check after it then fails.
  while (listening() && frames < 10000) {
    job->enter_frame(1);
    ++frames;
  }
  EXPECT_FALSE(listening());
  EXPECT_LT(area->getTileId(4, 1, 0), 0);
  // destroy ends a loop too.
  job->beginHandleFrame();
  // The loop was started again just before, so it is destroy that removes the listener and not a
  // finished dig.
  job->destroy();
  EXPECT_FALSE(listening());
}

}  // namespace
}  // namespace job_test
