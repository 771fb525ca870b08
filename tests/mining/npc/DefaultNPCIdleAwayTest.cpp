// The job base's away time, sleep and waking by the clock, the sleeping
// place, storing at the end of a path and without walking, death and
// respawn, and the release of jobs with their area.
#include <gtest/gtest.h>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/support/JobFixture.hpp"
#include "mining/structure/NotifyEvent.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "support/LiveCensus.hpp"

namespace job_test {

// A job whose away work counts its calls and the replication flag, and
// stores one bread per interval of 10 tiles at the NPC's speed.
class AwayProbe : public DefaultNPCIdle {
 public:
  RT_CLASS(AwayProbe)
  AwayProbe(const rt::Ref<NPC>& n, const rt::Ref<orvexfl::XmlPath>& xml) : DefaultNPCIdle(n, xml) {}
  explicit AwayProbe(rt::EmptyTag) : DefaultNPCIdle(rt::EmptyTag{}) {}

  // Counts entries into the work, including those that end in a throw.
  int calls = 0;
  // Last value of the replication flag seen during the work. It starts false, so a true here
  // proves that the work ran with the flag on.
  bool flag = false;
  // Frames gathered so far; awayTimer takes it by reference and keeps its state here between
  // calls.
  double timer = 0;
  int stored = 0;
  bool explode = false;

  // The count goes up before the throw, so a test can tell a job that failed once from one that is
  // called again and again.
  void _handleAway(const rt::Ref<NPC>&, double delta) override {
    ++calls;
    if (explode) rt::throwString("oven on fire");
    flag = orvexfl::TouchAdapter::__is_action_key;
    // The interval is asked for on each call, so it follows the NPC's speed. At speed 1, ten tiles
    // make 160 frames.
    if (awayTimer(timer, delta, awayInterval(10))) ++stored;
  }
};

}  // namespace job_test

// Registration is what lets a definition with idle='awayProbe' produce this class by name.
RT_REGISTER(job_test::AwayProbe, "com.tamsinvoll.mining.npc.AwayProbe", mining::npc::DefaultNPCIdle)
void job_test::AwayProbe::__reflect(rt::ClassBuilder<AwayProbe>& b) { DefaultNPCIdle::reflectJob(b); }

namespace job_test {
namespace {

using mining::item::ItemInfo;
using orvex::common::Node;
using orvexfl::events::IntEvent;

// A room 12 tiles wide with walls at columns 0 and 11 and a floor in row 2, so NPCs and structures
// of these tests stand in row 1, at y = 16. The attributes are those of the area.
AsciiArea ground(const std::string& id = "meadow", const std::string& attrs = "") {
  AsciiArea a{{"#          #", "#          #", "############"}};
  a.named(id, attrs);
  return a;
}

// Keeps one current NPC with its sprite and job in members; worker() replaces all three. An
// earlier NPC stays in its area, but a test that still needs its job must hold it itself.
class AwayTest : public JobFixture {
 protected:
  void SetUp() override {
    JobFixture::SetUp();
    // The definitions have to be registered before the lookup below, which finds bread by its id.
    for (const char* text : {"<item id='bread'/>", "<item id='copper'/>"})
      ItemInfo::add(rt::make<ItemInfo>(model_test::view(text)));
    bread = ItemInfo::get(rt::String("bread"));
  }
  // A null area is allowed, for tests that ask about rules or the clock and need no ground. The
  // attributes go on the NPC, while inner holds an idle element for jobs that need attributes of
  // their own.
  rt::Ref<NPC> worker(const rt::Ref<Area>& area, int32_t x, const std::string& attrs = "idle='defaultNPCIdle'",
                      const std::string& inner = "") {
    npc = place(define(attrs, inner), area, x, 1);
    if (npc) r = sprite(npc);
    job = npc ? jobOf(npc) : nullptr;
    return npc;
  }
  // Steps the sprite's keyframes n frames.
  void frames(int n) {
    // The qualified call steps the keyframes alone, without going through an override of
    // advanceFrame, so fades and respawn timers advance while the job itself gets no frame.
    for (int i = 0; i < n; ++i) r->lerps::LerpSpriteBase::advanceFrame(1);
  }
  // The value of a "show" event is 1 when the NPC appears and 0 when it hides. at() throws on a
  // missing event instead of reading past the end.
  static int shownValue(const Recorder& rec, size_t i) { return rt::as<IntEvent>(rec.events.at(i))->value; }
  // A structure of `xml` standing at tile (tx, 1) in the area.
  template <class S>
  static rt::Ref<S> build(const rt::Ref<Area>& area, const std::string& xml, int32_t tx) {
    auto s = rt::make<S>(objects_test::structureInfo(xml), tx * 16, 16);
    // Some definitions give the structure no inventory; with one in place, tests can count items
    // in any structure built here.
    if (!s->inventory) s->inventory = rt::make<mining::item::Inventory>();
    area->addStructure(s, nullptr);
    return s;
  }

