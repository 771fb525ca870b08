// Path search of NPC jobs on areas drawn as characters: what is found, what
// it costs, where it goes across the seam of a looping area, the depth
// bound and the memory of a failed goal; the water search; the rules of one
// search step (`insertNode`, `adjustLoop`).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "mining/support/AsciiArea.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvex/common/Heap.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

using ascii_area::AsciiArea;
using ascii_area::Cell;
using mining::npc::DefaultNPCIdle;
using mining::npc::NPC;
using mining::world::Area;
using orvex::common::Node;

// The legend of the path maps. Walls and floors are stone (too hard for
// every NPC here), '#' is dirt (dig cost 10). 'N' is where the NPC stands,
// 'G' the goal; '*', '+' and '%' are the cells the path must take: empty,
// back wall, dirt that is dug.
AsciiArea pathMap(std::vector<std::string> rows) {
  AsciiArea a{std::move(rows)};
  a.with('S', Cell{"stone", "stone"})
      .with('#', Cell{"dirt", "stone"})
      .with('N', Cell{nullptr, "stone"})
      .with('G', Cell{nullptr, "stone"})
      .with('+', Cell{nullptr, "stone"})
      .with('*', Cell{})
      .with('%', Cell{"dirt", "stone"});
  return a;
}

struct Marks {
  std::pair<int, int> npc{-1, -1};
  std::pair<int, int> goal{-1, -1};
  std::set<std::pair<int, int>> path;  // without the NPC's tile and the goal
  int cost = 0;                        // the search's cost of the NPC's point
};

Marks marksOf(const AsciiArea& a) {
  Marks m;
  for (size_t r = 0; r < a.rows.size(); ++r)
    for (size_t c = 0; c < a.rows[r].size(); ++c) {
      const std::pair<int, int> at{a.x + static_cast<int>(c), a.y + static_cast<int>(r)};
      switch (a.rows[r][c]) {
        case 'N': m.npc = at; m.cost += 1; break;
        case 'G': m.goal = at; break;
        case '*': case '+': m.path.insert(at); m.cost += 1; break;
        case '%': m.path.insert(at); m.cost += 6; break;
        default: break;
      }
    }
  return m;
}

class NpcPathTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    Area::setDig(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<dig id='dirt' cost='10'/>")),
                                             rt::String("")));
    Area::setDig(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<dig id='stone' cost='500'/>")),
                                             rt::String("")));
  }

  // An NPC of the definition's extra attributes standing on (x, y) of the
  // area, and a job of its own.
  rt::Ref<DefaultNPCIdle> jobAt(const rt::Ref<Area>& area, std::pair<int, int> at, const std::string& attrs = "") {
    auto info = rt::make<mining::npc::NPCInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<npc id='walker' " + attrs + "/>")), rt::String(""))));
    npc = rt::as<NPC>(info->create(rt::Dynamic(at.first * 16), rt::Dynamic(at.second * 16)));
    EXPECT_TRUE(npc);
    area->addObject(npc);
    return rt::make<DefaultNPCIdle>(npc, nullptr);
  }

  rt::Ref<NPC> npc;
};

// The cells of a path from its first point, which must stand on `from`.
std::vector<std::pair<int, int>> cellsOf(const rt::Ref<Node>& head) {
  std::vector<std::pair<int, int>> out;
  for (Node* p = head.get(); p; p = p->parent.get()) out.emplace_back(p->x, p->y);
  return out;
}

// The cells of a chain between its first and its last.
std::set<std::pair<int, int>> middleOf(const std::vector<std::pair<int, int>>& cells) {
  if (cells.size() < 2) return {};
  return std::set<std::pair<int, int>>(cells.begin() + 1, cells.end() - 1);
}

