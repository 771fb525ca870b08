// The tile fill, the ore and underground scatterers and the mining passages
// of area generation, on the real Area with the generation order of a run.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/CompoundShape.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Function.hpp"
#include "runtime/Math.hpp"

namespace {

using mining::world::Area;
using mining::world::Generate;
using mining::world::GenerateEventHandler;
using Cell = std::pair<int32_t, int32_t>;

class GenerateFillTest : public areatest::AreaFixture {
 protected:
  void TearDown() override {
    Generate::randomSource = nullptr;
    AreaFixture::TearDown();
  }

  // Runs the definition into a fresh area (offset 0) and keeps its handler.
  void run(const std::string& definition) {
    rt::Ref<orvexfl::IXml> def = defineArea(definition);
    area = rt::make<Area>(def->get(rt::String("id")));
    h = Generate::_load(area, rt::Dynamic(), def, vars, rt::Dynamic(0), rt::Dynamic(0), nullptr);
  }
  std::string at(int32_t x, int32_t y, int32_t layer = Area::BASE_LAYER) const {
    rt::Ref<tiles::Tile> t = area->getTile(x, y, layer);
    return t ? t->id.std() : "";
  }
  Cell cellOf(int32_t pos) const {
    int32_t x = 0, y = 0;
    EXPECT_TRUE(h->array->nodeAt(pos, x, y)) << pos;
    return {x, y};
  }
  // The cells of the area's cells in [x0, x1) x [y0, y1) whose layer holds id.
  std::set<Cell> holding(const std::string& id, int32_t layer = Area::BASE_LAYER, int32_t x0 = -10, int32_t x1 = 10,
                         int32_t y0 = -10, int32_t y1 = 10) const {
    std::set<Cell> out;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x)
        if (at(x, y, layer) == id) out.insert({x, y});
    return out;
  }
  void put(int32_t x, int32_t y, const char* id, int32_t layer = Area::BASE_LAYER) {
    area->setTile(x, y, layer, area->addTileIndex(rt::String(id)));
  }

  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  rt::Ref<Area> area;
  rt::Ref<GenerateEventHandler> h;
};

// A 5 x 2 shape at negative coordinates: an order of 10 cells.
const char* kTen = R"(<area id="t" x="-3" y="-2" width="5" height="2">)";