  rt::Ref<ItemInfo> bread;
  rt::Ref<NPC> npc;
  rt::Ref<NPCRenderer> r;
  rt::Ref<DefaultNPCIdle> job;
};

TEST_F(AwayTest, DayAndNightDecideWhoIsAwake) {
  struct Case {
    double hour;
    const char* attrs;
    bool awake;
  };
  // The day includes both ends: 5 and 20 are awake, 4.99 and 20.01 are not. night='true' adds the
  // night without taking the day away, sleepDay='true' removes the day, and any other text for
  // sleepDay, such as 'yes', has no effect.
  const Case cases[] = {
      {5, "", true},          {20, "", true},        {4.99, "", false},        {20.01, "", false},
      {12, "sleepDay='true'", false}, {2, "night='true'", true},  {12, "night='true'", true},
      {2, "night='true' sleepDay='true'", true},  {12, "night='true' sleepDay='true'", false},
      {12, "sleepDay='yes'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + " " + c.attrs);
    app->game_time = c.hour;
    worker(nullptr, 0, std::string("idle='defaultNPCIdle' ") + c.attrs);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->isAwake(), c.awake);
  }
}

TEST_F(AwayTest, NightfallHidesTheNPCWhereItSleepsAndMorningWakesIt) {
  rt::Ref<Area> area = ground().build();
  worker(area, 3);
  ASSERT_TRUE(job);
  // Recording starts before the clock changes, so the first event in the list is the one nightfall
  // causes.
  Recorder shows(npc, {"show"});
  app->game_time = 22;
  // No sleeping place: it sleeps where it stands.
  EXPECT_TRUE(job->handleIdle(r));
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shownValue(shows, 0), 0);
  // Hiding is a fade, complete after 30 frames; the alpha is not yet a fair check right after the
  // event.
  frames(30);
  EXPECT_EQ(r->get_alpha(), 0);
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_EQ(shows.size(), 1u) << "asleep it stays hidden";
  // Hidden when shown again at night.
  auto again = sprite(npc);
  // A sprite made during the night is put at alpha 0 at once, without a fade, or a sleeping NPC
  // would flash up when its area is shown.
  job->init(again);
  EXPECT_EQ(again->get_alpha(), 0);
  // The waking fade is checked on the first sprite, so that one has to be the NPC's renderer
  // again.
  npc->renderer = r;

  app->game_time = 6;
  EXPECT_TRUE(job->handleIdle(r));
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shownValue(shows, 1), 1);
  frames(30);
  EXPECT_EQ(r->get_alpha(), 1);
}

TEST_F(AwayTest, AnUnreachableSleepingPlaceKeepsTheNPCAwakeLookingAndTrying) {
  // The wall at column 5 cuts the NPC at column 2 off from its sleeping place at column 8.
  rt::Ref<Area> area = AsciiArea{{"#    #    #", "#    #    #", "###########"}}.named("walled").build();
  worker(area, 2, "idle='defaultNPCIdle' sleepPos='[8, 1]'");
  ASSERT_TRUE(job);
  Recorder shows(npc, {"show"});
  app->game_time = 22;
  // Each step looks for the way again and fails. The NPC may not hide before it has arrived, so no
  // "show" event comes and it stays fully visible.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(job->handleIdle(r));
  EXPECT_EQ(shows.size(), 0u);
  EXPECT_EQ(r->get_alpha(), 1);
}

