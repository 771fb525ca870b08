// Water cells, water queries, the open-tile frontier, fills and fishable
// water of an area, on hand-built grids.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "mining/effects/Fishing.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/WaterGrid.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

namespace {

using mining::world::Area;
using water_grid::frontier;
using water_grid::paint;
using water_grid::show;
using Rows = std::vector<std::string>;
using Cells = std::vector<std::pair<int32_t, int32_t>>;

class AreaWaterTest : public areatest::AreaFixture {
 protected:
  rt::Ref<Area> make(int32_t loop = -1, const char* id = nullptr) {
    return rt::make<Area>(id ? rt::String(id) : rt::String(), loop);
  }
  // Counts the "set_tile" events of `a` from now on.
  static std::shared_ptr<int> countUpdates(Area& a) {
    auto n = std::make_shared<int>(0);
    a.addEventListener(rt::String("set_tile"), rt::nativeFunction([n](rt::Args) -> rt::Dynamic {
                         ++*n;
                         return {};
                       }));
    return n;
  }
};

constexpr int32_t OX = -17, OY = -17;

TEST_F(AreaWaterTest, QueriesCombineStoredFlagsWithOpenWater) {
  auto a = make();
  a->waterLevel = -2;
  // Row -3 lies above the level, rows -2 and -1 at or below it.
  paint(*a, OX, -3, {"W.d #B", " .d #B", "  F   "});
  struct Case {
    int32_t dx, y;
    bool water, trueWater, open, block;
    int32_t depth;
  };
  const Case cases[] = {
      {0, -3, true, true, false, false, -1},      // stored true water above the level: negative depth
      {1, -3, false, false, false, false, 0},     // a dry back-walled cell
      {2, -3, true, false, false, false, -1},     // draining water
      {3, -3, false, false, false, false, 0},     // no tiles above the level
      {3, -2, true, true, true, false, 0},        // open water in the level row
      {1, -2, false, false, false, false, 0},     // a back tile alone is not open water
      {2, -1, false, false, false, false, 0},     // a front tile alone is not open water
      {3, -1, true, true, true, false, 1},        // open water one row below the level
      {5, -3, false, false, false, true, 0},      // a water block
      {40, 0, true, true, true, false, 2},        // a missing chunk below the level is open water
      {40, -3, false, false, false, false, 0},    // ... and above it nothing
  };
  for (const Case& c : cases) {
    const int32_t x = OX + c.dx;
    SCOPED_TRACE("cell " + std::to_string(x) + "," + std::to_string(c.y));
    EXPECT_EQ(a->isWater(x, c.y), c.water);
    EXPECT_EQ(a->isTrueWater(x, c.y), c.trueWater);
    EXPECT_EQ(a->isOpenWater(x, c.y), c.open);
    EXPECT_EQ(a->isWaterBlock(x, c.y), c.block);
    EXPECT_EQ(a->getWaterDepth(x, c.y), c.depth);
  }
  // Walls for water are front tiles and water blocks; back tiles are not.
  EXPECT_TRUE(a->isSurrounded(OX + 4, OX + 5, -3));
  EXPECT_FALSE(a->isSurrounded(OX + 4, OX + 1, -3));
  EXPECT_FALSE(a->isSurrounded(OX + 1, OX + 4, -3));
  EXPECT_EQ(a->floor->chunks->size(), 2);  // reading made no chunk

  // Without a water level only flags make water, and depths wrap as 32-bit numbers.
  auto dry = make();
  paint(*dry, 3, 5, {"W"});
  EXPECT_EQ(dry->getWaterDepth(3, 5), 5 - 2147483647);
  paint(*dry, 3, -5, {"W"});
  EXPECT_EQ(dry->getWaterDepth(3, -5), static_cast<int32_t>(static_cast<uint32_t>(-5) - 2147483647u));
}

TEST_F(AreaWaterTest, WaterOperationsMoveBetweenStatesAndQueueTheirNeighbours) {
  using Op = void (Area::*)(int32_t, int32_t);
  struct Case {
    const char* name;
    Op op;
    char from, to;
    bool queuesSelf, queuesUp;  // in the order the operation queues
    bool selfFirst;
    int updates;  // "set_tile" events: one per changed byte, none for an unchanged one
  };
  const Case cases[] = {
      {"setWater dry", &Area::setWater, '.', 'W', true, true, false, 1},
      {"setWater no back tile", &Area::setWater, ' ', ' ', false, false, false, 0},
      {"setWater true water", &Area::setWater, 'W', 'W', false, false, false, 0},
      {"setWater draining", &Area::setWater, 'd', 'W', true, true, false, 1},
      {"removeWater dry", &Area::removeWater, '.', '.', false, false, false, 0},
      {"removeWater true water", &Area::removeWater, 'W', '.', false, true, false, 1},
      {"removeWater draining", &Area::removeWater, 'd', '.', false, true, false, 1},
      {"removeWaterLater true water", &Area::removeWaterLater, 'W', 'd', true, true, true, 1},
      {"removeWaterLater draining", &Area::removeWaterLater, 'd', 'd', false, false, false, 0},
      {"removeWaterTile dry", &Area::removeWaterTile, '.', '.', false, true, false, 0},
      {"setWaterBlock true water", &Area::setWaterBlock, 'W', 'B', false, true, false, 2},
      {"setWaterBlock dry", &Area::setWaterBlock, '.', 'B', false, false, false, 1},
      {"removeWaterBlock block", &Area::removeWaterBlock, 'B', '.', false, true, false, 1},
      {"removeWaterBlock dry", &Area::removeWaterBlock, '.', '.', false, true, false, 0},
  };
  // The other flags of the cell survive every operation.
  const int32_t others = Area::FLAG_LIT | Area::FLAG_INVIS_BLOCK | Area::FLAG_BLOCK_NPC | Area::FLAG_BLOCK_VEHICLE |
                         Area::FLAG_BLOCK_PLAYER;
  const int32_t ox = -21, oy = -21;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = make();
    paint(*a, ox, oy, {"#W#", "#.#", "###"});
    paint(*a, ox + 1, oy + 1, {std::string(1, c.from)}, others);
    auto updates = countUpdates(*a);
    (a.get()->*c.op)(ox + 1, oy + 1);
    EXPECT_EQ(show(*a, ox + 1, oy + 1, 1, 1, others), (Rows{std::string(1, c.to)}));
    EXPECT_EQ((a->cellAt(ox + 1, oy + 1) >> 16) & others, others);
    Cells want;
    const std::pair<int32_t, int32_t> self{ox + 1, oy + 1}, up{ox + 1, oy};
    if (c.selfFirst && c.queuesSelf) want.push_back(self);
    if (c.queuesUp) want.push_back(up);
    if (!c.selfFirst && c.queuesSelf) want.push_back(self);
    EXPECT_EQ(frontier(*a), want);
    EXPECT_EQ(*updates, c.updates);
  }
}