struct PathCase {
  const char* name;
  std::vector<std::string> rows;
  int minePower;
  bool found;
  int waterLevel = 2147483647;
};
// Cases print as their names.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PathTableTest : public NpcPathTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathTableTest, FindsTheMarkedPathOrNone) {
  const PathCase& c = GetParam();
  AsciiArea map = pathMap(c.rows);
  if (c.waterLevel != 2147483647) map.water(c.waterLevel);
  rt::Ref<Area> area = map.build();
  const Marks m = marksOf(map);
  rt::Ref<DefaultNPCIdle> job = jobAt(area, m.npc, "mine='" + std::to_string(c.minePower) + "'");
  ASSERT_EQ(job->minePower, c.minePower);
  EXPECT_EQ(job->pathfind(m.goal.first, m.goal.second), c.found);
  if (!c.found) {
    EXPECT_FALSE(job->path);
    ASSERT_TRUE(job->lastPathfind);
    EXPECT_EQ(job->lastPathfind->x, m.goal.first);
    EXPECT_EQ(job->lastPathfind->y, m.goal.second);
    return;
  }
  ASSERT_TRUE(job->path);
  EXPECT_FALSE(job->lastPathfind);
  const auto cells = cellsOf(job->path);
  ASSERT_GE(cells.size(), 2u);
  EXPECT_EQ(cells.front(), m.npc);
  EXPECT_EQ(cells.back(), m.goal);
  EXPECT_EQ(middleOf(cells), m.path);
  EXPECT_EQ(cells.size(), m.path.size() + 2);  // no cell twice
  EXPECT_EQ(job->path->depth, m.cost);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, PathTableTest,
    ::testing::Values(
        PathCase{"walks_a_corridor", {"SSSSSSS",
                                      "SN***GS",
                                      "SSSSSSS"}, 0, true},
        PathCase{"climbs_a_back_wall", {"SSSSSSS",
                                        "S+++GSS",
                                        "S+SSSSS",
                                        "SN  SSS",
                                        "SSSSSSS"}, 0, true},
        PathCase{"walks_round_when_digging_costs_more", {"SSSSSSSSS",
                                                         "S++++++SS",
                                                         "S+SS#S+SS",
                                                         "SN  # +GS",
                                                         "SSSSSSSSS"}, 20, true},
        PathCase{"digs_when_walking_round_costs_more", {"SSSSSSSSS",
                                                       "S.......S",
                                                       "S.SSSSS.S",
                                                       "SN*%**G.S",
                                                       "SSSSSSSSS"}, 20, true},
        PathCase{"enclosed_goal", {"SSSSSSSS",
                                   "SN  SGSS",
                                   "SSSSSSSS"}, 0, false},
        PathCase{"digs_through_dirt", {"SSSSSSS",
                                       "SN*%*GS",
                                       "SSSSSSS"}, 20, true},
        PathCase{"no_dig_without_power", {"SSSSSSS",
                                          "SN #.GS",
                                          "SSSSSSS"}, 0, false},
        PathCase{"no_dig_at_equal_power", {"SSSSSSS",
                                           "SN #.GS",
                                           "SSSSSSS"}, 10, false},
        PathCase{"no_dig_under_water", {"SSSwSSS",
                                        "SN #.GS",
                                        "SSSSSSS"}, 20, false},
        PathCase{"digs_with_water_two_cells_away", {"SSSSSwSS",
                                                    "SN*%*GSS",
                                                    "SSSSSSSS"}, 20, true},
        PathCase{"no_dig_down_beside_water", {"SSSSS",
                                              "SSNSS",
                                              "Sw#SS",
                                              "SSGSS",
                                              "SSSSS"}, 20, false},
        PathCase{"digs_down_with_water_two_cells_away", {"SSSSS",
                                                         "SSNSS",
                                                         "wS%SS",
                                                         "SSGSS",
                                                         "SSSSS"}, 20, true},
        PathCase{"no_dig_down_beside_open_water_below_the_level", {"SSSSS",
                                                                   "SSNSS",
                                                                   "S #SS",
                                                                   "SSGSS",
                                                                   "SSSSS"}, 20, false, 2}),
    [](const ::testing::TestParamInfo<PathCase>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// A corridor of `length` cells between the NPC (column 0) and the goal.
AsciiArea corridor(int length) {
  std::string top(static_cast<size_t>(length + 1), 'S'), row(static_cast<size_t>(length + 1), '*');
  row.front() = 'N';
  row.back() = 'G';
  return pathMap({top, row, top});
}

TEST_F(NpcPathTest, ThePathCrossesTheSeamOfALoopingAreaAndTheGoalWrapsToo) {
  AsciiArea map = pathMap({"SSSSSSSSSSSS",
                           "*NSSSSSSSSG*",
                           "SSSSSSSSSSSS"});
  rt::Ref<Area> area = map.looping(12).build();
  rt::Ref<DefaultNPCIdle> job = jobAt(area, {1, 1});
  for (int goal : {10, 10 - 12, 10 + 24}) {
    job->lastPathfind = nullptr;
    ASSERT_TRUE(job->pathfind(goal, 1)) << goal;
    EXPECT_EQ(cellsOf(job->path), (std::vector<std::pair<int, int>>{{1, 1}, {0, 1}, {11, 1}, {10, 1}})) << goal;
    EXPECT_EQ(job->path->depth, 3);
  }
}

TEST_F(NpcPathTest, TheSearchGoesNoDeeperThan500) {
  for (int length : {500, 501}) {
    rt::Ref<Area> area = corridor(length).build();
    rt::Ref<DefaultNPCIdle> job = jobAt(area, {0, 1});
    EXPECT_EQ(job->pathfind(length, 1), length <= 500) << length;
    if (job->path) { EXPECT_EQ(job->path->depth, 500); }
    area->removeObject(npc);
  }
}

TEST_F(NpcPathTest, AFailedGoalFailsAtOnceUntilAnotherGoalIsSearched) {
  AsciiArea map = pathMap({"SSSSSSS",
                           "SN S.GS",
                           "SSSSSSS"});
  rt::Ref<Area> area = map.build();
  const int32_t stone = area->addTileIndex(rt::String("stone"));
  rt::Ref<DefaultNPCIdle> job = jobAt(area, {1, 1});
  // The wall comes and goes without events: only a search sees it.
  auto wall = [&](bool on) { area->tiles::TileMap::setTile(3, 1, 0, on ? stone : -1); };
  EXPECT_FALSE(job->pathfind(5, 1));
  wall(false);
  EXPECT_FALSE(job->pathfind(5, 1));
  EXPECT_FALSE(job->path);
  // Another goal that fails too.
  EXPECT_FALSE(job->pathfind(100, 100));
  EXPECT_EQ(job->lastPathfind->x, 100);
  EXPECT_TRUE(job->pathfind(5, 1));
  EXPECT_FALSE(job->lastPathfind);
  // Another goal that is found.
  wall(true);
  EXPECT_FALSE(job->pathfind(5, 1));
  wall(false);
  EXPECT_FALSE(job->pathfind(5, 1));
  EXPECT_TRUE(job->pathfind(2, 1));
  EXPECT_TRUE(job->pathfind(5, 1));
}

TEST_F(NpcPathTest, GoalsAsFarAsIntegersGoFailQuietly) {
  rt::Ref<Area> area = corridor(4).build();
  rt::Ref<DefaultNPCIdle> job = jobAt(area, {0, 1});
  EXPECT_FALSE(job->pathfind(2147483647, -2147483647 - 1));
  EXPECT_FALSE(job->pathfind(-2147483647 - 1, 2147483647));
  EXPECT_TRUE(job->pathfind(4, 1));
  rt::Ref<Area> ring = corridor(4).looping(5).build();
  rt::Ref<DefaultNPCIdle> round = jobAt(ring, {0, 1});
  EXPECT_TRUE(round->pathfind(2147483647, 1)) << "column 2147483647 wraps to column 2 of 5";
}

TEST_F(NpcPathTest, TheOwnTileGivesAOnePointPath) {
  rt::Ref<Area> area = corridor(4).build();
  rt::Ref<DefaultNPCIdle> job = jobAt(area, {0, 1});
  ASSERT_TRUE(job->pathfind(0, 1));
  EXPECT_FALSE(job->path->parent);
  EXPECT_EQ(job->path->x, 0);
  EXPECT_EQ(job->path->depth, 0);
}

TEST_F(NpcPathTest, AStationaryNpcReachesOnlyItsOwnTileAndTheNextOne) {
  rt::Ref<Area> area = corridor(4).build();
  rt::Ref<DefaultNPCIdle> job = jobAt(area, {1, 1}, "speed='0'");
  EXPECT_TRUE(job->pathfind(1, 1));
  EXPECT_TRUE(job->pathfind(2, 1));
  EXPECT_TRUE(job->pathfind(0, 1));
  EXPECT_FALSE(job->pathfind(3, 1));
  EXPECT_TRUE(job->canEnter(1, 1));
  EXPECT_FALSE(job->canEnter(2, 1));
}

TEST_F(NpcPathTest, SearchesReadMissingChunksAsEmptyWithoutMakingThem) {
  // Columns 16 and on have no chunk; both searches reach their edge.
  std::string top(16, 'S'), row = "SNS" + std::string(13, '*');
  rt::Ref<Area> area = pathMap({top, row, top}).water(40).build();
  ASSERT_FALSE(area->floor->hasChunk(1, 0));
  rt::Ref<DefaultNPCIdle> walled = jobAt(area, {1, 1});
  EXPECT_FALSE(walled->pathfind(14, 1));
  rt::Ref<DefaultNPCIdle> open = jobAt(area, {10, 1});
  EXPECT_FALSE(open->findWater());
  EXPECT_FALSE(area->floor->hasChunk(1, 0));
  EXPECT_FALSE(area->floor->hasChunk(0, -1));
  EXPECT_FALSE(area->floor->hasChunk(-1, 0));
}

TEST_F(NpcPathTest, OneSearchStepWalksDigsOrRefusesAndWrapsAtTheSeam) {
  AsciiArea map = pathMap({"SSSSSSSSSS",
                           "* N#SSSSS*",
                           "SSSSSSSSSS"});
  rt::Ref<Area> area = map.looping(10).build();
  rt::Ref<DefaultNPCIdle> job = jobAt(area, {2, 1}, "mine='20'");
  auto from = rt::make<Node>(2, 1, nullptr, 4);
  auto heap = rt::make<orvex::common::Heap>(Node::lessThanFunction());
  auto take = [&]() { return heap->remove().as<Node>(); };
  job->insertNode(heap, 1, 1, from);  // walked
  rt::Ref<Node> n = take();
  ASSERT_TRUE(n);
  EXPECT_EQ(std::make_pair(n->x, n->depth), (std::make_pair(1, 5)));
  EXPECT_EQ(n->parent.get(), from.get());
  job->insertNode(heap, 3, 1, from);  // dug
  n = take();
  ASSERT_TRUE(n);
  EXPECT_EQ(std::make_pair(n->x, n->depth), (std::make_pair(3, 10)));
  job->insertNode(heap, 2, 0, from);  // stone: too hard
  EXPECT_EQ(heap->array->length(), 0);
  job->insertNode(heap, -1, 1, from);  // across the seam
  n = take();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->x, 9);
  job->insertNode(heap, 10, 1, from);
  n = take();
  ASSERT_TRUE(n);
  EXPECT_EQ(n->x, 0);
}

