// Mazes carved into areas: walls and floors around existing content, the
// growth and connection rules, tiles per cell, tile-name expressions and the
// limits; the steps on small masks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mining/world/Maze.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "support/PlayStrikes.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::world::Area;
using mining::world::Maze;
using orvex::common::Bitmask2D;
using orvex::common::Node;

class MazeTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    defineArea(R"(<area id="maze"/>)");
    area = makeArea("maze");
  }

  rt::Ref<Area> area;
  int draws = 0;
  uint32_t seed = 12345;

  // A scripted random source: a fixed linear congruential sequence, counted.
  rt::Dynamic random() {
    return rt::Dynamic(rt::fn([this]() {
      ++draws;
      seed = seed * 1664525u + 1013904223u;
      return rt::Dynamic(static_cast<double>(seed >> 8) / 16777216.0);
    }));
  }
  static rt::Ref<platform::geom::Rectangle> rect(double x, double y, double w, double h) {
    return rt::make<platform::geom::Rectangle>(x, y, w, h);
  }
  std::string at(int32_t x, int32_t y, int32_t layer) const {
    rt::Ref<tiles::Tile> t = area->getTile(x, y, layer);
    return t ? t->id.std() : "";
  }
  // The open cells of a w x h grid at (x0, y0), one tile per cell, read back
  // from the tiles: floor on the back layer (or content).
  std::set<std::pair<int, int>> open(int x0, int y0, int w, int h) const {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (at(x0 + x, y0 + y, Area::BASE_LAYER) != "stone") out.emplace(x, y);
    return out;
  }
  // Whether the cells are 4-connected, and how many neighbouring pairs they have.
  static std::pair<bool, int> shape(const std::set<std::pair<int, int>>& cells) {
    int pairs = 0;
    for (const auto& [x, y] : cells) pairs += cells.count({x + 1, y}) + cells.count({x, y + 1});
    std::set<std::pair<int, int>> seen;
    std::vector<std::pair<int, int>> stack{*cells.begin()};
    while (!stack.empty()) {
      auto c = stack.back();
      stack.pop_back();
      if (!cells.count(c) || !seen.insert(c).second) continue;
      for (auto d : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) stack.push_back({c.first + d.first, c.second + d.second});
    }
    return {seen.size() == cells.size(), pairs};
  }
};

TEST_F(MazeTest, ARectangleWithoutContentIsAllWall) {
  Maze::generate(area, rt::String("grass"), rt::String("stone"), rect(-4.4, -3.5, 3, 2), random());
  for (int y = -3; y <= -2; ++y)
    for (int x = -4; x <= -2; ++x) {
      EXPECT_EQ(at(x, y, Area::BASE_LAYER), "stone") << x << "," << y;
      EXPECT_EQ(at(x, y, Area::BACK_LAYER), "");
    }
  EXPECT_EQ(at(-5, -3, Area::BASE_LAYER), "");
  EXPECT_EQ(at(-4, -1, Area::BASE_LAYER), "");
  EXPECT_EQ(draws, 0);
}

TEST_F(MazeTest, OneRoomGrowsATreeInsideAClosedBorder) {
  const int x0 = -20, y0 = -10, w = 11, h = 9;
  area->setTile(x0 + 5, y0 + 4, Area::BASE_LAYER, area->addTileIndex(rt::String("dirt")));
  Maze::generate(area, rt::String("grass"), rt::String("stone"), rect(x0, y0, w, h), random());
  EXPECT_EQ(at(x0 + 5, y0 + 4, Area::BASE_LAYER), "dirt");
  EXPECT_EQ(at(x0 + 5, y0 + 4, Area::BACK_LAYER), "");
  auto cells = open(x0, y0, w, h);
  ASSERT_GT(cells.size(), 5u);
  for (const auto& [x, y] : cells) {
    EXPECT_TRUE(x > 0 && y > 0 && x < w - 1 && y < h - 1) << x << "," << y;
    if (x == 5 && y == 4) continue;
    EXPECT_EQ(at(x0 + x, y0 + y, Area::BACK_LAYER), "grass");
    EXPECT_EQ(at(x0 + x, y0 + y, Area::BASE_LAYER), "");
  }
  // A tree: connected, one pair of neighbours fewer than cells.
  auto [connected, pairs] = shape(cells);
  EXPECT_TRUE(connected);
  EXPECT_EQ(pairs, static_cast<int>(cells.size()) - 1);
}

