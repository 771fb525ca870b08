// The water flow step and the chunk scan on hand-built grids, stepped one
// flow step at a time.

#include <gtest/gtest.h>

#include <algorithm>

#include "mining/network/Client.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/WaterGrid.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::world::Area;
using water_grid::frontier;
using water_grid::paint;
using water_grid::show;
using Rows = std::vector<std::string>;
using Cells = std::vector<std::pair<int32_t, int32_t>>;

class AreaFloodTest : public areatest::AreaFixture {
 protected:
  rt::Ref<Area> make(int32_t loop = -1) {
    auto a = rt::make<Area>(rt::String(), loop);
    a->savable = false;
    return a;
  }
  // Steps `a` and returns the grid afterwards.
  static Rows step(Area& a, int32_t ox, int32_t oy, int32_t w, int32_t h) {
    a.flood();
    return show(a, ox, oy, w, h);
  }
};

// The grids straddle chunk edges at -16 in both directions.
constexpr int32_t OX = -18, OY = -17;

TEST_F(AreaFloodTest, WaterFallsOneRowPerStepAndTheCellItLeftDrainsNextStep) {
  auto a = make();
  paint(*a, OX, OY, {"#W#", "#.#", "#.#", "###"});
  a->addToOpen(OX + 1, OY);
  EXPECT_EQ(step(*a, OX, OY, 3, 4), (Rows{"#d#", "#W#", "#.#", "###"}));
  EXPECT_EQ(frontier(*a), (Cells{{OX + 1, OY}, {OX + 1, OY + 1}}));
  EXPECT_EQ(step(*a, OX, OY, 3, 4), (Rows{"#.#", "#d#", "#W#", "###"}));
  EXPECT_EQ(frontier(*a), (Cells{{OX + 1, OY + 1}, {OX + 1, OY + 2}}));
  // In a pit one cell wide the water stays, and the flow stops by itself.
  EXPECT_EQ(step(*a, OX, OY, 3, 4), (Rows{"#.#", "#.#", "#W#", "###"}));
  EXPECT_EQ(frontier(*a), (Cells{{OX + 1, OY + 2}}));
  EXPECT_EQ(step(*a, OX, OY, 3, 4), (Rows{"#.#", "#.#", "#W#", "###"}));
  EXPECT_FALSE(a->openTiles);
}

TEST_F(AreaFloodTest, ALoneCellWithoutPressureDoesNotSpreadAndDrains) {
  auto a = make();
  paint(*a, OX, OY, {"#...#", "#.W.#", "#####"});
  a->addToOpen(OX + 2, OY + 1);
  EXPECT_EQ(step(*a, OX, OY, 5, 3), (Rows{"#...#", "#.d.#", "#####"}));
  EXPECT_EQ(step(*a, OX, OY, 5, 3), (Rows{"#...#", "#...#", "#####"}));
  EXPECT_FALSE(a->openTiles);
}

TEST_F(AreaFloodTest, WaterUnderPressureSpreadsLeftThenRightInOneStep) {
  auto a = make();
  paint(*a, OX, OY, {"##W##", "#.W.#", "#####"});
  a->addToOpen(OX + 2, OY + 1);
  EXPECT_EQ(step(*a, OX, OY, 5, 3), (Rows{"##W##", "#WdW#", "#####"}));
  // The node itself, the true water above it, then the two new cells.
  EXPECT_EQ(frontier(*a), (Cells{{OX + 2, OY + 1}, {OX + 2, OY}, {OX + 1, OY + 1}, {OX + 3, OY + 1}}));
}

TEST_F(AreaFloodTest, WaterFallingIntoACellWithoutBackTileAboveTheLevelIsLost) {
  auto a = make();
  paint(*a, OX, OY, {"#W#", "# #", "###"});
  a->addToOpen(OX + 1, OY);
  EXPECT_EQ(step(*a, OX, OY, 3, 3), (Rows{"#d#", "# #", "###"}));
  EXPECT_EQ(step(*a, OX, OY, 3, 3), (Rows{"#.#", "# #", "###"}));
  EXPECT_FALSE(a->openTiles);
}

TEST_F(AreaFloodTest, OpenWaterFeedsACaveAndNeverDrains) {
  auto a = make();
  a->waterLevel = OY;
  paint(*a, OX, OY, {"# #", "#.#", "###"});
  a->addToOpen(OX + 1, OY);
  EXPECT_EQ(step(*a, OX, OY, 3, 3), (Rows{"#~#", "#W#", "###"}));
  EXPECT_EQ(a->cellAt(OX + 1, OY), 0);
}