TEST_F(AreaWaterTest, WaterNextToABlockAndInMissingChunks) {
  auto a = make();
  paint(*a, OX, OY, {"B"});
  a->setWater(OX, OY);  // the block flag does not keep setWater out
  EXPECT_EQ((a->cellAt(OX, OY) >> 16) & 0xFF, Area::FLAG_WATER_BLOCK | Area::FLAG_WATER | Area::FLAG_TRUE_WATER);
  // Missing chunks: the water operations neither write nor create; the block ones do.
  a->setWater(100, 100);
  a->removeWater(100, 100);
  a->removeWaterLater(100, 100);
  EXPECT_FALSE(a->floor->hasChunk(6, 6));
  a->setWaterBlock(100, 100);
  EXPECT_TRUE(a->isWaterBlock(100, 100));
}

TEST_F(AreaWaterTest, RemoveWaterDropsOnlyTheFirstNodeOfItsCell) {
  auto a = make();
  paint(*a, OX, OY, {"W", "W"});
  a->addToOpen(OX, OY + 1);
  a->addToOpen(OX, OY);
  a->addToOpen(OX, OY, true);
  a->removeWater(OX, OY);
  // The cell's first node goes; its duplicate stays and the water below is already listed.
  EXPECT_EQ(frontier(*a), (Cells{{OX, OY + 1}, {OX, OY}}));
}