TEST_F(AwayTest, TheSleepingPlaceComesFromTheScriptWhenTheNPCMayStandThere) {
  struct Case {
    const char* script;
    bool found;
    int32_t x, y;
    bool error;
  };
  // Missing coordinates count as 0, so [3] means (3, 0) and [] means (0, 0). [4, 1] lies in the
  // floor and is refused. A result that is no list gives no place and no message, while a script
  // that cannot be read is reported.
  const Case cases[] = {
      {"[3]", true, 3, 0, false},        {"[]", true, 0, 0, false},   {"[4, 0]", true, 4, 0, false},
      {"[4, 1]", false, 0, 0, false},  {"[11, 0]", true, 11, 0, false},   {"'bed'", false, 0, 0, false}, {"broken(", false, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The log is shared by all rounds; an error left from an earlier case would be taken for one
    // of this case.
    clearTraces();
    // Row 1 is floor, so row 0 is standing room; column 11 is a wall.
    rt::Ref<Area> area = AsciiArea{{"           #", "############"}}.named("shelf").build();
    // The attribute is put in double quotes because one of the scripts contains single quotes.
    npc = place(define(std::string("idle='defaultNPCIdle' sleepPos=\"") + c.script + "\""), area, 1, 0);
    job = jobOf(npc);
    ASSERT_TRUE(job);
    // With a script to give the place, the lookup works without a sprite.
    rt::Ref<Node> p = job->getSleepPos(nullptr);
    EXPECT_EQ(static_cast<bool>(p), c.found);
    if (p && c.found) {
      EXPECT_EQ(p->x, c.x);
      EXPECT_EQ(p->y, c.y);
    }
    EXPECT_EQ(traced("Script Error: "), c.error);
  }
}

TEST_F(AwayTest, WithoutAScriptTheNPCSleepsAtTheNearestBedOrTheNamedStructure) {
  rt::Ref<Area> area = ground().build();
  // The farther bed is added first, so taking the first match would give column 9 and fail.
  build<mining::structure::Structure>(area, "<structure id='far_bed' sleep='true' width='16' height='16'/>", 9);
  build<mining::structure::Structure>(area, "<structure id='near_bed' sleep='true' width='16' height='16'/>", 5);
  build<mining::structure::Structure>(area, "<structure id='hut' width='32' height='16'/>", 7);
  worker(area, 3);
  ASSERT_TRUE(job);
  rt::Ref<Node> bed = job->getSleepPos(r);
  ASSERT_TRUE(bed);
  EXPECT_EQ(bed->x, 5);
  EXPECT_EQ(bed->y, 1);
  // Both beds are still in the area and one is nearer than the hut, so this also shows that the
  // named structure wins over them.
  worker(area, 3, "idle='defaultNPCIdle' sleepStructure='hut'");
  rt::Ref<Node> hut = job->getSleepPos(r);
  ASSERT_TRUE(hut);
  // The hut starts at 7 x 16 = 112 px; half its width makes 128, which is column 8.
  EXPECT_EQ(hut->x, 8);  // the middle of its 32 pixels
}

TEST_F(AwayTest, TheStoreRuleIsAScriptThatMustGiveTrue) {
  struct Case {
    const char* inner;
    bool may;
    bool error;
  };
  // The script's result has to be the value true itself: 1 does not count. Without the attribute
  // storing is allowed, and a script that fails counts as a no and is logged.
  const Case cases[] = {
      {"<idle class='defaultNPCIdle'/>", true, false},
      {"<idle class='defaultNPCIdle' storeIf='true'/>", true, false},
      {"<idle class='defaultNPCIdle' storeIf='false'/>", false, false},
      {"<idle class='defaultNPCIdle' storeIf='1'/>", false, false},
      {"<idle class='defaultNPCIdle' storeIf='this != null'/>", true, false},
      {"<idle class='defaultNPCIdle' storeIf='broken('/>", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner);
    clearTraces();
    worker(nullptr, 0, "", c.inner);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->canStore(), c.may);
    EXPECT_EQ(traced("Script Error: "), c.error);
  }
}