TEST_F(AreaFloodTest, ACellListedTwiceSeesWhatItsFirstTurnLeft) {
  auto a = make();
  paint(*a, OX, OY, {"#W#", "#.#", "#.#", "###"});
  a->addToOpen(OX + 1, OY);
  a->addToOpen(OX + 1, OY, true);
  // First turn: the water falls. Second turn: the cell now drains, so it is
  // removed at once and its own new node goes with it.
  EXPECT_EQ(step(*a, OX, OY, 3, 4), (Rows{"#.#", "#W#", "#.#", "###"}));
  EXPECT_EQ(frontier(*a), (Cells{{OX + 1, OY + 1}}));
}

TEST_F(AreaFloodTest, NeighboursWrapAcrossTheSeamOfALoopingArea) {
  struct Case {
    Rows start, after;
    int32_t x;
  };
  for (const Case& c : {Case{{"W#######", "W######.", "########"}, {"W#######", "d######W", "########"}, 0},
                        Case{{"#######W", ".######W", "########"}, {"#######W", "W######d", "########"}, 7}}) {
    auto a = make(8);
    paint(*a, 0, -3, c.start);
    a->addToOpen(c.x, -2);
    EXPECT_EQ(step(*a, 0, -3, 8, 3), c.after) << "x " << c.x;
    // Both changed flag bytes reach their seam copies through the area's tile setter.
    auto flags = [&](int32_t x) { return (a->cellAt(x, -2) >> 16) & 0xFF; };
    EXPECT_EQ(flags(8), flags(0));
    EXPECT_EQ(flags(15), flags(7));
  }
}

TEST_F(AreaFloodTest, AJoinedGameDropsTheFrontierAndChangesNothing) {
  auto a = make();
  paint(*a, OX, OY, {"#W#", "#.#", "###"});
  a->addToOpen(OX + 1, OY);
  mining::network::Client::instance = rt::make<mining::network::Client>();
  EXPECT_EQ(step(*a, OX, OY, 3, 3), (Rows{"#W#", "#.#", "###"}));
  EXPECT_FALSE(a->openTiles);
  mining::network::Client::instance = nullptr;
}

TEST_F(AreaFloodTest, TheStepHoldsTheLocalActionFlagAndPutsBackItsValue) {
  for (bool before : {false, true}) {
    auto a = make();
    paint(*a, OX, OY, {"#W#", "#.#", "###"});
    a->addToOpen(OX + 1, OY);
    std::vector<bool> seen;
    a->addEventListener(rt::String("chunk_update"), rt::nativeFunction([&](rt::Args) -> rt::Dynamic {
                          seen.push_back(orvexfl::TouchAdapter::__is_action_key);
                          return {};
                        }));
    orvexfl::TouchAdapter::__is_action_key = before;
    a->flood();
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool v) { return v; }));
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, before);
    // Without a frontier a step does nothing at all, the flag included.
    seen.clear();
    a->openTiles = nullptr;
    orvexfl::TouchAdapter::__is_action_key = before;
    a->flood();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, before);
  }
  orvexfl::TouchAdapter::__is_action_key = false;
}

TEST_F(AreaFloodTest, MiningUnderALakeLetsItFallIntoTheTunnelAndSpread) {
  auto a = make();
  const Rows start{"#######", "##WWW##", "###X###", "#.....#", "#######"};
  Rows rows = start;
  rows[2][3] = '#';
  paint(*a, OX, OY, rows);
  // Digging the cell under the lake in a running area: the tile setter
  // queues the true water around the cleared cell.
  a->isInit = true;
  a->setTile(OX + 3, OY + 2, Area::BASE_LAYER, -1);
  EXPECT_EQ(frontier(*a), (Cells{{OX + 3, OY + 1}}));
  EXPECT_EQ(step(*a, OX, OY, 7, 5), (Rows{"#######", "##WdW##", "###W###", "#.....#", "#######"}));
  EXPECT_EQ(step(*a, OX, OY, 7, 5), (Rows{"#######", "##d.d##", "###d###", "#..W..#", "#######"}));
  // Water keeps coming as long as true water lies on the frontier, and the
  // whole body ends on the tunnel floor or drains away; it never grows.
  int32_t steps = 0;
  while (a->openTiles && steps < 100) {
    a->flood();
    ++steps;
  }
  EXPECT_LT(steps, 100);
  int32_t water = 0;
  for (int32_t y = OY; y < OY + 5; ++y)
    for (int32_t x = OX; x < OX + 7; ++x) water += a->isWater(x, y) ? 1 : 0;
  EXPECT_LE(water, 5);
  EXPECT_FALSE(a->isWater(OX + 3, OY + 2));
}