TEST_F(MazeTest, RoomsTouchingOnlyDiagonallyAreJoined) {
  const int x0 = -9, y0 = -9, w = 9, h = 9;
  for (auto [x, y] : {std::pair{3, 3}, {4, 4}})
    area->setTile(x0 + x, y0 + y, Area::BACK_LAYER, area->addTileIndex(rt::String("dirt")));
  Maze::generate(area, rt::String("grass"), rt::String("stone"), rect(x0, y0, w, h), random(), 1, nullptr, true);
  auto cells = open(x0, y0, w, h);
  // With floorWall the floor is on the front layer; everything open is joined.
  std::set<std::pair<int, int>> floors;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (at(x0 + x, y0 + y, Area::BASE_LAYER) == "grass") floors.emplace(x, y);
  EXPECT_EQ(floors.size() + 2, cells.size());
  EXPECT_TRUE(shape(cells).first);
}

TEST_F(MazeTest, CellsOfSeveralTilesKeepTheirContent) {
  area->setTile(-3, -3, Area::BASE_LAYER, area->addTileIndex(rt::String("dirt")));
  // A tile named "empty" counts as no tile.
  tiles::Tile::setTile(rt::String("empty"), rt::String(""), areatest::xml("<tile id='empty'/>"));
  area->setTile(-4, -4, Area::BASE_LAYER, area->addTileIndex(rt::String("empty")));
  // 2 x 2 cells of 2 x 2 tiles at (-4, -4): cell (0, 0) holds content.
  Maze::generate(area, rt::String("grass"), rt::String("stone"), rect(-4, -4, 2, 2), random(), 2);
  EXPECT_EQ(at(-3, -3, Area::BASE_LAYER), "dirt");
  for (auto [x, y] : {std::pair{-4, -4}, {-3, -4}, {-4, -3}}) EXPECT_EQ(at(x, y, Area::BACK_LAYER), "grass");
  for (auto [x, y] : {std::pair{-2, -4}, {-1, -1}, {-4, -2}}) EXPECT_EQ(at(x, y, Area::BASE_LAYER), "stone");
}

TEST_F(MazeTest, NamesMayBeExpressions) {
  auto vars = orvexfl::events::EventHandler::createVariables();
  vars->set(rt::String("w"), rt::Dynamic(rt::String("stone")));
  vars->set(rt::String("n"), rt::Dynamic(0));
  area->setTile(-2, -2, Area::BASE_LAYER, area->addTileIndex(rt::String("dirt")));
  // Each tile evaluates its own name; a text that is no expression is the name.
  Maze::generate(area, rt::String("n = n + 1; n == 1 ? 'grass' : 'bedrock'"), rt::String("w"), rect(-3, -3, 3, 3),
                 random(), 1, vars);
  EXPECT_EQ(vars->get(rt::String("n")).toInt(), 0);  // the floor is never needed: one cell of content, no growth
  EXPECT_EQ(at(-3, -3, Area::BASE_LAYER), "stone");
  defineArea(R"(<area id="maze2"/>)");
  area = makeArea("maze2");
  area->setTile(2, 2, Area::BASE_LAYER, area->addTileIndex(rt::String("dirt")));
  Maze::generate(area, rt::String("dirt("), rt::String("null"), rect(0, 0, 5, 5), random(), 1, vars);
  // A wall name of null writes no wall; the unparsable floor is taken as written.
  EXPECT_EQ(at(0, 0, Area::BASE_LAYER), "");
  EXPECT_TRUE(logged("No Tile found: dirt("));
}

// In play a name expression that never ends is stopped at the in-play
// figure (its tile stays unwritten) and reported once under its text;
// stopped three times in a row it is switched off and not run again.
TEST_F(MazeTest, InPlayANameThatNeverEndsIsStoppedReportedOnceAndSwitchedOff) {
  auto vars = orvexfl::events::EventHandler::createVariables();
  play_strikes::addTick(vars);
  play_strikes::expectStoppedAndSwitchedOff(
      "(no folder), script '" + play_strikes::kScript + "'", [&](const std::string& script) {
        // One cell without content: all wall, one name asked.
        Maze::generate(area, rt::String("grass"), rt::String(script), rect(0, 0, 1, 1), random(), 1, vars);
        EXPECT_EQ(at(0, 0, Area::BASE_LAYER), "");
      });
}