TEST_F(AwayTest, AtTheEndOfAPathTheLoadGoesIntoAStorehouseOnly) {
  struct Case {
    const char* what;
    bool storehouse;
    const char* storeIf;  // null: none
    int stored;
    int carried;
  };
  // A plain false and a failing script must not be mixed up: false throws the load away, with or
  // without a storehouse, while an error leaves all three breads with the NPC.
  const Case cases[] = {
      {"a storehouse takes everything", true, nullptr, 3, 0},
      {"another structure: the job goes on", false, nullptr, 0, 3},
      {"storeIf false discards the load", false, "false", 0, 0},
      {"storeIf false at a storehouse discards it too", true, "false", 0, 0},
      {"a failing storeIf keeps the load", false, "broken(", 0, 3},
      {"a failing storeIf at a storehouse keeps it too", true, "broken(", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<Area> area = ground().build();
    rt::Ref<mining::structure::Structure> s =
        c.storehouse
            ? rt::Ref<mining::structure::Structure>(build<mining::structure::Storehouse>(
                  area, "<structure id='store' storehouse='true' includeInventory='true' width='16' height='16'/>", 3))
            : build<mining::structure::Structure>(
                  area, "<structure id='box' includeInventory='true' width='16' height='16'/>", 3);
    worker(area, 3, "", c.storeIf ? std::string("<idle class='defaultNPCIdle' storeIf='") + c.storeIf + "'/>"
                                  : std::string("<idle class='defaultNPCIdle'/>"));
    ASSERT_TRUE(job);
    // The storehouse is told when something was put in, so the event has to be missing in the
    // other cases.
    Recorder notified(s, {"notify_npc"});
    npc->inventory->addItems(bread, 3);
    // NPC and structure share tile 3, so the end of the path can be played without walking one.
    job->finishPath(r);
    EXPECT_EQ(s->inventory->getItemCount(bread), c.stored);
    EXPECT_EQ(npc->inventory->getItemCount(bread), c.carried);
    EXPECT_EQ(notified.size(), c.stored ? 1u : 0u);
  }
}

// A rule that fails would fail every time it is asked: it is reported once
// and the job stands idle from then on, whichever rule it was.
TEST_F(AwayTest, AFailingRuleIsReportedOnceAndTheJobStandsIdle) {
  struct Case {
    const char* attrs;
    const char* inner;
  };
  // Each case breaks one rule and leaves the other at its default, so the single report can be
  // traced to that rule.
  for (const Case& c : {Case{"idle='defaultNPCIdle' sleepPos='nothing.x'", ""},
                        Case{"", "<idle class='defaultNPCIdle' storeIf='nothing.x'/>"}}) {
    SCOPED_TRACE(std::string(c.attrs) + c.inner);
    clearTraces();
    rt::Ref<Area> area = ground().build();
    build<mining::structure::Storehouse>(
        area, "<structure id='store' storehouse='true' includeInventory='true' width='16' height='16'/>", 3);
    worker(area, 3, c.attrs, c.inner);
    ASSERT_TRUE(job);
    // All three calls are repeated, since a rule may be reached from the idle job, from storing or
    // from away work, and none of these may report it again.
    for (int i = 0; i < 20; ++i) {
      (void)job->getSleepPos(r);
      (void)job->canStore();
      job->handleAway(npc, 1000);
    }
    size_t reports = 0;
    // Adds 1 for each log line that starts with the prefix; rfind with position 0 looks at the
    // start of the line alone.
    for (const std::string& l : areatest::logLines()) reports += l.rfind("Script Error: ", 0) == 0;
    EXPECT_EQ(reports, 1u);
    // The failure is remembered in the job. handleIdle then returns true, which leaves the NPC
    // standing instead of asking the rule again.
    EXPECT_TRUE(job->failed);
    EXPECT_TRUE(job->handleIdle(r));
  }
}

TEST_F(AwayTest, AGameThatOnlyShowsTheAreaMovesNoItemAtTheEndOfAPath) {
  rt::Ref<Area> area = ground().build();
  auto s = build<mining::structure::Storehouse>(
      area, "<structure id='store' storehouse='true' includeInventory='true' width='16' height='16'/>", 3);
  worker(area, 3);
  npc->inventory->addItems(bread, 2);
  // Set after the NPC has its load. Both counts must stay as they were, since the game that runs
  // the area is the one that moves the items.
  onlyShows();
  EXPECT_TRUE(job->fakeFinishPath(r));
  EXPECT_EQ(s->inventory->getItemCount(bread), 0);
  EXPECT_EQ(npc->inventory->getItemCount(bread), 2);
}

TEST_F(AwayTest, StoringWithoutWalkingGoesToTheStorehouseElseAVehicleHoldElseIsLost) {
  // A storehouse in the area.
  rt::Ref<Area> area = ground().build();
  // The storehouse is at column 8 and the NPC at column 3, and no path is made: the items are
  // added from where it stands.
  auto s = build<mining::structure::Storehouse>(
      area, "<structure id='store' storehouse='true' includeInventory='true' width='16' height='16'/>", 8);
  worker(area, 3);
  Recorder toStore(s, {"notify_npc"});
  job->addToStorehouse(bread, 4);
  EXPECT_EQ(s->inventory->getItemCount(bread), 4);
  EXPECT_EQ(toStore.size(), 1u);

  // The interior of a vehicle with a hold and no storehouse.
  rt::Ref<Area> cabin = ground("cabin").build();
  auto boat = rt::make<mining::world::vehicle::Vehicle>(
      rt::make<mining::world::vehicle::VehicleInfo>(model_test::view("<vehicle id='boat'/>")));
  // The hold is the vehicle's inventory, and the transfer below needs one to put the items in.
  if (!boat->inventory) boat->inventory = rt::make<mining::item::Inventory>();
  // This link is how the job gets from the cabin it stands in to the hold of the vehicle around
  // it.
  cabin->vehicle = boat;
  worker(cabin, 3);
  Recorder toHold(boat, {"notify_npc"});
  job->addToStorehouse(bread, 2);
  EXPECT_EQ(boat->inventory->getItemCount(bread), 2);
  ASSERT_EQ(toHold.size(), 1u);
  // The event tells the receiver who delivered and how many, and both have to match the call.
  auto note = rt::as<mining::structure::NotifyEvent>(toHold.events[0]);
  ASSERT_TRUE(note);
  EXPECT_EQ(note->npc.get(), npc.get());
  EXPECT_EQ(note->ct, 2);

  // Refused by "storeIf", or nowhere to go: lost.
  rt::Ref<Area> bare = ground("bare").build();
  // No storehouse and no vehicle here: the call has to return quietly, and the bread is gone.
  worker(bare, 3);
  job->addToStorehouse(bread, 1);
  worker(area, 3, "", "<idle class='defaultNPCIdle' storeIf='false'/>");
  job->addToStorehouse(bread, 5);
  // Still the 4 from the first delivery. Had the refused load been stored, the count would be 9.
  EXPECT_EQ(s->inventory->getItemCount(bread), 4);
}

TEST_F(AwayTest, ADyingNPCComesBackEmptyHandedAtItsSleepingPlace330FramesLater) {
  rt::Ref<Area> area = ground().build();
  worker(area, 3, "idle='defaultNPCIdle' sleepPos='[6, 1]'");
  ASSERT_TRUE(job);
  npc->inventory->addItems(bread, 2);
  Recorder shows(npc, {"show"});
  // The NPC first fades out for 30 frames, by the end of which it has been moved and emptied, then
  // waits the 300 frames of getRespawnTime(). The second "show" therefore comes at frame 330, and
  // 30 more make it fully visible.
  job->onDeath(r);
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shownValue(shows, 0), 0);
  frames(30);
  EXPECT_EQ(r->get_alpha(), 0);
  EXPECT_EQ(npc->xPos, 6 * 16);
  EXPECT_FALSE(npc->inventory->hasItem());
  // One frame short of the wait, to pin the moment of return and not just the fact of it.
  frames(299);
  EXPECT_EQ(shows.size(), 1u);
  frames(1);
  ASSERT_EQ(shows.size(), 2u);
  EXPECT_EQ(shownValue(shows, 1), 1);
  frames(30);
  EXPECT_EQ(r->get_alpha(), 1);
  EXPECT_EQ(job->getRespawnTime(), 300);
}