TEST_F(AreaWaterTest, TheFrontierKeepsOneNodePerCellUnlessForced) {
  auto a = make();
  EXPECT_FALSE(a->hasOpenTile(OX, OY));
  a->addToOpen(OX, OY);
  a->addToOpen(OX, OY);
  a->addToOpen(OX - 40, OY - 40);
  EXPECT_EQ(frontier(*a), (Cells{{OX, OY}, {OX - 40, OY - 40}}));
  a->addToOpen(OX, OY, true);
  EXPECT_EQ(frontier(*a), (Cells{{OX, OY}, {OX - 40, OY - 40}, {OX, OY}}));
  EXPECT_TRUE(a->hasOpenTile(OX - 40, OY - 40));
  EXPECT_FALSE(a->hasOpenTile(OX - 40, OY));

  // The field is writable by name: the duplicate test follows whatever array it holds.
  auto list = rt::make<rt::Array<rt::Ref<orvex::common::Node>>>();
  list->push(rt::make<orvex::common::Node>(7, -7));
  rt::Reflect::setField(rt::Dynamic(a), rt::Atom("openTiles"), rt::Dynamic(list));
  EXPECT_FALSE(a->hasOpenTile(OX, OY));
  EXPECT_TRUE(a->hasOpenTile(7, -7));
  list->items()[0]->x = 8;
  list->push(rt::make<orvex::common::Node>(9, -9));
  EXPECT_TRUE(a->hasOpenTile(8, -7));
  a->addToOpen(9, -9);
  EXPECT_EQ(frontier(*a), (Cells{{8, -7}, {9, -9}}));
}

TEST_F(AreaWaterTest, TheLoopWidthBoundsTheFrontierOnlyWhenPositive) {
  struct Case {
    int32_t loop;
    bool admitsOutside;
    int32_t leftOfZero;
  };
  for (const Case& c : {Case{100, false, 99}, Case{0, true, -1}, Case{-1, true, -1}}) {
    SCOPED_TRACE("loop " + std::to_string(c.loop));
    auto a = make(c.loop);
    a->addToOpen(-1, -3);
    a->addToOpen(100, -3);
    EXPECT_EQ(a->hasOpenTile(-1, -3), c.admitsOutside);
    EXPECT_EQ(a->hasOpenTile(100, -3), c.admitsOutside);
    a->openTiles = nullptr;
    paint(*a, 99, -3, {"W"});
    paint(*a, -1, -3, {"W"});
    a->addAdjacentOpen(0, -3);
    EXPECT_EQ(frontier(*a), (Cells{{c.leftOfZero, -3}}));
  }
}

TEST_F(AreaWaterTest, AdjacentAdmissionTakesTrueWaterUpLeftRightDown) {
  auto a = make();
  a->waterLevel = OY + 1;
  paint(*a, OX - 1, OY - 1, {"#W#", "WdW", "#  "});
  // Below the centre lies open water; draining water is no neighbour to admit.
  a->addAdjacentOpen(OX, OY);
  EXPECT_EQ(frontier(*a), (Cells{{OX, OY - 1}, {OX - 1, OY}, {OX + 1, OY}, {OX, OY + 1}}));
  a->openTiles = nullptr;
  a->addAdjacentOpen(OX, OY - 1);
  EXPECT_EQ(frontier(*a), (Cells{}));
}

TEST_F(AreaWaterTest, FloodFillFillsConnectedEmptyCellsUpToItsDepth) {
  auto a = make();
  paint(*a, OX, OY, {"#######", "#     #", "#  #  #", "#######"});
  a->floodFill(OX + 1, OY + 1, Area::BACK_LAYER, 0, 0);
  // Depth 0 fills the seed and its empty neighbours and expands no further.
  EXPECT_EQ(show(*a, OX, OY, 7, 4), (Rows{"#######", "#..   #", "#. #  #", "#######"}));
  // Filled cells bound the next fill like walls: the pocket they close off stays empty.
  a->floodFill(OX + 5, OY + 1, Area::BACK_LAYER, 0);
  EXPECT_EQ(show(*a, OX, OY, 7, 4), (Rows{"#######", "#.....#", "#. #..#", "#######"}));
  // From a cell with a tile nothing is filled.
  auto updates = countUpdates(*a);
  a->floodFill(OX + 1, OY + 1, Area::BACK_LAYER, 0);
  EXPECT_EQ(*updates, 0);
  // A fill of the flag layer leaves cells empty: they are filled again but expanded once.
  auto b = make();
  b->floodFill(-3, -3, Area::FLAG_LAYER, Area::FLAG_LIT - 1, 2);
  int32_t lit = 0;
  for (int32_t y = -8; y <= 2; ++y)
    for (int32_t x = -8; x <= 2; ++x) lit += b->cellAt(x, y) == (Area::FLAG_LIT << 16) ? 1 : 0;
  EXPECT_EQ(lit, 25);  // cells within 3 steps of the seed
}