TEST_F(NpcPathTest, TheHeapOrderCountsTheShortWayRoundToTheNpc) {
  rt::Ref<Area> area = pathMap({"SSSSSSSSSS", "N*********", "SSSSSSSSSS"}).looping(100).build();
  rt::Ref<DefaultNPCIdle> job = jobAt(area, {99, 1});
  // Column 0 is one column from 99; column 97 two.
  EXPECT_TRUE(job->toSelf(rt::make<Node>(0, 1), rt::make<Node>(97, 1)));
  EXPECT_FALSE(job->toSelf(rt::make<Node>(97, 1), rt::make<Node>(0, 1)));
  EXPECT_FALSE(job->toSelf(rt::make<Node>(0, 1, nullptr, 2), rt::make<Node>(97, 1)));
}

// The search applies the NPC's own rule of where it may stand; it must
// answer as NPC::canEnterTile does, for every kind of cell and definition.
TEST_F(NpcPathTest, TheSearchStandsWhereTheNpcMayStand) {
  AsciiArea map{{" #F.~wWBhXxL nm ",
                 "F.#  ~wW.nm#   .",
                 "## .. ww ~~ nn  ",
                 "  ..~~##FF..mmBB",
                 "                "}};
  map.with('n', Cell{nullptr, "stone", Area::FLAG_BLOCK_NPC}).with('m', Cell{"dirt", "stone", Area::FLAG_BLOCK_NPC});
  rt::Ref<Area> area = map.water(3).build();
  for (const char* attrs : {"", "underwaterOnly='true'", "underwater='true'", "flying='true'",
                            "flying='true' underwater='true'", "underwaterOnly='yes' flying='1'"}) {
    rt::Ref<DefaultNPCIdle> job = jobAt(area, {0, 0}, attrs);
    for (int y = -1; y <= 5; ++y)
      for (int x = -1; x <= 16; ++x)
        EXPECT_EQ(job->canEnter(x, y), npc->canEnterTile(x, y)) << attrs << " at " << x << ", " << y;
    area->removeObject(npc);
  }
}