TEST_F(GenerateFillTest, TheOrderSliceFillsFlooredClampedPositions) {
  struct Case {
    const char* attrs;
    std::vector<int32_t> positions;  // order positions filled (all of them in this order)
  };
  const Case cases[] = {
      {R"(start="0")", {}},                        // no end: empty
      {R"(start="0.25" end="0.55")", {2, 3, 4}},  // floored
      {R"(start="0" end="1")", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {R"(start="nope" end="0.2")", {0, 1}},       // a fraction that is not a number counts as 0
      {R"(start="0.8" end="7")", {8, 9}},          // ends clamp to the order
      {R"(start="-2" end="0.1")", {0}},
      {R"(start="0" end="1" count="-1")", {}},
  };
  for (const Case& c : cases) {
    run(std::string(kTen) + "<tiles id=\"dirt\" " + c.attrs + "/></area>");
    std::set<Cell> want;
    for (int32_t p : c.positions) want.insert(cellOf(p));
    EXPECT_EQ(holding("dirt"), want) << c.attrs;
  }
}

TEST_F(GenerateFillTest, ACountDrawsDistinctCellsOfTheSlice) {
  run(std::string(kTen) + R"(<tiles id="dirt" start="0" end="0.4" count="10"/><tiles id="stone" start="0.5" end="1" count="3"/></area>)");
  std::set<Cell> first;
  for (int32_t p = 0; p < 4; ++p) first.insert(cellOf(p));
  EXPECT_EQ(holding("dirt"), first);  // 10 asked of 4: all 4
  std::set<Cell> stone = holding("stone");
  EXPECT_EQ(stone.size(), 3u);
  for (int32_t p = 0; p < 5; ++p) EXPECT_EQ(stone.count(cellOf(p)), 0u);
}

TEST_F(GenerateFillTest, TheCellWriterHonoursTheEmptyMaskTheOreAndTheIdExpression) {
  struct Case {
    int32_t empty;
    bool front, back, written;
  };
  const Case cases[] = {{0, true, true, true},   {1, true, false, false}, {1, false, true, true},
                        {2, false, true, false}, {2, true, false, true},  {3, true, false, false},
                        {3, false, true, false}, {3, false, false, true}};
  defineArea(R"(<area id="w"/>)");
  area = rt::make<Area>(rt::String("w"));
  int32_t x = -8;
  for (const Case& c : cases) {
    if (c.front) put(x, -1, "dirt");
    if (c.back) put(x, -1, "dirt", Area::BACK_LAYER);
    Generate::setTile(area, x, -1, rt::String("stone"), nullptr, nullptr, c.empty);
    EXPECT_EQ(at(x, -1) == "stone", c.written) << "mask " << c.empty << " at " << x;
    ++x;
  }
  // A front tile takes the ore; a back tile leaves it.
  put(0, 0, "copper", Area::ORE_LAYER);
  put(1, 0, "copper", Area::ORE_LAYER);
  Generate::setTile(area, 0, 0, rt::String("stone"), nullptr, nullptr, 0, Area::BACK_LAYER);
  Generate::setTile(area, 1, 0, rt::String("stone"), nullptr, nullptr);
  EXPECT_EQ(at(0, 0, Area::ORE_LAYER), "copper");
  EXPECT_EQ(at(1, 0, Area::ORE_LAYER), "");
  // A null id writes nothing, the ore stays.
  put(2, 0, "copper", Area::ORE_LAYER);
  Generate::setTile(area, 2, 0, rt::String(), nullptr, nullptr);
  EXPECT_EQ(at(2, 0, Area::ORE_LAYER), "copper");
  // An id expression is evaluated per cell; a failing one writes its own text.
  vars->set(rt::String("pick"), rt::Dynamic(rt::String("grass")));
  auto expr = Generate::getExpr(rt::String("pick"), vars);
  Generate::setTile(area, 3, 0, rt::String("pick"), expr, vars);
  EXPECT_EQ(at(3, 0), "grass");
  auto bad = Generate::getExpr(rt::String("nothing.here"), vars);
  Generate::setTile(area, 4, 0, rt::String("nothing.here"), bad, vars);
  const int32_t index = area->getTileId(4, 0, Area::BASE_LAYER);
  ASSERT_NE(index, -1);
  EXPECT_EQ(index, area->addTileIndex(rt::String("nothing.here")));
}

// An L of two rectangles: (-2..0, -1) and (-2, 0..1); bounds -2..1 x -1..2.
const char* kEll = R"(<area id="l"><shape x="-2" y="-1" width="3" height="1"/><shape x="-2" y="0" width="1" height="2"/>)";

TEST_F(GenerateFillTest, RowsColumnsAndTopsFollowTheShape) {
  run(std::string(kEll) + R"(<tiles id="dirt" y="0"/><tiles id="stone" y="1" inShape="false"/>)" +
      R"(<tiles id="grass" x="0" inShape="False"/></area>)");
  EXPECT_EQ(holding("dirt"), (std::set<Cell>{{-2, 0}}));
  EXPECT_EQ(holding("stone"), (std::set<Cell>{{-2, 1}, {-1, 1}, {0, 1}}));
  EXPECT_EQ(holding("grass"), (std::set<Cell>{{0, -1}}));

  // Tops: with depth 0 the first solid cell from above of every column.
  run(std::string(kEll) + R"(<tiles id="stone" x="-1" inShape="false"/><tiles id="dirt" top="0"/>)" +
      R"(<tiles id="grass" top="1" includeShape="false"/><tiles id="copper" top="-1"/></area>)");
  // The first solid cell receives the tile, a stone one too.
  EXPECT_EQ(holding("dirt"), (std::set<Cell>{{-2, -1}, {-1, -1}, {0, -1}}));
  EXPECT_EQ(holding("grass"), (std::set<Cell>{{-1, 0}}));           // the second stone of column -1
  EXPECT_TRUE(holding("copper").empty());
}

TEST_F(GenerateFillTest, AnEmptyShapeFillsNoRowColumnOrTop) {
  run(R"(<area id="e"><tiles id="dirt" y="0" inShape="false"/><tiles id="dirt" x="0" inShape="false"/><tiles id="dirt" top="0" includeShape="false"/></area>)");
  EXPECT_TRUE(holding("dirt", Area::BASE_LAYER, -200, 200, -200, 200).empty());
}

TEST_F(GenerateFillTest, ATileMapWritesMappedColoursAndRunsBodies) {
  defineArea(R"(<area id="m"/>)");
  area = rt::make<Area>(rt::String("m"));
  auto image = rt::make<platform::display::BitmapData>(3, 2, true, 0);
  image->setPixel32(0, 0, static_cast<int32_t>(0xFF804020u));  // dirt
  image->setPixel32(1, 0, static_cast<int32_t>(0x80804020u));  // dirt, half transparent
  image->setPixel32(2, 0, static_cast<int32_t>(0xFF00FF00u));  // back stone with a body
  image->setPixel32(0, 1, static_cast<int32_t>(0xFF123456u));  // unmapped
  image->setPixel32(1, 1, static_cast<int32_t>(0xFF0000FFu));  // clear, ore kept
  image->setPixel32(2, 1, static_cast<int32_t>(0xFFFF0000u));  // clear
  auto node = rt::make<orvexfl::XmlPath>(areatest::xml(R"(<tiles>
      <tile color="804020" id="stone"/><tile color="804020" id="dirt"/>
      <tile color="00ff00" id="stone" layer="back">seen = seen + x + ":" + y + ";"</tile>
      <tile color="0000ff" id="clear" incOre="false"/><tile color="ff0000" id="clear"/></tiles>)"),
                                         rt::String(""));
  for (int32_t x = -5; x <= -3; ++x) {
    put(x, 10, "grass");
    put(x, 10, "grass", Area::BACK_LAYER);
    put(x, 10, "copper", Area::ORE_LAYER);
  }
  vars->set(rt::String("seen"), rt::Dynamic(rt::String("")));
  Generate::addTileMap(area, image, node, -5, 9, 0, vars);
  EXPECT_EQ(at(-5, 9), "dirt");
  EXPECT_EQ(at(-4, 9), "dirt");
  EXPECT_EQ(at(-3, 9, Area::BACK_LAYER), "stone");
  EXPECT_EQ(vars->get(rt::String("seen")).toString().std(), "-3:9;");
  EXPECT_EQ(vars->get(rt::String("x")).toInt(), -3);
  EXPECT_EQ(at(-5, 10), "grass");  // unmapped
  EXPECT_EQ(at(-4, 10), "");
  EXPECT_EQ(at(-4, 10, Area::BACK_LAYER), "");
  EXPECT_EQ(at(-4, 10, Area::ORE_LAYER), "copper");
  EXPECT_EQ(at(-3, 10, Area::ORE_LAYER), "");
  // No image: nothing.
  Generate::addTileMap(area, nullptr, node, 0, 0, 0, vars);
}

TEST_F(GenerateFillTest, AnEmptyAttributeReadsAsAMask) {
  const std::pair<const char*, int32_t> cases[] = {{"true", 1}, {"front", 1}, {"back", 2}, {"front | back", 3},
                                                   {"TRUE", 0}, {"(", 0}};
  for (const auto& [text, mask] : cases) EXPECT_EQ(GenerateEventHandler::parseEmpty(rt::String(text)), mask) << text;
  EXPECT_EQ(GenerateEventHandler::parseEmpty(rt::String()), 0);
  EXPECT_TRUE(loggedPrefix("Script Error: "));
}

// A 40 x 25 shape: an order of 1000 cells.
const char* kThousand = R"(<area id="k" x="-20" y="-5" width="40" height="25">)";

TEST_F(GenerateFillTest, OresGoOnlyWhereTheyQualifyAndNoCellTwice) {
  // 12 stone cells among 1000; 30 ores asked on stone: exactly 12.
  run(std::string(kThousand) + R"(<tiles id="stone" start="0" end="0.012"/><tiles id="dirt" start="0.5" end="1"/>)" +
      R"(<ore id="copper" tile="stone" start="0" end="1" count="30"/></area>)");
  EXPECT_EQ(holding("copper", Area::ORE_LAYER, -20, 20, -5, 20), holding("stone", Area::BASE_LAYER, -20, 20, -5, 20));
  EXPECT_EQ(holding("copper", Area::ORE_LAYER, -20, 20, -5, 20).size(), 12u);

  // Percent of the whole order, rounded: 0.0004 -> 0, 0.0005 -> 1, 0.1 -> 100.
  const std::pair<const char*, size_t> percents[] = {{"0.0004", 0}, {"0.0005", 1}, {"0.1", 100}, {"x", 0}};
  for (const auto& [p, want] : percents) {
    run(std::string(kThousand) + "<ore id=\"copper\" start=\"0.5\" end=\"1\" percent=\"" + p +
        "\" count=\"7\"/></area>");
    EXPECT_EQ(holding("copper", Area::ORE_LAYER, -20, 20, -5, 20).size(), want) << p;
  }
  // An empty slice and a count of 0 place nothing.
  run(std::string(kThousand) + R"(<ore id="copper" start="0.5" end="0.5" count="5"/><ore id="copper" start="0" end="1" count="0"/></area>)");
  EXPECT_TRUE(holding("copper", Area::ORE_LAYER, -20, 20, -5, 20).empty());
}

TEST_F(GenerateFillTest, OresInAnAreaNobodyHearsGoWhereHeardWritesPutThem) {
  // The same seeded draws into an area nobody hears (whose tries and draws
  // are read ahead in batches) and into one whose writes are heard (one by
  // one): the same ore cells. 600 of 1000 cells asked for run well past the
  // 50 failed tries into the drawn list; the stone host leaves some cells out.
  const std::string definition = std::string(kThousand) +
                                 R"(<tiles id="stone" start="0" end="0.9"/><tiles id="dirt" start="0.9" end="1"/>)" +
                                 R"(<ore id="copper" tile="stone" start="0.05" end="1" count="600"/>)" +
                                 R"(<ore id="dirt" start="0" end="1" count="150"/></area>)";
  std::set<Cell> ores[2][2];
  for (const bool heard : {false, true}) {
    uint32_t seed = 4242;
    Generate::randomSource = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<double>(seed >> 8) / 16777216.0;
    };
    rt::Ref<orvexfl::IXml> def = defineArea(definition);
    area = rt::make<Area>(def->get(rt::String("id")));
    int32_t writes = 0;
    auto listener = rt::nativeFunction([&writes](rt::Args) -> rt::Dynamic {
      ++writes;
      return rt::Dynamic();
    });
    if (heard) area->addEventListener(rt::Atom(Area::SET_TILE), listener);
    h = Generate::_load(area, rt::Dynamic(), def, vars, rt::Dynamic(0), rt::Dynamic(0), nullptr);
    if (heard) area->removeEventListener(rt::Atom(Area::SET_TILE), listener);
    EXPECT_EQ(writes > 0, heard);
    ores[heard][0] = holding("copper", Area::ORE_LAYER, -20, 20, -5, 20);
    ores[heard][1] = holding("dirt", Area::ORE_LAYER, -20, 20, -5, 20);
  }
  EXPECT_EQ(ores[0][0].size(), 600u);
  EXPECT_EQ(ores[0][1].size(), 150u);
  EXPECT_EQ(ores[0][0], ores[1][0]);
  EXPECT_EQ(ores[0][1], ores[1][1]);
}

