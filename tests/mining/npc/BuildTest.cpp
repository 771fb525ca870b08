// The builder's job: which object it seeks, what arriving starts, the build
// itself frame by frame (and when it stops), its trips to the storehouse and
// its away pace (the gatherer's).

#include "mining/npc/Build.hpp"

#include <cmath>

#include "mining/LootHandler.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/npc/support/WorkFixture.hpp"
#include "mining/world/BlueprintInfo.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/world/Bush.hpp"
#include "mining/world/BushInfo.hpp"
#include "orvexfl/OrvexFL.hpp"

using job_test::Recorder;
using mining::npc::Build;
using mining::world::BlueprintObject;

namespace {

// Sets one shown builder at tile 100 of row 3, x = 1600 px, and drops blueprints, bushes and plain
// objects around it. Tests call the job's methods directly, so no frames have to pass between a
// cause and its check.
class BuildTest : public work_test::WorkFixture {
 public:
  using job_test::JobFixture::onlyShows;
  // The base SetUp has to run first, because it prepares what ground(), define() and place() work
  // with. The job element gives two steps and a table that draws "berry", the item the gathering
  // tests count.
  void SetUp() override {
    WorkFixture::SetUp();
    area = ground(200);
    shown(area);
    worker = place(define("speed='1'", "<idle class='build' steps='2'><collect><loot id='berry'/></collect></idle>"),
                   area, 100, 3);
    ASSERT_TRUE(worker);
    job = rt::as<Build>(worker->idle);
    ASSERT_TRUE(job);
    r = sprite(worker);
  }
  // Drops the fixture's references before the base teardown, so no job, NPC or area is kept alive
  // by this class while the world around them is taken down.
  void TearDown() override {
    job = nullptr;
    worker = nullptr;
    r = nullptr;
    area = nullptr;
    WorkFixture::TearDown();
  }
  // A started blueprint of `time` build health with its left edge at pixel
  // x, standing on row 3 shifted up by dy pixels.
  rt::Ref<BlueprintObject> blueprint(int32_t x, int32_t time = 100, int32_t health = 1, int32_t dy = 0) {
    // Row 3 starts at y = 48, so a positive dy raises the blueprint: dy = 336 puts it at y = -288.
    auto b = rt::make<BlueprintObject>(rt::make<mining::world::BlueprintInfo>(), x, 3 * 16 - dy);
    b->buildTime = time;
    b->health = health;
    area->addObject(b);
    return b;
  }
  rt::Ref<mining::world::Bush> bush(int32_t x, int32_t dy = 0, const std::string& attrs = "") {
    auto info = rt::make<mining::world::BushInfo>(model_test::view("<bush id='shrub' " + attrs + "/>"));
    auto b = rt::make<mining::world::Bush>(info, x, 3 * 16 - dy);
    area->addObject(b);
    return b;
  }
  // The attributes go into the definition unchanged, which lets a case write canCollect in any
  // spelling.
  rt::Ref<mining::world::Object> thing(int32_t x, const std::string& attrs) {
    auto info = rt::make<objects_test::ThingInfo>(model_test::view("<thing id='crate' layer='1' " + attrs + "/>"));
    rt::Ref<mining::world::Object> o = info->create(rt::Dynamic(x), rt::Dynamic(3 * 16));
    area->addObject(o);
    return o;
  }

  rt::Ref<job_test::Area> area;
  rt::Ref<job_test::NPC> worker;
  rt::Ref<Build> job;
  rt::Ref<job_test::NPCRenderer> r;
};

TEST_F(BuildTest, TheNearestBlueprintOrCollectableWithinReachIsTheTarget) {
  const int32_t at = 100 * 16;
  struct Case {
    const char* name;
    std::function<rt::Ref<mining::world::Object>(BuildTest&)> make;
    bool found;
  };
  // Sideways 960 px is within reach and 1120 px is not. The blueprint above is 336 px up, 672 when
  // doubled, less than the accepted 960, so height has a tighter limit of its own. A blueprint
  // counts while its health is above 0 and below its build time, and canCollect has to read
  // exactly "true".
  const Case cases[] = {
      {"a blueprint 60 tiles to the left", [&](BuildTest& t) { return rt::Ref<mining::world::Object>(t.blueprint(at - 60 * 16)); }, true},
      {"a blueprint 70 tiles away", [&](BuildTest& t) { return rt::Ref<mining::world::Object>(t.blueprint(at + 70 * 16)); }, false},
      {"a blueprint 20 tiles above", [&](BuildTest& t) { return rt::Ref<mining::world::Object>(t.blueprint(at, 100, 1, 20 * 16 + 16)); }, false},
      {"an unstarted blueprint", [&](BuildTest& t) { return rt::Ref<mining::world::Object>(t.blueprint(at + 32, 100, 0)); }, false},
      {"a blueprint without build time", [&](BuildTest& t) { return rt::Ref<mining::world::Object>(t.blueprint(at + 32, 0, 1)); }, false},
      {"a complete blueprint", [&](BuildTest& t) { return rt::Ref<mining::world::Object>(t.blueprint(at + 32, 100, 100)); }, false},
      {"a bush", [&](BuildTest& t) { return rt::Ref<mining::world::Object>(t.bush(at + 48)); }, true},
      {"a dead bush", [&](BuildTest& t) { auto b = t.bush(at + 48, 0, "health='5'"); b->health = 0; return rt::Ref<mining::world::Object>(b); }, false},
      {"an object that says canCollect", [&](BuildTest& t) { return t.thing(at + 48, "canCollect='true'"); }, true},
      {"an object that does not", [&](BuildTest& t) { return t.thing(at + 48, "canCollect='yes'"); }, false},
  };
  // Each object is taken out again at the end of its round; left in, it could be the closest one
  // in the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Ref<mining::world::Object> o = c.make(*this);
    rt::Ref<mining::world::Object> got = job->getClosestObject();
    EXPECT_EQ(got.get(), c.found ? o.get() : nullptr);
    area->removeObject(o);
  }
  // Vertical distance counts double: 10 px right and 6 px up (15.6) loses to
  // 15 px left on the same row.
  auto up = bush(at + 10, 6);
  // Plain distance would give the other bush 11.7 px and let it win over these 15 px, so the check
  // fails if the doubling is lost.
  auto left = bush(at - 15);
  EXPECT_EQ(job->getClosestObject().get(), left.get());
}