TEST_F(AreaWaterTest, InsertNodeMarksQueuesAndLightsOnlyCellsWithTiles) {
  auto a = make();
  paint(*a, OX, OY, {"# "});
  auto queue = rt::make<orvex::common::Dequeue>();
  auto visited = rt::make<rt::IntMap<bool>>();
  auto root = rt::make<orvex::common::Node>(0, 0, nullptr, 4);
  a->insertNode(queue, OX, OY, root, visited);
  a->insertNode(queue, OX + 1, OY, nullptr, visited);
  a->insertNode(queue, OX, OY, nullptr, visited);
  EXPECT_TRUE(a->isLit(OX, OY));
  EXPECT_FALSE(a->isLit(OX + 1, OY));
  ASSERT_EQ(queue->length(), 2);
  auto* first = orvex::common::Node::nodeOf(queue->at(0));
  EXPECT_EQ(first->depth, 5);
  EXPECT_EQ(first->parent, root);
  EXPECT_TRUE(visited->get(Area::walkKey(OX + 1, OY)));
  EXPECT_EQ(Area::walkKey(OX, OY), OX + 32768 * OY + 0x20004000);

  // By name, with a script's own list and map.
  auto list = rt::make<rt::Array<rt::Dynamic>>();
  auto seen = rt::make<rt::IntMap<rt::Dynamic>>();
  const rt::Dynamic self(a);
  rt::Reflect::callField(self, rt::Atom("insertFill"), {rt::Dynamic(list), OX + 1, OY, Area::BACK_LAYER, 0, 3});
  rt::Reflect::callField(self, rt::Atom("insertFill"), {rt::Dynamic(list), OX, OY, Area::BACK_LAYER, 0, 3});
  ASSERT_EQ(list->length(), 1);
  EXPECT_EQ(orvex::common::Node::nodeOf(list->get(0))->depth, 3);
  EXPECT_EQ(a->cellAt(OX + 1, OY) >> 24, 1);
  rt::Reflect::callField(self, rt::Atom("insertNode"),
                         {rt::Dynamic(queue), OX + 1, OY, rt::Dynamic(), rt::Dynamic(seen)});
  EXPECT_TRUE(a->isLit(OX + 1, OY));
  EXPECT_EQ(queue->length(), 3);
}

TEST_F(AreaWaterTest, FishingNeedsAFreeTileAboveWaterAndAnAreaThatAllowsIt) {
  defineArea("<area id='lake'><fishing fish='carp'/></area>");
  defineArea("<area id='pond'/>");
  struct Case {
    const char* id;
    const char* rows[2];
    bool defaultSet;
    int32_t result;
  };
  const Case cases[] = {
      {"lake", {" ", " "}, false, 1},   // free above open water
      {"lake", {" ", "#"}, false, 0},   // dry ground below
      {"lake", {"#", " "}, false, -1},  // a front tile where the line would be cast
      {"lake", {"W", "W"}, false, 1},   // the tile itself may hold water
      {"pond", {" ", " "}, false, 0},   // no fishing in this area
      {"pond", {" ", " "}, true, 1},    // ... until a default fishing definition is set
      {"gone", {" ", "d"}, true, 1},    // a missing definition falls back to the default
      {"gone", {" ", "d"}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " '" + c.rows[0] + c.rows[1] + "'");
    // "gone" stands for an area whose definition went away after it was made.
    const bool gone = std::string(c.id) == "gone";
    auto a = make(-1, gone ? "pond" : c.id);
    if (gone) a->id = rt::String("gone");
    a->waterLevel = OY + 1;
    paint(*a, OX, OY, {c.rows[0], c.rows[1]});
    mining::effects::Fishing::setDefault(c.defaultSet ? rt::Dynamic(rt::String("<fishing/>")) : rt::Dynamic());
    EXPECT_EQ(a->isFishable(OX, OY), c.result);
  }
  EXPECT_EQ(loggedCount("No Area found: gone"), 2u);
  // A free cell of a missing chunk above the level is free, with no water below.
  EXPECT_EQ(make(-1, "lake")->isFishable(400, -400), 0);
}

}  // namespace