TEST_F(GenerateFillTest, OresNobodyHearsQualifyCellsOfNoChunkAsHeardWritesDo) {
  // Two rectangles with tiles in only part of their order: the drawn list
  // holds cells of chunks that do not exist, outside the box of those that
  // do (the rows the fill left out) or, with a tile far off, inside it.
  // Without a host those cells qualify, with one they do not; the area
  // nobody hears puts the same ores as the heard one.
  const std::string shapes = R"(<area id="g"><shape x="-40" y="-20" width="20" height="24"/>)"
                             R"(<shape x="30" y="10" width="18" height="40"/>)";
  const std::string fill = R"(<tiles id="stone" start="0" end="0.45"/>)";
  const std::string farTile = R"(<tile x="90" y="80" tile="dirt"/>)";
  struct Case {
    std::string nodes;
    size_t want;
  };
  const Case cases[] = {
      {fill + R"(<ore id="copper" start="0" end="1" count="900"/>)", 900},
      {fill + farTile + R"(<ore id="copper" start="0" end="1" count="900"/>)", 900},
      {fill + farTile + R"(<ore id="copper" tile="stone" start="0" end="1" count="900"/>)", 540},
  };
  for (const Case& c : cases) {
    std::set<Cell> placed[2];
    for (const bool heard : {false, true}) {
      uint32_t seed = 777;
      Generate::randomSource = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 16777216.0;
      };
      rt::Ref<orvexfl::IXml> def = defineArea(shapes + c.nodes + "</area>");
      area = rt::make<Area>(def->get(rt::String("id")));
      auto listener = rt::nativeFunction([](rt::Args) -> rt::Dynamic { return rt::Dynamic(); });
      if (heard) area->addEventListener(rt::Atom(Area::SET_TILE), listener);
      h = Generate::_load(area, rt::Dynamic(), def, vars, rt::Dynamic(0), rt::Dynamic(0), nullptr);
      if (heard) area->removeEventListener(rt::Atom(Area::SET_TILE), listener);
      placed[heard] = holding("copper", Area::ORE_LAYER, -50, 60, -30, 60);
    }
    EXPECT_EQ(placed[0].size(), c.want) << c.nodes;
    EXPECT_EQ(placed[0], placed[1]) << c.nodes;
  }
}