TEST_F(BuildTest, TheIdleStepGoesToTheTargetOrElseLooksForWater) {
  auto b = blueprint(110 * 16);
  // False means the step started something, here a walk; true further down means the NPC is left
  // standing.
  EXPECT_FALSE(job->handleIdle(r));
  ASSERT_TRUE(job->path);
  // The path is a chain that starts at the next step and runs through parent to the goal, so the
  // last node is the destination.
  rt::Ref<orvex::common::Node> last = job->path;
  while (last->parent) last = last->parent;
  EXPECT_EQ(last->x, 110);
  EXPECT_EQ(last->y, 3);
  // No target and no water: nothing to do.
  area->removeObject(b);
  // The old path is cleared by hand, so that a path found afterwards can come from the new step
  // alone.
  job->path = nullptr;
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_FALSE(job->path);
  // Carrying, it heads for the storehouse first.
  auto store = storehouse(area, 90, 3);
  // Storehouse and blueprint are both ten tiles away, at columns 90 and 110, so nearness cannot
  // explain the choice: carrying an item is what sends it to the storehouse.
  worker->inventory->addItems(item("berry"), 1);
  blueprint(110 * 16);
  job->handleIdle(r);
  ASSERT_TRUE(job->path);
  last = job->path;
  while (last->parent) last = last->parent;
  EXPECT_EQ(last->x, 90);
}

TEST_F(BuildTest, ABlueprintOnTheWayOrAtTheEndStartsTheBuild) {
  auto b = blueprint(103 * 16);
  // Walking: the next point's tile holds it.
  EXPECT_FALSE(job->followPath(rt::make<orvex::common::Node>(103, 3)));
  EXPECT_EQ(job->build.get(), b.get());
  EXPECT_EQ(r->animation, worker->getAnim(rt::String("build")));
  // Without this reset the next check would still see the first build and could not tell that no
  // new one started.
  job->build = nullptr;
  EXPECT_TRUE(job->followPath(rt::make<orvex::common::Node>(104, 3)));
  EXPECT_FALSE(job->build);
  // Arriving on a tile with a blueprint and a bush builds rather than gathers.
  worker->setPosition(103 * 16, 3 * 16);
  bush(103 * 16);
  EXPECT_FALSE(job->finishPath(r));
  EXPECT_EQ(job->build.get(), b.get());
  // An empty inventory shows that the bush on the same tile was not gathered as well.
  EXPECT_FALSE(worker->inventory->hasItem());
  // Arriving again while building changes nothing.
  EXPECT_FALSE(job->finishPath(r));
}

TEST_F(BuildTest, ArrivingAtACollectableGathersOnTheGameThatRunsTheArea) {
  worker->setPosition(120 * 16, 3 * 16);
  // The bush names no item. The berry counted below is named in the collect table of the job
  // element in SetUp.
  bush(120 * 16);
  EXPECT_FALSE(job->finishPath(r));
  EXPECT_FALSE(job->build);
  EXPECT_EQ(count(worker->inventory, "berry"), 1);
  EXPECT_EQ(r->animation, worker->getAnim(rt::String("build")));
  // A game that only shows the area plays the same and gathers nothing.
  worker->inventory->clear();
  // The inventory was emptied just before, so an item found after this point could come from the
  // show-only path end alone.
  onlyShows();
  EXPECT_FALSE(job->fakeFinishPath(r));
  EXPECT_FALSE(worker->inventory->hasItem());
}