// ---- chunk scan -----------------------------------------------------------

TEST_F(AreaFloodTest, OldRecordsConvertTheFlagByteAndQueueNothing) {
  auto a = make();
  a->tiles::TileMap::setTile(-3, -3, -1, 0x01FF0002);
  a->tiles::TileMap::setTile(-2, -3, -1, 0x01000003);
  a->tiles::TileMap::setTile(-1, -3, -1, 0x01840004);
  a->updateChunks(41);
  EXPECT_EQ(a->cellAt(-3, -3), 0x01000002);
  EXPECT_EQ(a->cellAt(-2, -3), 0x01010003);
  EXPECT_EQ(a->cellAt(-1, -3), 0x01010004);
  EXPECT_EQ(a->cellAt(-5, -5), 0x00010000);  // an untouched cell of the chunk: flag byte 0 becomes lit
  EXPECT_FALSE(a->openTiles);
}

TEST_F(AreaFloodTest, TheScanMakesWaterTrueAndQueuesTheEdgesOfALake) {
  auto a = make();
  const int32_t ox = -14, oy = -14;  // one chunk
  paint(*a, ox, oy, {"#ddd#", "#ddd#", "#####"});
  a->updateChunks(81);
  EXPECT_EQ(show(*a, ox, oy, 5, 3), (Rows{"#WWW#", "#WWW#", "#####"}));
  EXPECT_EQ(frontier(*a), (Cells{{ox + 1, oy}, {ox + 3, oy}, {ox + 1, oy + 1}, {ox + 2, oy + 1}, {ox + 3, oy + 1}}));
}

TEST_F(AreaFloodTest, TheScanQueuesOpenWaterBesideAnEmptyBackWalledCellOnce) {
  auto a = make();
  const int32_t ox = -14, oy = -14;
  a->waterLevel = oy;
  paint(*a, ox, oy - 1, {"#####", "#. .#", "#####"});
  a->updateChunks(81);
  EXPECT_EQ(frontier(*a), (Cells{{ox + 2, oy}}));
}

TEST_F(AreaFloodTest, TheScanReadsNeighboursAcrossChunkEdgesWithoutTheLoopFold) {
  // x = -16 is the first column of its chunk; its left neighbour lies in the next chunk.
  auto a = make();
  paint(*a, -18, -5, {"#ddd#", "#ddd#", "#####"});
  a->updateChunks(81);
  Cells got = frontier(*a);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (Cells{{-17, -5}, {-17, -4}, {-16, -4}, {-15, -5}, {-15, -4}}));

  // In a looping area the cell at x = 0 is compared with x = -1, not with L - 1.
  auto loop = make(8);
  paint(*loop, 0, -3, {"dd.....d", "dddddddd", "########"});
  loop->updateChunks(81);
  EXPECT_TRUE(loop->hasOpenTile(0, -3));
  EXPECT_TRUE(loop->hasOpenTile(7, -3));
}

TEST_F(AreaFloodTest, TheScanWalksACopyOfTheChunkMap) {
  auto a = make();
  paint(*a, -18, -5, {"#ddd#", "#ddd#", "#####"});
  // A listener that adds chunks while the scan writes: the scan still sees
  // exactly the chunks that were there when it started.
  int32_t added = 0;
  a->addEventListener(rt::String("chunk_update"), rt::nativeFunction([&](rt::Args) -> rt::Dynamic {
                        a->floor->getChunk(100 + added, 100);
                        ++added;
                        return {};
                      }));
  a->updateChunks(81);
  EXPECT_EQ(show(*a, -18, -5, 5, 3), (Rows{"#WWW#", "#WWW#", "#####"}));
  EXPECT_GE(added, 6);
  EXPECT_EQ(a->floor->chunks->size(), 2 + added);
}

}  // namespace