TEST_F(MazeTest, DegenerateGridsWriteNothing) {
  struct Case {
    double w, h;
    int32_t perCell;
  } cases[] = {{0, 3, 1}, {3, -1, 1}, {4, 4, 0}, {4, 4, -2}, {5000, 5000, 1}, {10, 10, 5000}};
  for (const Case& c : cases) {
    area->setTile(1, 1, Area::BASE_LAYER, area->addTileIndex(rt::String("dirt")));
    Maze::generate(area, rt::String("grass"), rt::String("stone"), rect(0, 0, c.w, c.h), random(), c.perCell);
    EXPECT_EQ(at(0, 0, Area::BASE_LAYER), "") << c.w << "x" << c.h << "/" << c.perCell;
    EXPECT_EQ(at(1, 0, Area::BACK_LAYER), "");
  }
  EXPECT_EQ(draws, 0);
  EXPECT_TRUE(logged("Maze too large: 5000 x 5000"));
  EXPECT_TRUE(logged("Maze too large: 10 x 10"));
}

TEST_F(MazeTest, WallsOpenOnlyBesideOneFloorWithClosedFarDiagonals) {
  // Open cells of a 5 x 5 mask, and the walls asked about.
  struct Case {
    std::vector<std::pair<int, int>> open;
    int x, y;
    bool removable;
  } cases[] = {
      {{{2, 2}}, 2, 1, true},
      {{{2, 2}, {2, 0}}, 2, 1, false},  // two floor neighbours
      {{{2, 2}, {1, 0}}, 2, 1, false},  // far diagonal open
      {{{2, 2}, {1, 2}}, 2, 1, true},   // near diagonal open
      {{{1, 0}}, 0, 0, true},           // diagonals outside count as walls
      {{}, 2, 2, false},
  };
  for (const Case& c : cases) {
    auto mask = rt::make<Bitmask2D>(5, 5);
    for (auto [x, y] : c.open) mask->set(x, y);
    EXPECT_EQ(Maze::canRemoveWall(mask, c.x, c.y), c.removable) << c.x << "," << c.y;
  }
  // Opening a cell offers its openable walls, never the outer ring from inside.
  auto mask = rt::make<Bitmask2D>(4, 4);
  auto frontier = rt::make<Maze::Frontier>();
  Maze::setFloor(mask, 1, 1, frontier);
  ASSERT_EQ(frontier->length(), 2);
  EXPECT_EQ(frontier->get(0)->x, 2);
  EXPECT_EQ(frontier->get(1)->y, 2);
  Maze::setFloor(mask, 1, 1, frontier);
  EXPECT_EQ(frontier->length(), 2);
}

TEST_F(MazeTest, PathsCrossTheFewestWalls) {
  auto mask = rt::make<Bitmask2D>(7, 5);
  for (auto [x, y] : {std::pair{1, 1}, {1, 2}, {1, 3}, {2, 3}, {3, 3}}) mask->set(x, y);
  Maze::pathfind(mask, rt::make<Node>(1, 1), rt::make<Node>(5, 3));
  int openCount = 0;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) openCount += mask->get(x, y);
  EXPECT_EQ(openCount, 7);
  EXPECT_TRUE(mask->get(4, 3) && mask->get(5, 3));
  // A corner is never reached from inside: nothing opens.
  Maze::pathfind(mask, rt::make<Node>(1, 1), rt::make<Node>(0, 0));
  EXPECT_FALSE(mask->get(0, 0));
  EXPECT_FALSE(mask->get(0, 1));
  // A cell outside the grid is no start.
  Maze::pathfind(mask, rt::make<Node>(-3, 1), rt::make<Node>(5, 1));
  EXPECT_FALSE(mask->get(5, 1));
  // The order: b first when it costs less than a (distance plus depth).
  auto target = rt::make<Node>(0, 0);
  EXPECT_TRUE(Maze::toNodeDesc(target, rt::make<Node>(3, 0), rt::make<Node>(1, 1)));
  EXPECT_FALSE(Maze::toNodeDesc(target, rt::make<Node>(1, 1), rt::make<Node>(0, 0, nullptr, 2)));
}

}  // namespace