TEST_F(BuildTest, EachFrameRaisesTheBuildUntilItEnds) {
  struct Case {
    const char* name;
    int32_t time, health;
    double delta;
    std::function<void(BuildTest&, const rt::Ref<BlueprintObject>&)> meanwhile;
    int32_t healthAfter;
    bool goesOn;
  };
  auto none = [](BuildTest&, const rt::Ref<BlueprintObject>&) {};
  // A frame of delta 1 adds 5 here, so 1 becomes 6, and delta 2 gives 11. Half a frame adds 2.5,
  // and 3.5 is kept as 4. From 96 the sum would be 101, but health stops at the build time of 100.
  // In the last case health stays at 1 while the build goes on, since a game that only shows the
  // area changes nothing itself.
  const Case cases[] = {
      {"one frame", 100, 1, 1, none, 6, true},
      {"a double frame", 100, 1, 2, none, 11, true},
      {"a partial frame", 100, 1, 0.5, none, 4, true},
      {"the last frame completes it", 100, 96, 1, none, 100, false},
      {"completed by someone else", 100, 1, 1,
       [](BuildTest&, const rt::Ref<BlueprintObject>& b) { b->health = 100; }, 100, false},
      {"gone from the area", 100, 1, 1,
       [](BuildTest& t, const rt::Ref<BlueprintObject>& b) { t.area->removeObject(b); }, 1, false},
      {"no build time", 100, 1, 1,
       [](BuildTest&, const rt::Ref<BlueprintObject>& b) { b->buildTime = 0; }, 1, false},
      {"on a game that only shows the area", 100, 1, 1,
       [](BuildTest& t, const rt::Ref<BlueprintObject>&) { t.onlyShows(); }, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // onlyShows() in one of the cases leaves a session installed; removing it here makes each
    // round start as a single player game.
    npctest::FakeSession::uninstall();
    auto b = blueprint(100 * 16, c.time, c.health);
    job->build = b;
    // Runs after the build is set and before the frame, so the job has to notice the change by
    // itself in handleFrame.
    c.meanwhile(*this, b);
    EXPECT_EQ(job->handleFrame(c.delta), c.goesOn);
    EXPECT_EQ(b->health, c.healthAfter);
    // A build that ends has to let go of its blueprint too, whether it was finished, removed or
    // lost its build time.
    EXPECT_EQ(job->build.get(), c.goesOn ? b.get() : nullptr);
    job->build = nullptr;
    // One case has already removed the blueprint, and then it has no area any more.
    if (b->getArea()) area->removeObject(b);
  }
}

TEST_F(BuildTest, TheHealthGainIsSentToTheOtherGames) {
  auto b = blueprint(100 * 16);
  bool flag = false;
  // The listener copies the replication flag at the moment the health changes. As the copy starts
  // out false, the check fails both when no event comes and when the event comes with the flag
  // off.
  rt::Subscription s(b, rt::Atom("change_health"),
                     rt::fn([&flag](rt::Ref<rt::Event>) { flag = orvexfl::TouchAdapter::__is_action_key; }));
  job->build = b;
  job->handleFrame(1);
  EXPECT_TRUE(flag);
  // The flag has to be down again after the frame, or later changes unrelated to the build would
  // carry it too.
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(BuildTest, AwayItKeepsTheGatherersPace) {
  // This yard is never shown, so its builder is driven by the area tick and not by a sprite.
  auto yard = ground(40, "meadow");
  auto store = storehouse(yard, 20, 3);
  auto n = place(define("speed='1'", "<idle class='build' steps='2'><collect><loot id='nut'/></collect></idle>"),
                 yard, 5, 3);
  // 2 tiles x 8 x 16 frames.
  tick(yard, 256);
  EXPECT_EQ(count(store->inventory, "nut"), 0);
  // The interval must be exceeded, not just reached: 256 frames store nothing and the 257th stores
  // one nut. Nothing walks the 15 tiles to the storehouse in that time; the draw goes straight
  // into it.
  tick(yard, 1);
  EXPECT_EQ(count(store->inventory, "nut"), 1);
}

TEST_F(BuildTest, ABuilderAtWorkLeavesNothingAliveWithItsArea) {
  expectNoJobLeft([&] {
    jobLife("speed='1'", "<idle class='build'/>", 3,
            [](const rt::Ref<job_test::NPC>& n, const rt::Ref<job_test::NPCRenderer>&) {
              auto b = rt::make<BlueprintObject>(rt::make<mining::world::BlueprintInfo>(), n->xPos, n->yTile);
              // Health 1 of 1000 makes a blueprint that is started and far from complete, so
              // arriving on it begins a build.
              b->buildTime = 1000;
              b->health = 1;
              n->getArea()->addObject(b);
              // Building from the first step: it is on the frame hub.
              ASSERT_TRUE(rt::as<Build>(n->idle));
              rt::as<Build>(n->idle)->finishPath(rt::as<job_test::NPCRenderer>(n->renderer));
              // Guards the test itself: with no build running, the release check would pass
              // without covering a builder at work.
              ASSERT_TRUE(rt::as<Build>(n->idle)->build);
            });
  });
}

TEST_F(BuildTest, ABuilderSleepsAtNightAndComesBackEmptyHandedAfterDeath) { expectSleepAndRespawn(worker, r); }

}  // namespace