TEST_F(AwayTest, AnNPCStuckInsideATileDiesAndRespawns) {
  rt::Ref<Area> area = ground().build();
  worker(area, 3);
  ASSERT_TRUE(job);
  Recorder shows(npc, {"show"});
  // Copies the solid tile at the left end of the floor onto the tile the NPC stands on.
  area->tiles::TileMap::setTile(3, 1, 0, area->getTileId(0, 2, 0));
  // No hit or damage is involved: the idle step itself finds the NPC inside a tile and starts the
  // same death as above.
  EXPECT_TRUE(job->handleIdle(r));
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shownValue(shows, 0), 0);
  // 30 frames of fading and 300 of waiting bring the second "show" event.
  frames(330);
  EXPECT_EQ(shows.size(), 2u);
}

TEST_F(AwayTest, AwayWorkRunsOnlyOnTheHostingOrSinglePlayerGameWhileAwake) {
  struct Case {
    const char* what;
    const char* attrs;
    const char* areaAttrs;
    double hour;
    bool joined;
    bool works;
  };
  // collectAway is switched off by the text "false" and nothing else, so "no" still works. The
  // last case is turned off by the area and not by the NPC.
  const Case cases[] = {
      {"single player by day", "", "", 12, false, true},
      {"a joined game leaves it to the host", "", "", 12, true, false},
      {"asleep at night", "", "", 23, false, false},
      {"collectAway false", "collectAway='false'", "", 12, false, false},
      {"collectAway other text", "collectAway='no'", "", 12, false, true},
      {"an area that forces wandering", "", "forceNPCWander='true'", 12, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app->game_time = c.hour;
    // The joined case leaves its session behind, so the cases after it have to remove it to be
    // single player again.
    if (c.joined)
      onlyShows();
    else
      npctest::FakeSession::uninstall();
    // The counter gives each round an area id of its own.
    rt::Ref<Area> area = ground("away_" + std::to_string(n++), c.areaAttrs).build();
    worker(area, 3, std::string("idle='awayProbe' ") + c.attrs);
    auto probe = rt::as<AwayProbe>(job);
    ASSERT_TRUE(probe);
    job->handleAway(npc, 1);
    EXPECT_EQ(probe->calls, c.works ? 1 : 0);
    if (c.works) {
      EXPECT_TRUE(probe->flag);
    }
    // Checked in the cases without work too: the flag is up during the work and must be down
    // whenever handleAway has returned.
    EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  }
}

TEST_F(AwayTest, TheAreaTickHandsOutAwayWorkOnlyWhileNoPlayerIsThere) {
  rt::Ref<Area> area = ground("crowded").build();
  std::vector<rt::Ref<AwayProbe>> probes;
  for (int32_t x = 1; x <= 4; ++x) {
    worker(area, x, "idle='awayProbe'");
    // worker() overwrites the job member on each turn, so the probes are collected here.
    probes.push_back(rt::as<AwayProbe>(job));
    ASSERT_TRUE(probes.back());
  }
  // Among the NPCs: an object of another kind, and one that is a player.
  auto info = objects_test::thingInfo("<object id='crate'/>");
  // An object that is no NPC has no job to call; the tick has to pass over it and still reach the
  // workers.
  area->addObject(objects_test::thing(info, 32, 16));
  rt::Ref<objects_test::Thing> visitor = objects_test::thing(info, 48, 16);
  visitor->player = true;
  area->addObject(visitor);
  const auto tick = [&] { area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom(Area::TICK), 1.0)); };
  tick();
  // One player among the objects stops the away work of all four NPCs.
  for (const auto& p : probes) EXPECT_EQ(p->calls, 0);
  visitor->player = false;
  tick();
  for (const auto& p : probes) EXPECT_EQ(p->calls, 1);
  // From here on the sprites drive the jobs. Ticks that still reached them would make the NPCs
  // work twice, so the count stays at 1.
  shown(area);
  tick();
  for (const auto& p : probes) EXPECT_EQ(p->calls, 1) << "a shown area's NPCs run from their sprites";
}