TEST_F(GenerateFillTest, UndergroundObjectsTakeFreeCellsOnly) {
  run(std::string(kTen) + R"(<tiles id="dirt" start="0" end="0.5"/></area>)");
  put(cellOf(5).first, cellOf(5).second, "copper", Area::ORE_LAYER);
  auto info = rt::make<objects_test::ThingInfo>(
      rt::make<orvexfl::XmlPath>(areatest::xml(R"(<object id="thing"/>)"), rt::String("")));
  auto element = rt::make<orvexfl::XmlPath>(areatest::xml(R"(<object id="thing"/>)"), rt::String(""));
  Generate::addUnderground(rt::Dynamic(h), area, element, h->array, info, 0, 1, 20, 0, 0);
  // Positions 6..9: empty front, no ore; each cell once.
  for (int32_t p = 0; p < 10; ++p)
    EXPECT_EQ(area->hasObjectInTile(cellOf(p).first, cellOf(p).second), p >= 6) << p;
  // With a host tile: only the dirt cells (front) qualify.
  run(std::string(kTen) + R"(<tiles id="dirt" start="0" end="0.3"/></area>)");
  auto hosted = rt::make<orvexfl::XmlPath>(areatest::xml(R"(<object id="thing" tile="dirt"/>)"), rt::String(""));
  Generate::addUndergroundPercent(rt::Dynamic(h), area, hosted, h->array, info, 0, 1, 1.0, 0, 0);
  for (int32_t p = 0; p < 10; ++p)
    EXPECT_EQ(area->hasObjectInTile(cellOf(p).first, cellOf(p).second), p < 3) << p;
}