TEST(NpcPathLoop, AdjustLoopTakesTheShorterWay) {
  EXPECT_EQ(DefaultNPCIdle::adjustLoop(60, 100), 40);
  EXPECT_EQ(DefaultNPCIdle::adjustLoop(50, 100), 50);
  EXPECT_EQ(DefaultNPCIdle::adjustLoop(99, 100), 1);
  EXPECT_EQ(DefaultNPCIdle::adjustLoop(7, 0), 7);
  EXPECT_EQ(DefaultNPCIdle::adjustLoop(7, -1), 7);
}

TEST_F(NpcPathTest, ReverseTurnsAChainRound) {
  rt::Ref<Area> area = corridor(3).build();
  rt::Ref<DefaultNPCIdle> job = jobAt(area, {0, 1});
  auto a = rt::make<Node>(1, 1);
  auto b = rt::make<Node>(2, 1, a);
  auto c = rt::make<Node>(3, 1, b);
  rt::Ref<Node> r = job->reverse(c);
  EXPECT_EQ(cellsOf(r), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(r->depth, 2);
  EXPECT_EQ(r->parent->parent->depth, 0);
}

// ---- water ----

struct WaterCase {
  const char* name;
  std::vector<std::string> rows;
  int top;         // the row of the map's first line
  int waterLevel;  // 2147483647: none
  bool found;
};
// Cases print as their names.
void PrintTo(const WaterCase& c, std::ostream* os) { *os << c.name; }

class WaterTableTest : public NpcPathTest, public ::testing::WithParamInterface<WaterCase> {};

TEST_P(WaterTableTest, FindsThePlaceAtWaterOrNone) {
  const WaterCase& c = GetParam();
  AsciiArea map = pathMap(c.rows).at(0, c.top);
  map.water(c.waterLevel);
  rt::Ref<Area> area = map.build();
  const Marks m = marksOf(map);
  rt::Ref<DefaultNPCIdle> job = jobAt(area, m.npc);
  rt::Ref<Node> found = job->findWater();
  ASSERT_EQ(static_cast<bool>(found), c.found);
  if (!found) return;
  // From the NPC's tile to the place marked 'G' beside the water.
  const auto cells = cellsOf(found);
  EXPECT_EQ(cells.front(), m.npc);
  EXPECT_EQ(cells.back(), m.goal);
  EXPECT_EQ(middleOf(cells), m.path);
  EXPECT_EQ(found->depth, static_cast<int>(cells.size()) - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, WaterTableTest,
    ::testing::Values(
        WaterCase{"walks_to_water_below_right", {"SSSSSSS",
                                                 "SN++GSS",
                                                 "SSSSSwS",
                                                 "SSSSSSS"}, 0, 3, true},
        WaterCase{"walks_to_water_below_left", {"SSSSSSS",
                                                "SSG++NS",
                                                "SwSSSSS",
                                                "SSSSSSS"}, 0, 3, true},
        WaterCase{"open_water_below_the_level_counts", {"SSSSSSS",
                                                        "SN+G.SS",
                                                        "SSSS SS",
                                                        "SSSSSSS"}, 0, 2, true},
        WaterCase{"no_water_level_no_search", {"SSSSSSS",
                                               "SN++.SS",
                                               "SSSSSwS",
                                               "SSSSSSS"}, 0, 2147483647, false},
        WaterCase{"nothing_to_find", {"SSSSSSS",
                                      "SN+++SS",
                                      "SSSSSSS"}, 0, 50, false},
        // Down a back wall only above row 0: the same shaft finds the water
        // when it lies above the row 0, and not below it.
        WaterCase{"climbs_down_above_row_0", {"SSSSS",
                                              "SSNSS",
                                              "SS+SS",
                                              "SSGSS",
                                              "SSSwS",
                                              "SSSSS"}, -10, 2147483646, true},
        WaterCase{"never_climbs_down_below_row_0", {"SSSSS",
                                                    "SSNSS",
                                                    "SS.SS",
                                                    "SS.SS",
                                                    "SSSwS",
                                                    "SSSSS"}, 0, 2147483646, false}),
    [](const ::testing::TestParamInfo<WaterCase>& i) { return std::string(i.param.name); });

TEST_F(NpcPathTest, NothingToFindIsRememberedUntilATileOfTheAreaChanges) {
  AsciiArea map = pathMap({"SSSSSSS",
                           "SN+++SS",
                           "SSSSSSS"}).water(50);
  rt::Ref<Area> area = map.build();
  rt::Ref<DefaultNPCIdle> job = jobAt(area, {1, 1});
  EXPECT_FALSE(job->findWater());
  // Water painted without an event is not seen: the answer is remembered.
  area->tiles::TileMap::setTile(5, 2, Area::FLAG_LAYER, Area::FLAG_WATER - 1);
  EXPECT_FALSE(job->findWater());
  // Any tile write of the area makes it search again.
  area->setTile(6, 0, 0, -1);
  rt::Ref<Node> found = job->findWater();
  ASSERT_TRUE(found);
  EXPECT_EQ(cellsOf(found).back(), (std::make_pair(4, 1)));
}

}  // namespace

namespace {

// The plain search over a `Heap`, from the reflected pieces: the goal node,
// `toSelf` as the order, a visited set, the depth bound of 500, and
// `insertNode` for right, left, down and up. The cost of the path it finds,
// or -1.
int heapSearch(DefaultNPCIdle& job, int gx, int gy, int nx, int ny) {
  rt::Ref<DefaultNPCIdle> self(&job);
  auto heap = rt::make<orvex::common::Heap>(rt::Dynamic(rt::fn(
      [self](const rt::Dynamic& a, const rt::Dynamic& b) { return self->toSelf(a.as<Node>(), b.as<Node>()); })));
  heap->insert(rt::Dynamic(rt::make<Node>(gx, gy)));
  std::set<std::pair<int, int>> visited;
  while (heap->array->length() > 0) {
    rt::Ref<Node> n = heap->remove().as<Node>();
    if (!visited.insert({n->x, n->y}).second) continue;
    if (n->depth > 500) return -1;
    if (n->x == nx && n->y == ny) return n->depth;
    job.insertNode(heap, n->x + 1, n->y, n);
    job.insertNode(heap, n->x - 1, n->y, n);
    job.insertNode(heap, n->x, n->y + 1, n);
    job.insertNode(heap, n->x, n->y - 1, n);
  }
  return -1;
}

// What one step onto (x, y) costs by `insertNode`, 0 when it is refused.
int stepCost(DefaultNPCIdle& job, int x, int y) {
  auto heap = rt::make<orvex::common::Heap>();
  job.insertNode(heap, x, y, rt::make<Node>(x, y));
  if (heap->array->length() == 0) return 0;
  return heap->remove().as<Node>()->depth;
}

// Random caves of stone, dirt, back walls, open cells and water, plain and
// looping: the search finds a path exactly when the heap search does, at
// the same cost, and the path it gives is one the heap search could take
// (each step a neighbour that `insertNode` accepts, at its cost).
TEST_F(NpcPathTest, FindsWhatTheHeapSearchFindsAtTheSameCost) {
  std::mt19937 rng(20261230);
  const char kinds[] = "SSS##+++++**w";
  int found = 0, missed = 0;
  for (int map = 0; map < 40; ++map) {
    const int width = 18, height = 10;
    const bool looping = map % 2 == 1;
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), 'S'));
    for (auto& r : rows)
      for (char& c : r) c = kinds[rng() % (sizeof kinds - 1)];
    AsciiArea a = pathMap(rows);
    if (looping) a.looping(width);
    if (map % 4 == 2) a.water(7);
    rt::Ref<Area> area = a.build();
    std::vector<std::pair<int, int>> floors;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '+') floors.emplace_back(x, y);
    if (floors.empty()) continue;
    const std::pair<int, int> at = floors[rng() % floors.size()];
    rt::Ref<DefaultNPCIdle> job = jobAt(area, at, map % 3 == 0 ? "" : "mine='20'");
    for (int g = 0; g < 12; ++g) {
      const int gx = static_cast<int>(rng() % width), gy = static_cast<int>(rng() % height);
      const int want = heapSearch(*job, gx, gy, at.first, at.second);
      job->lastPathfind = nullptr;
      const bool got = job->pathfind(gx, gy);
      const std::string where = "map " + std::to_string(map) + " goal " + std::to_string(gx) + ", " +
                                std::to_string(gy);
      ASSERT_EQ(got, want != -1) << where;
      if (!got) {
        ++missed;
        continue;
      }
      ++found;
      ASSERT_EQ(job->path->depth, want) << where;
      const auto cells = cellsOf(job->path);
      EXPECT_EQ(cells.front(), at) << where;
      EXPECT_EQ(cells.back(), std::make_pair(gx, gy)) << where;
      for (Node* p = job->path.get(); p->parent; p = p->parent.get()) {
        const Node& q = *p->parent;
        int dx = std::abs(p->x - q.x);
        if (looping && dx == width - 1) dx = 1;
        EXPECT_EQ(dx + std::abs(p->y - q.y), 1) << where;
        EXPECT_EQ(p->depth - q.depth, stepCost(*job, p->x, p->y)) << where << " at " << p->x << ", " << p->y;
      }
    }
    area->removeObject(npc);
  }
  // The caves hold both kinds of goal.
  EXPECT_GT(found, 20);
  EXPECT_GT(missed, 20);
}

}  // namespace

