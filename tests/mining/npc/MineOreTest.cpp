// The miner's job: its element, the ore search (cheapest path first, ores
// that are items only, far spots in the ground, nothing to find, the kept
// search and what ends it), what each idle step starts, the promised item,
// its trips to the storehouse, and its away pace with and without a session.

#include "mining/npc/MineOre.hpp"

#include <cmath>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/LootHandler.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/npc/support/WorkFixture.hpp"

using ascii_area::AsciiArea;
using mining::npc::MineOre;
using work_test::Draws;

namespace {

constexpr const char* kMiner = "<idle class='mineOre'><loot id='gem' count='5'/></idle>";

// The last point of a path.
rt::Ref<orvex::common::Node> goal(rt::Ref<orvex::common::Node> p) {
  while (p && p->parent) p = p->parent;
  return p;
}

class MineOreTest : public work_test::WorkFixture {
 protected:
  void SetUp() override {
    WorkFixture::SetUp();
    MineOre::random = far.fn();
  }
  void TearDown() override {
    miner = nullptr;
    job = nullptr;
    area = nullptr;
    WorkFixture::TearDown();
  }
  // 'o' a front tile over copper ore (an item), 'g' over gravel (not one).
  static AsciiArea map(std::vector<std::string> rows) {
    AsciiArea picture;
    picture.rows = std::move(rows);
    return picture.named("pit")
        .with('o', {"dirt", "stone", 0, "copper"})
        .with('g', {"dirt", "stone", 0, "gravel"});
  }
  void hire(const rt::Ref<job_test::Area>& where, int32_t tx, int32_t ty, const std::string& attrs = "speed='1' mine='200'",
            const std::string& idle = kMiner) {
    area = where;
    miner = place(define(attrs, idle), area, tx, ty);
    ASSERT_TRUE(miner);
    job = rt::as<MineOre>(miner->idle);
    ASSERT_TRUE(job);
  }

  Draws far;
  rt::Ref<job_test::Area> area;
  rt::Ref<job_test::NPC> miner;
  rt::Ref<MineOre> job;
};

TEST_F(MineOreTest, TheElementGivesTheLootTheAwayPaceAndAPowerToDig) {
  struct Case {
    const char* attrs;
    const char* idle;
    bool loot;
    double pace;
    int32_t power;
  };
  const Case cases[] = {
      {"speed='1'", kMiner, true, 1920, 1},
      {"speed='0.5' mine='40'", kMiner, true, 960, 40},
      {"speed='1' mine='-3'", kMiner, true, 1920, -3},
      {"speed='1' idle='mineOre'", "", false, 1920, 1},
      // A stationary miner does no away work.
      {"speed='0'", kMiner, true, -1, 1},
  };
  auto yard = ground(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    hire(yard, 5, 3, c.attrs, c.idle);
    EXPECT_EQ(static_cast<bool>(job->loot), c.loot);
    EXPECT_EQ(job->collectFrames, c.pace);
    EXPECT_EQ(job->minePower, c.power);
    EXPECT_FALSE(job->item);
  }
}

TEST_F(MineOreTest, TheSearchTakesTheCheapestOreThatIsAnItem) {
  // Walking six tiles and digging one (12) beats digging two down (12 + 6),
  // though that ore is nearer in a straight line; gravel is only rock.
  hire(map({"            ",
            "            ",
            "            ",
            "            ",
            "####g###o###",
            "############",
            "##o#########",
            "############"})
           .build(),
       2, 3);
  rt::Ref<orvex::common::Node> p = job->findOre();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->x, 2);
  EXPECT_EQ(p->y, 3);
  EXPECT_EQ(goal(p)->x, 8);
  EXPECT_EQ(goal(p)->y, 4);
  EXPECT_FALSE(job->item);
  // The idle step walks that path.
  shown(area);
  auto r = sprite(miner);
  EXPECT_FALSE(job->handleIdle(r));
  ASSERT_TRUE(job->path);
  EXPECT_EQ(goal(job->path)->x, 8);
}

TEST_F(MineOreTest, WithoutOreNearItDigsToAFarSpotInTheGroundForAnItemOfItsLoot) {
  std::vector<std::string> rows(4, std::string(60, ' '));
  for (int i = 0; i < 40; ++i) rows.push_back(std::string(60, '#'));
  hire(map(rows).build(), 30, 3);
  far.left = std::deque<double>(100000, 0.9);
  rt::Ref<orvex::common::Node> p = job->findOre();
  ASSERT_TRUE(p);
  rt::Ref<orvex::common::Node> spot = goal(p);
  EXPECT_NE(area->cellAt(spot->x, spot->y) >> 24, 0);
  // Beyond the cost a search for ore pays: at least 17 steps away.
  EXPECT_GE(std::abs(spot->x - 30) + std::abs(spot->y - 3), 17);
  EXPECT_EQ(job->item.get(), item("gem").get());
  // Arriving empty-handed it takes one of that item, whatever the count.
  miner->setPosition(spot->x * 16, spot->y * 16);
  shown(area);
  auto r = sprite(miner);
  job->finishPath(r);
  EXPECT_EQ(count(miner->inventory, "gem"), 1);
  EXPECT_FALSE(job->item);
  // Without a loot table the trip brings nothing.
  hire(area, 30, 3, "speed='1' mine='200' idle='mineOre'", "");
  ASSERT_TRUE(job->findOre());
  EXPECT_FALSE(job->item);
}

