// The gatherer's job: its element, its legs (what each idle step starts), the
// loot it draws, its trips to the storehouse, night and death, and its away
// pace with and without a session.

#include "mining/npc/Collect.hpp"

#include <cmath>

#include "mining/LootHandler.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/npc/support/WorkFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Throw.hpp"

using job_test::Recorder;
using mining::npc::Collect;
using work_test::Draws;

namespace {

class CollectTest : public work_test::WorkFixture {
 protected:
  void SetUp() override {
    WorkFixture::SetUp();
    area = ground(400);
    depot = storehouse(area, 140, 3);
    shown(area);
    Collect::random = dir.fn();
    mining::LootHandler::random = loot.fn();
  }
  void TearDown() override {
    worker = nullptr;
    depot = nullptr;
    area = nullptr;
    WorkFixture::TearDown();
  }
  // A gatherer of the job element `idle` at tile (tx, 3), shown.
  void hire(const std::string& idle, int32_t tx, const std::string& attrs = "speed='1'") {
    worker = place(define(attrs, idle), area, tx, 3);
    ASSERT_TRUE(worker);
    job = rt::as<Collect>(worker->idle);
    ASSERT_TRUE(job);
    r = sprite(worker);
    // The sprite stands where the area view would put it.
    r->set_x(tx * 16 + 8);
    r->set_y(3 * 16 + 8);
    moves = std::make_unique<Recorder>(worker, std::initializer_list<const char*>{"force_move_to", "move_to"});
  }
  // One idle step; the walk it started, if any, ends at once. The column the
  // NPC stands on afterwards.
  int32_t step() {
    job->handleIdle(r);
    arrive(worker, *moves, seen);
    return static_cast<int32_t>(std::floor(worker->xPos / 16.0 + 0.5));
  }
  bool onScreen() {
    auto own = rt::make<platform::geom::Rectangle>(-8, -8, 16, 16);
    return orvexfl::OrvexFL::onScreen(r, own);
  }

  Draws dir, loot;
  rt::Ref<job_test::Area> area;
  rt::Ref<mining::structure::Storehouse> depot;
  rt::Ref<job_test::NPC> worker;
  rt::Ref<Collect> job;
  rt::Ref<job_test::NPCRenderer> r;
  std::unique_ptr<Recorder> moves;
  size_t seen = 0;
};

constexpr const char* kBerries = "<idle class='collect' steps='3'><collect><loot id='berry'/></collect></idle>";

TEST_F(CollectTest, TheElementGivesLegsTablesAndTheAwayPace) {
  struct Case {
    const char* attrs;
    const char* idle;
    int32_t steps;
    int32_t tables;
    double pace;
  };
  const Case cases[] = {
      // 3 tiles x 8 x speed 1 x 16.
      {"speed='1'", "<idle class='collect' steps='3'><collect/><collect><loot id='nut'/></collect></idle>", 3, 2, 384},
      {"speed='1'", "<idle class='collect'/>", 10, 0, 1280},
      {"speed='0.5'", "<idle class='collect'/>", 10, 0, 640},
      {"", "<idle class='collect'/>", 10, 0, 5120},
      {"speed='1'", "<idle class='collect' steps='many'/>", 0, 0, -1},
      // A stationary gatherer does no away work rather than work on every tick.
      {"speed='0'", "<idle class='collect'/>", 10, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attrs) + c.idle);
    auto n = place(define(c.attrs, c.idle), area, 10, 3);
    auto j = rt::as<Collect>(n->idle);
    ASSERT_TRUE(j);
    EXPECT_EQ(j->max_steps, c.steps);
    EXPECT_EQ(j->_collect->length(), c.tables);
    EXPECT_EQ(j->collectFrames, c.pace);
    EXPECT_EQ(j->steps, 0);
    EXPECT_EQ(j->dir, 0);
  }
  // Named by the attribute: no element, ten steps, no tables.
  auto n = place(define("speed='1' idle='collect'"), area, 10, 3);
  auto j = rt::as<Collect>(n->idle);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->max_steps, 10);
  EXPECT_EQ(j->_collect->length(), 0);
  // The job needs an NPC definition.
  auto thing = rt::make<job_test::NPC>(rt::make<objects_test::ThingInfo>(model_test::view("<thing id='t'/>")), 0.0, 0.0);
  EXPECT_THROW(rt::make<Collect>(thing, nullptr), rt::Throw);
}

TEST_F(CollectTest, ALegEndsInACollectionOffScreenAndATripToTheStorehouse) {
  hire(kBerries, 300);
  ASSERT_FALSE(onScreen());
  dir.left = {0.7};
  EXPECT_EQ(step(), 301);
  EXPECT_EQ(job->dir, 1);
  EXPECT_EQ(step(), 302);
  EXPECT_EQ(count(worker->inventory, "berry"), 0);
  // The leg's last step draws instead of walking, and plans the trip.
  EXPECT_EQ(step(), 302);
  EXPECT_EQ(count(worker->inventory, "berry"), 1);
  ASSERT_TRUE(job->path);
  rt::Ref<orvex::common::Node> last = job->path;
  while (last->parent) last = last->parent;
  EXPECT_EQ(last->x, 140);
  EXPECT_EQ(last->y, 3);
  // A leftward draw starts the next leg only after the trip.
  EXPECT_TRUE(dir.left.empty());
}