TEST_F(GenerateFillTest, OrderMiningDigsFiltersAndFloods) {
  run(std::string(kTen) + R"(<tiles id="dirt" start="0" end="0.5"/><tiles id="stone" start="0.5" end="0.8"/></area>)");
  // Back tiles on positions 0, 5 and 9; position 9 is flooded already.
  for (int32_t p : {0, 5, 9}) put(cellOf(p).first, cellOf(p).second, "stone", Area::BACK_LAYER);
  area->setTile(cellOf(9).first, cellOf(9).second, Area::FLAG_LAYER, 0x84 - 1);
  Generate::mine(area, h->array, 0, 1, 0, 0, 0, rt::String("stone"), rt::String(), true);
  auto water = [&](int32_t p) { return (area->cellAt(cellOf(p).first, cellOf(p).second) >> 16) & 0xFF; };
  EXPECT_TRUE(holding("stone").empty());
  EXPECT_EQ(holding("dirt").size(), 5u);  // the filter kept them
  EXPECT_EQ(water(0) & 0x84, 0x84);      // flooded though not dug
  EXPECT_EQ(water(5) & 0x84, 0x84);
  EXPECT_EQ(water(9), 0x84);
  EXPECT_EQ(water(1) & 0x84, 0);  // no back tile
  // Without a filter every front tile of the slice is dug; no end digs nothing.
  Generate::mine(area, h->array, 0, 0.2, 0, 0, 0, rt::String(), rt::String(), false);
  EXPECT_EQ(holding("dirt").size(), 3u);
  run(std::string(kTen) + R"(<tiles id="dirt" start="0" end="1"/><mine start="0"/></area>)");
  EXPECT_EQ(holding("dirt").size(), 10u);
}