TEST_F(MineOreTest, NothingToFindIsAnsweredFromTheKeptSearchUntilATileChanges) {
  // Front tiles without back walls: no ore and no far spot.
  std::vector<std::string> rows(4, std::string(40, ' '));
  for (int i = 0; i < 10; ++i) rows.push_back(std::string(40, 'F'));
  hire(map(rows).build(), 20, 3);
  shown(area);
  auto r = sprite(miner);
  const int32_t before = MineOre::searches;
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_FALSE(job->path);
  EXPECT_TRUE(job->handleIdle(r));
  EXPECT_EQ(MineOre::searches, before + 1);
  // A changed tile or a move to another tile ends it.
  area->setTile(5, 8, 1, area->addTileIndex(rt::String("copper")));
  EXPECT_FALSE(job->handleIdle(r));
  EXPECT_EQ(MineOre::searches, before + 2);
  EXPECT_EQ(goal(job->path)->x, 5);
  job->path = nullptr;
  miner->setPosition(21 * 16, 3 * 16);
  job->findOre();
  EXPECT_EQ(MineOre::searches, before + 3);
  job->findOre();
  EXPECT_EQ(MineOre::searches, before + 3);
}

TEST_F(MineOreTest, AVisibleQuestIndicatorSendsItUpItsColumnFirst) {
  hire(ground(20), 5, 3);
  shown(area);
  auto r = sprite(miner);
  r->quest_indicator = rt::make<lerps::LerpSpriteFL>();
  r->quest_indicator->set_visible(true);
  const int32_t before = MineOre::searches;
  EXPECT_TRUE(job->handleIdle(r));
  ASSERT_TRUE(job->lastPathfind);
  EXPECT_EQ(job->lastPathfind->x, 5);
  EXPECT_EQ(job->lastPathfind->y, -1);
  EXPECT_EQ(MineOre::searches, before);
  // Hidden again, it searches.
  r->quest_indicator->set_visible(false);
  job->handleIdle(r);
  EXPECT_EQ(MineOre::searches, before + 1);
}

TEST_F(MineOreTest, ALoadGoesToTheStorehouseBeforeTheNextSearch) {
  hire(ground(40), 5, 3);
  storehouse(area, 30, 3);
  shown(area);
  auto r = sprite(miner);
  miner->inventory->addItems(item("copper"), 1);
  job->item = item("gem");
  const int32_t before = MineOre::searches;
  EXPECT_FALSE(job->handleIdle(r));
  EXPECT_EQ(goal(job->path)->x, 30);
  EXPECT_EQ(MineOre::searches, before);
  // A promised item is not given to a miner that carries something.
  job->finishPath(r);
  EXPECT_EQ(count(miner->inventory, "gem"), 0);
}

TEST_F(MineOreTest, AwayOneDrawnItemGoesToTheStorehouseAtTheNPCsPace) {
  struct Case {
    const char* name;
    const char* attrs;
    const char* idle;
    int session;  // 0 none, 1 hosting, 2 joined
    double frames;
    int32_t gems;
  };
  const Case cases[] = {
      {"just under the pace", "speed='1'", kMiner, 0, 1920, 0},
      {"over it: one item whatever the count", "speed='1'", kMiner, 0, 1921, 1},
      {"hosting", "speed='1'", kMiner, 1, 1921, 1},
      {"a joined game leaves it to the host", "speed='1'", kMiner, 2, 10000, 0},
      {"stationary", "speed='0'", kMiner, 0, 100000, 0},
      {"no loot table", "speed='1' idle='mineOre'", "", 0, 10000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto yard = ground(40, "quarry");
    auto store = storehouse(yard, 20, 3);
    npctest::FakeSessionScope session;
    if (c.session == 1) session->host("ann", rt::Dynamic(me));
    if (c.session == 2) session->join("ann", rt::Dynamic(me));
    hire(yard, 5, 3, c.attrs, c.idle);
    for (double left = c.frames; left > 0; left -= 640) tick(yard, std::min(640.0, left));
    EXPECT_EQ(count(store->inventory, "gem"), c.gems);
  }
}

TEST_F(MineOreTest, AMinerLeavesNothingAliveWithItsArea) {
  expectNoJobLeft([&] { jobLife("speed='1' mine='200'", kMiner, 4); });
}

TEST_F(MineOreTest, AMinerSleepsAtNightAndComesBackEmptyHandedAfterDeath) {
  hire(ground(20), 5, 3);
  shown(area);
  expectSleepAndRespawn(miner, sprite(miner));
}

}  // namespace