namespace {

// A front palette index that names no registered tile (a tile a mod took
// away) reads as no tile: the search walks the cell at the walked cost and
// never asks for a dig, whatever the NPC's power.
TEST_F(NpcPathTest, AFrontIndexOfNoRegisteredTileIsWalked) {
  rt::Ref<Area> area = corridor(4).build();
  const int32_t stone = area->addTileIndex(rt::String("stone"));
  area->tiles::TileMap::setTile(2, 1, 0, 200);
  area->tiles::TileMap::setTile(2, 1, 3, stone);
  ASSERT_FALSE(area->getTile(2, 1, 0));
  for (const char* attrs : {"", "mine='1000'"}) {
    rt::Ref<DefaultNPCIdle> job = jobAt(area, {0, 1}, attrs);
    ASSERT_TRUE(job->pathfind(4, 1)) << attrs;
    EXPECT_EQ(job->path->depth, 4) << attrs;
    EXPECT_EQ(stepCost(*job, 2, 1), 1) << attrs;
    area->removeObject(npc);
  }
}

}  // namespace

namespace {

// Whether (x, y) of the area is wet: its water bit, or open at or below the
// water level (no front and no back tile).
bool wetAt(Area& area, int x, int y) {
  const int w = area.getLoop();
  if (w > 0) x = ((x % w) + w) % w;
  if (((area.cellAt(x, y) >> 16) & Area::FLAG_WATER) != 0) return true;
  return y >= area.waterLevel && area.getTileId(x, y, 0) == -1 && area.getTileId(x, y, 3) == -1;
}

// The plain water search over a `Heap` by depth: the cost of the place it
// stops at, or -1.
int heapWaterSearch(DefaultNPCIdle& job, Area& area, int nx, int ny) {
  auto heap = rt::make<orvex::common::Heap>(Node::lessThanFunction());
  heap->insert(rt::Dynamic(rt::make<Node>(nx, ny)));
  std::set<std::pair<int, int>> visited;
  while (heap->array->length() > 0) {
    rt::Ref<Node> n = heap->remove().as<Node>();
    if (!visited.insert({n->x, n->y}).second) continue;
    if (n->depth > 150) return -1;
    if (wetAt(area, n->x + 1, n->y + 1) || wetAt(area, n->x - 1, n->y + 1)) return n->depth;
    job.insertNode(heap, n->x + 1, n->y, n);
    job.insertNode(heap, n->x - 1, n->y, n);
    if (n->y < 0) job.insertNode(heap, n->x, n->y + 1, n);
    job.insertNode(heap, n->x, n->y - 1, n);
  }
  return -1;
}

// Random caves with water, some above row 0, plain and looping: the water
// search finds a place exactly when the heap search does, at the same cost,
// by steps `insertNode` accepts.
TEST_F(NpcPathTest, FindsTheWaterTheHeapSearchFindsAtTheSameCost) {
  std::mt19937 rng(1230);
  const char kinds[] = "SSS##++++++**w";
  int found = 0, missed = 0;
  for (int map = 0; map < 60; ++map) {
    const int width = 16, height = 10, top = map % 3 == 0 ? -5 : 0;
    const bool looping = map % 2 == 1;
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), 'S'));
    for (auto& r : rows)
      for (char& c : r) c = kinds[rng() % (sizeof kinds - 1)];
    AsciiArea a = pathMap(rows).at(0, top);
    if (looping) a.looping(width);
    a.water(map % 4 == 2 ? top + 8 : 1000);
    rt::Ref<Area> area = a.build();
    std::vector<std::pair<int, int>> floors;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '+') floors.emplace_back(x, y + top);
    if (floors.empty()) continue;
    const std::pair<int, int> at = floors[rng() % floors.size()];
    rt::Ref<DefaultNPCIdle> job = jobAt(area, at, map % 3 == 1 ? "" : "mine='20'");
    const int want = heapWaterSearch(*job, *area, at.first, at.second);
    rt::Ref<Node> got = job->findWater();
    const std::string where = "map " + std::to_string(map);
    ASSERT_EQ(static_cast<bool>(got), want != -1) << where;
    if (!got) {
      ++missed;
      area->removeObject(npc);
      continue;
    }
    ++found;
    EXPECT_EQ(std::make_pair(got->x, got->y), at) << where;
    int cost = 0;
    const Node* last = got.get();
    for (const Node* p = got->parent.get(); p; last = p, p = p->parent.get()) {
      int dx = std::abs(p->x - last->x);
      if (looping && dx == width - 1) dx = 1;
      EXPECT_EQ(dx + std::abs(p->y - last->y), 1) << where;
      const int step = stepCost(*job, p->x, p->y);
      EXPECT_NE(step, 0) << where;
      cost += step;
    }
    EXPECT_EQ(cost, want) << where;
    EXPECT_TRUE(wetAt(*area, last->x + 1, last->y + 1) || wetAt(*area, last->x - 1, last->y + 1)) << where;
    area->removeObject(npc);
  }
  EXPECT_GT(found, 10);
  EXPECT_GT(missed, 3);
}

}  // namespace