TEST_F(CollectTest, OnScreenTheNPCWalksOnTileByTileAndCollectsOnlyOutOfView) {
  hire(kBerries, 5);
  ASSERT_TRUE(onScreen());
  dir.left = {0.2};
  EXPECT_EQ(step(), 4);
  EXPECT_EQ(step(), 3);
  EXPECT_EQ(step(), 2);
  EXPECT_EQ(step(), 1);
  EXPECT_EQ(job->steps, 1);
  EXPECT_EQ(count(worker->inventory, "berry"), 0);
  // Out of view the next end of the leg collects.
  worker->setPosition(320 * 16, 3 * 16);
  ASSERT_FALSE(onScreen());
  step();
  EXPECT_EQ(count(worker->inventory, "berry"), 1);
}

TEST_F(CollectTest, ABlockedNPCCollectsEveryStepAndLeavesWithTheFirstItem) {
  area->tiles::TileMap::setTile(201, 3, 0, area->addTileIndex(rt::String("dirt")));
  hire("<idle class='collect'><collect><loot id='berry'/><loot/></collect></idle>", 200);
  dir.left = {0.9};
  // The second entry draws nothing, then the first draws a berry.
  loot.left = {0.9, 0.9, 0.1};
  EXPECT_EQ(step(), 200);
  EXPECT_EQ(job->steps, 10);
  EXPECT_EQ(step(), 200);
  EXPECT_EQ(count(worker->inventory, "berry"), 0);
  EXPECT_EQ(step(), 200);
  EXPECT_EQ(count(worker->inventory, "berry"), 1);
  EXPECT_EQ(moves->size(), 0u);
  // Carrying, it walks to the storehouse: the first step goes left.
  EXPECT_EQ(step(), 199);
  EXPECT_TRUE(loot.left.empty());
}

TEST_F(CollectTest, WithoutTablesTheNPCRoamsAndNeverCarriesAnything) {
  hire("<idle class='collect' steps='2'/>", 300);
  dir.left = {0.9};
  int32_t x = 300;
  // A leg of two steps walks one tile and draws (nothing) at its end.
  for (int i = 0; i < 12; ++i) {
    x = step();
    EXPECT_FALSE(job->path);
  }
  EXPECT_EQ(x, 306);
  EXPECT_FALSE(worker->inventory->hasItem());
}

TEST_F(CollectTest, NightAndDeathStopTheLeg) {
  hire(kBerries, 300);
  dir.left = {0.7};
  step();
  // Asleep it neither walks nor draws.
  app->game_time = 22;
  const size_t before = moves->size();
  job->handleIdle(r);
  EXPECT_EQ(moves->size(), before);
  EXPECT_EQ(count(worker->inventory, "berry"), 0);
  app->game_time = 12;
  // A load is lost in death; hidden, the NPC does nothing until it is back,
  // then roams on instead of delivering.
  worker->inventory->addItems(item("berry"), 2);
  job->onDeath(r);
  for (int f = 0; f < 40; ++f) r->lerps::LerpSpriteBase::advanceFrame(1);
  EXPECT_FALSE(worker->inventory->hasItem());
  EXPECT_EQ(step(), 301);
  for (int f = 0; f < 330; ++f) r->lerps::LerpSpriteBase::advanceFrame(1);
  EXPECT_EQ(r->get_alpha(), 1);
  EXPECT_EQ(step(), 302);
}

TEST_F(CollectTest, AwayTheDrawsGoStraightToTheStorehouseAtTheNPCsPace) {
  struct Case {
    const char* name;
    const char* attrs;
    const char* idle;
    int session;  // 0 none, 1 hosting, 2 joined
    double hour;
    double frames;
    int32_t berries, nuts;
  };
  constexpr const char* two = "<idle class='collect'><collect><loot id='berry'/></collect>"
                              "<collect><loot id='nut'/></collect></idle>";
  const Case cases[] = {
      {"just under the pace", "speed='1'", two, 0, 12, 1280, 0, 0},
      {"over the pace: one draw of each table", "speed='1'", two, 0, 12, 1281, 1, 1},
      {"twice the pace", "speed='1'", two, 0, 12, 3900, 2, 2},
      {"hosting", "speed='1'", two, 1, 12, 1281, 1, 1},
      {"a joined game leaves it to the host", "speed='1'", two, 2, 12, 5000, 0, 0},
      {"asleep at night", "speed='1'", two, 0, 22, 5000, 0, 0},
      {"stationary", "speed='0'", two, 0, 12, 100000, 0, 0},
      {"a leg of no tiles", "speed='1'", "<idle class='collect' steps='0'><collect><loot id='nut'/></collect></idle>",
       0, 12, 100000, 0, 0},
      {"collectAway off", "speed='1' collectAway='false'", two, 0, 12, 5000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto yard = ground(40, "meadow");
    auto store = storehouse(yard, 20, 3);
    npctest::FakeSessionScope session;
    if (c.session == 1) session->host("ann", rt::Dynamic(me));
    if (c.session == 2) session->join("ann", rt::Dynamic(me));
    app->game_time = c.hour;
    auto n = place(define(c.attrs, c.idle), yard, 5, 3);
    // Away: the area is not shown and nobody is in it; the tick drives the
    // job in steps of at most one pace.
    for (double left = c.frames; left > 0; left -= 640) tick(yard, std::min(640.0, left));
    EXPECT_EQ(count(store->inventory, "berry"), c.berries);
    EXPECT_EQ(count(store->inventory, "nut"), c.nuts);
    EXPECT_FALSE(n->inventory->hasItem());
    app->game_time = 12;
  }
}

TEST_F(CollectTest, AGathererLeavesNothingAliveWithItsArea) {
  expectNoJobLeft([&] { jobLife("speed='1'", kBerries, 6); });
}

}  // namespace