TEST_F(GenerateFillTest, RowAndColumnMiningStayInTheShape) {
  run(std::string(kEll) + R"(<tiles id="dirt" y="-1" inShape="false"/><tiles id="dirt" y="0" inShape="false"/>)" +
      R"(<tiles id="stone" y="1" inShape="false"/><mine y="-1" fromX="-1"/><mine y="0" tile="stone"/><mine x="-2" tile="stone"/></area>)");
  EXPECT_EQ(holding("dirt"), (std::set<Cell>{{-2, -1}, {-2, 0}, {-1, 0}, {0, 0}}));
  EXPECT_EQ(holding("stone"), (std::set<Cell>{{-1, 1}, {0, 1}}));  // (-2, 1) is in the shape and was stone
  run(std::string(kEll) + R"(<tiles id="dirt" y="-1"/><mine y="-1" fromX="5"/></area>)");
  EXPECT_EQ(holding("dirt").size(), 3u);
}

}  // namespace

namespace {

class GenerateTileMapFileTest : public GenerateFillTest {};

// The fixture written by tools/MakeTileMap.cpp, read as the game reads it:
// the decoded copy keeps the colour of (half) transparent pixels.
TEST_F(GenerateTileMapFileTest, TheTilesElementReadsAPngTileMap) {
  const std::string file = std::string(CRAGMERE_SOURCE_DIR) + "/tests/mining/world/fixtures/tile_map.png";
  run(R"(<area id="png" x="0" y="0" width="1" height="1">)"
      R"(<tiles id="bedrock" start="0" end="1"/>)"
      R"(<tiles from=")" + file + R"(" x="-2" y="-1" empty="front">)"
      R"(<tile color="804020" id="dirt"/><tile color="808080" id="stone"/><tile color="ff0000" id="clear"/>)"
      R"(<tile color="0000ff" id="clear" incOre="false"/><tile color="00ff00" id="stone" layer="back"/>)"
      R"(<tile color="c08040" id="copper" layer="ore"/></tiles></area>)");
  EXPECT_EQ(at(-2, -1), "dirt");
  EXPECT_EQ(at(-1, -1), "dirt");  // half transparent
  EXPECT_EQ(at(0, -1), "stone");
  EXPECT_EQ(at(1, -1), "");        // unmapped
  // (0, 0) holds bedrock, so "empty" front keeps its back layer free.
  EXPECT_EQ(at(0, 0), "bedrock");
  EXPECT_EQ(at(0, 0, Area::BACK_LAYER), "");
  for (int32_t x = -1; x <= 1; ++x) EXPECT_EQ(at(x, 1), "dirt") << x;  // transparent, dirt's colour
  EXPECT_EQ(at(-2, 1, Area::ORE_LAYER), "copper");
}

}  // namespace