TEST_F(AwayTest, AStationaryNPCDoesNoAwayWork) {
  struct Case {
    const char* speed;
    int stored;  // after 1000 ticks
  };
  // Speed 1: one item per more than 160 frames; speed 0: never (not every tick).
  for (const Case c : {Case{"1", 6}, Case{"0", 0}}) {
    SCOPED_TRACE(c.speed);
    rt::Ref<Area> area = ground().build();
    worker(area, 3, std::string("idle='awayProbe' speed='") + c.speed + "'");
    auto probe = rt::as<AwayProbe>(job);
    ASSERT_TRUE(probe);
    for (int i = 0; i < 1000; ++i) job->handleAway(npc, 1);
    // The work is still called on every tick at speed 0; it is the timer that never fires.
    EXPECT_EQ(probe->calls, 1000);
    EXPECT_EQ(probe->stored, c.stored);
    // At speed 0 the interval must be negative, which marks "never". An interval of 0 would be
    // exceeded on every tick.
    EXPECT_LT(job->awayInterval(10), c.stored ? 1e9 : 0);
  }
}

TEST_F(AwayTest, FailingAwayWorkIsReportedOnceAndStops) {
  rt::Ref<Area> area = ground().build();
  worker(area, 3, "idle='awayProbe'");
  auto probe = rt::as<AwayProbe>(job);
  ASSERT_TRUE(probe);
  probe->explode = true;
  clearTraces();
  job->handleAway(npc, 1);
  job->handleAway(npc, 1);
  // The throw does not leave handleAway, and the second call no longer reaches the work.
  EXPECT_EQ(probe->calls, 1);
  EXPECT_TRUE(traced("NPC job failed: worker"));
  EXPECT_TRUE(traced("oven on fire"));
  // The flag has to come down on the way out of a throw as well, or one broken job would leave it
  // on for everything after it.
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(AwayTest, DestroyingAnAreaLeavesNoJobAlive) {
  // A job left in the frame hub would outlive its NPC and area. It leaves the
  // hub when its sprite leaves the stage, and on the first frame after its
  // area is no longer shown.
  const auto listening = [](const rt::Ref<DefaultNPCIdle>& j) {
    // The list may not exist yet, which counts as not listening. The entry is looked up through a
    // new FrameListener made from the same job.
    return orvexfl::OrvexFL::listeners &&
           orvexfl::OrvexFL::listeners->indexOf(orvexfl::FrameListener(rt::Ref<rt::Object>(j))) >= 0;
  };
  // The two ways out of the hub are tested apart, as each has to work without the other.
  for (const bool spriteRemoved : {true, false}) {
    SCOPED_TRACE(spriteRemoved ? "the sprite left the stage" : "the area is no longer shown");
    // A weak reference, so that watching the job does not keep it alive.
    rt::WeakRef<DefaultNPCIdle> gone;
    testsupport::expectNoLiveGrowth(
        [&] {
          rt::Ref<Area> area = ground().build();
          shown(area);
          worker(area, 3);
          gone = job;
          job->init(r);
          // Puts the job on the hub; without this there would be no listener to release and the
          // test would prove nothing.
          job->beginHandleFrame();
          job->handleIdle(r);
          if (spriteRemoved) job->destroy();
          area->renderer = nullptr;
          // With the area's renderer gone, the job takes itself off the hub on its next frame,
          // which is played here by hand.
          if (!spriteRemoved) job->enter_frame(1);
          EXPECT_FALSE(listening(job));
          // The fixture's members are owners too and have to be dropped before the release can be
          // checked.
          npc = nullptr;
          r = nullptr;
          job = nullptr;
          area = nullptr;
          // NPC, job and area can refer to each other, so dropping the outer references need not
          // free them; the cycle collector has to run before the check.
          rt::collectCycles();
          EXPECT_FALSE(gone.lock()) << "the job outlived its area";
        },
        2, 3);
  }
}

}  // namespace
}  // namespace job_test
