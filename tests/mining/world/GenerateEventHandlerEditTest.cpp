// The cell edits, tile spreading and appending of the generation scripts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Array.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::world::Area;
using mining::world::Generate;
using mining::world::GenerateEventHandler;
using Cell = std::pair<int32_t, int32_t>;

class GenerateEventHandlerEditTest : public areatest::AreaFixture {
 protected:
  // The definition has to be registered before the area is made from its id, and the base set-up
  // comes before both.
  void SetUp() override {
    AreaFixture::SetUp();
    defineArea(R"(<area id="a"/>)");
    area = rt::make<Area>(rt::String("a"));
  }
  void TearDown() override {
    // The random source is static, so one that is left set would carry over into later tests.
    Generate::randomSource = nullptr;
    AreaFixture::TearDown();
  }
  static rt::Ref<orvexfl::IXml> node(const std::string& text) {
    return rt::make<orvexfl::XmlPath>(areatest::xml(text), rt::String(""));
  }
  // An empty cell gives "", which lets the tests compare cells without handling null.
  std::string at(int32_t x, int32_t y, int32_t layer = Area::BASE_LAYER) const {
    rt::Ref<tiles::Tile> t = area->getTile(x, y, layer);
    return t ? t->id.std() : "";
  }
  // Cells store the area's own tile index and not the id, so the id is first entered into the
  // area's table. Writing the index -1 empties a cell.
  void put(int32_t x, int32_t y, const char* id, int32_t layer = Area::BASE_LAYER) {
    area->setTile(x, y, layer, area->addTileIndex(rt::String(id)));
  }
  // The scan covers -40 to 39 in both directions. A tile outside that square goes unnoticed, so
  // the tests place their tiles inside it.
  std::set<Cell> holding(const std::string& id, int32_t layer = Area::BASE_LAYER) const {
    std::set<Cell> out;
    for (int32_t y = -40; y < 40; ++y)
      for (int32_t x = -40; x < 40; ++x)
        if (at(x, y, layer) == id) out.insert({x, y});
    return out;
  }
  // The attributes are script expressions evaluated with vars, and the offsets are added to the
  // resulting start cell.
  void spread(const std::string& attrs, int32_t offX = 0, int32_t offY = 0) {
    GenerateEventHandler::spreadTiles(area, node("<spreadTiles " + attrs + "/>"), offX, offY, vars);
  }
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  rt::Ref<Area> area;
};

TEST_F(GenerateEventHandlerEditTest, CellWritesAndTestsOfEveryLayer) {
  // "invisible_block" sets only the flag, whatever the layer.
  put(-3, -3, "dirt", Area::BACK_LAYER);
  GenerateEventHandler::_setTile(area, -3, -3, Area::BACK_LAYER, rt::String("invisible_block"));
  EXPECT_EQ(at(-3, -3, Area::BACK_LAYER), "dirt");
  EXPECT_TRUE(GenerateEventHandler::hasTile(area, -3, -3, 0, rt::String("invisible_block")));
  EXPECT_FALSE(GenerateEventHandler::hasTile(area, -4, -3, 3, rt::String("invisible_block")));
  // The id is not compared, only the layer's being filled.
  EXPECT_TRUE(GenerateEventHandler::hasTile(area, -3, -3, 3, rt::String("stone")));
  // The invisible_block flag does not fill the front layer, so asking for an ordinary tile there
  // finds nothing.
  EXPECT_FALSE(GenerateEventHandler::hasTile(area, -3, -3, 0, rt::String("stone")));
  // A negative layer: anything in the cell; a cell of no chunk holds nothing.
  EXPECT_TRUE(GenerateEventHandler::hasTile(area, -3, -3, -1, rt::String()));
  EXPECT_FALSE(GenerateEventHandler::hasTile(area, -2, -3, -1, rt::String()));
  EXPECT_FALSE(GenerateEventHandler::hasTile(area, 500, 500, -1, rt::String()));
  // The front write leaves the ore; null empties the layer.
  put(1, 1, "copper", Area::ORE_LAYER);
  GenerateEventHandler::_setTile(area, 1, 1, 0, rt::String("stone"));
  EXPECT_EQ(at(1, 1), "stone");
  EXPECT_EQ(at(1, 1, Area::ORE_LAYER), "copper");
  GenerateEventHandler::_setTile(area, 1, 1, 1, rt::String());
  EXPECT_EQ(at(1, 1, Area::ORE_LAYER), "");
}

TEST_F(GenerateEventHandlerEditTest, TheSetTileElementAndTheScriptFunctions) {
  vars->set(rt::String("n"), rt::Dynamic(2));
  // With n = 2 the cell is x = 2 - 5 + 1 = -2 and y = 2 * 2 - 1 = 3.
  GenerateEventHandler::setTile(area, node(R"(<setTile x="n - 5" y="n * 2" layer="back" tile="stone"/>)"), 1, -1, vars);
  EXPECT_EQ(at(-2, 3, Area::BACK_LAYER), "stone");
  // Without a tile attribute the element clears the layer. Its offset leads back to the same cell:
  // x = -1 - 1 = -2, y = 3.
  GenerateEventHandler::setTile(area, node(R"(<setTile x="-1" y="3" layer="back"/>)"), -1, 0, vars);
  EXPECT_EQ(at(-2, 3, Area::BACK_LAYER), "");
  // A failing coordinate is reported and counts as 0.
  GenerateEventHandler::setTile(area, node(R"(<setTile x="(" y="0" tile="grass"/>)"), 4, 0, vars);
  EXPECT_EQ(at(4, 0), "grass");
  EXPECT_TRUE(loggedPrefix("Script Error: "));

  // The handler's functions add its offsets.
  rt::Ref<orvexfl::IXml> def = defineArea(R"(<area id="h"/>)");
  // Starting the handler with the offsets 10 and -5 also puts its functions into vars, so setBack
  // can be taken from there. Cell (2, 5) then means (12, 0) in the area.
  auto h = Generate::_load(area, rt::Dynamic(), def, vars, rt::Dynamic(10), rt::Dynamic(-5), nullptr);
  rt::callFunction(vars->get(rt::String("setBack")), {rt::Dynamic(2), rt::Dynamic(5), rt::Dynamic(rt::String("dirt"))});
  EXPECT_EQ(at(12, 0, Area::BACK_LAYER), "dirt");
  put(12, 0, "copper", Area::ORE_LAYER);
  // replaceTile fills the front and clears the back layer, but leaves the ore alone. Mining
  // afterwards therefore returns the ore's id, copper, and not the stone in front of it.
  h->replaceTile(2, 5, rt::String("stone"));
  EXPECT_EQ(at(12, 0), "stone");
  EXPECT_EQ(at(12, 0, Area::BACK_LAYER), "");
  EXPECT_EQ(h->mine(2, 5, 0, rt::String()).std(), "copper");
  EXPECT_EQ(at(12, 0), "");
}

TEST_F(GenerateEventHandlerEditTest, SpreadingGrowsAPatchOfAtMostCountCells) {
  // A missing count and a count of 0 both mean that nothing is placed, not even at the start cell.
  spread(R"(x="-20" y="-20" tile="dirt")");
  spread(R"(x="-20" y="-20" tile="dirt" count="0")");
  EXPECT_TRUE(holding("dirt").empty());
  // A count of 1 fills only the start cell, here at -1 - 10 = -11 and -2 + 0 = -2.
  spread(R"(x="-1" y="-2" tile="dirt" count="1")", -10, 0);
  EXPECT_EQ(holding("dirt"), (std::set<Cell>{{-11, -2}}));
  // Nine steps from an empty field: exactly nine connected cells.
  spread(R"(x="5" y="5" tile="stone" count="9")");
  const std::set<Cell> patch = holding("stone");
  EXPECT_EQ(patch.size(), 9u);
  // A cell passes if it is the start or shares an edge with another cell of the patch; touching at
  // a corner is not enough. The shape itself is random, so only this and the size are checked.
  auto joined = [&patch](const Cell& c) {
    return c == Cell{5, 5} || patch.count(Cell{c.first - 1, c.second}) || patch.count(Cell{c.first + 1, c.second}) ||
           patch.count(Cell{c.first, c.second - 1}) || patch.count(Cell{c.first, c.second + 1});
  };
  for (const Cell& c : patch) EXPECT_TRUE(joined(c)) << c.first << "," << c.second;
}

TEST_F(GenerateEventHandlerEditTest, SpreadingStopsAtWallsAndFollowsTheFrontTile) {
  // A filled start cell is kept; an enclosed hole of two cells fills in two steps.
  for (int32_t x = -4; x <= 1; ++x)
    for (int32_t y = -4; y <= -2; ++y) put(x, y, "stone");
  // The block is 6 cells wide and 3 high, 18 in all. These two writes open a hole in its middle
  // row and leave 16 cells of stone.
  area->setTile(-2, -3, Area::BASE_LAYER, -1);
  area->setTile(-1, -3, Area::BASE_LAYER, -1);
  // The start cell holds stone and is not overwritten, yet the growth still goes out from it to
  // (-2, -3) and then (-1, -3). After that there is no empty neighbour left, so it ends long
  // before the 50 steps are used up.
  spread(R"(x="-3" y="-3" tile="dirt" count="50")");
  EXPECT_EQ(at(-3, -3), "stone");
  EXPECT_EQ(holding("dirt"), (std::set<Cell>{{-2, -3}, {-1, -3}}));
  // The back layer, grown only in front of stone.
  spread(R"(x="-4" y="-4" tile="grass" layer="back" on="stone" count="100")");
  // The count of 100 is not reached: the back layer grows behind the 16 stone cells and passes
  // over the two that now hold dirt in front.
  EXPECT_EQ(holding("grass", Area::BACK_LAYER).size(), 16u);
  // "on" a tile that is nowhere: only the start cell.
  spread(R"(x="20" y="20" tile="grass" on="copper" count="100")");
  EXPECT_EQ(holding("grass"), (std::set<Cell>{{20, 20}}));
  // "eval" names the tile; one that fails to parse falls back to "tile".
  vars->set(rt::String("t"), rt::Dynamic(rt::String("bedrock")));
  // The expression yields the value of t, so bedrock is placed although the tile attribute says
  // dirt.
  spread(R"(x="30" y="-30" tile="dirt" eval="t" count="1")");
  spread(R"(x="31" y="-30" tile="dirt" eval="((" count="1")");
  EXPECT_EQ(at(30, -30), "bedrock");
  EXPECT_EQ(at(31, -30), "dirt");
}

TEST_F(GenerateEventHandlerEditTest, AppendingRunsTheDefinitionWithItsOwnVariablesAndOffset) {
  defineArea(R"(<area id="room" x="0" y="0" width="1" height="1"><tiles id="dirt" start="0" end="1"/>)"
             R"(<setTile x="depth" y="0" tile="stone"/></area>)");
  // This is the caller's depth. The appended room gets a depth of its own from params, and this
  // value must come out unchanged.
  vars->set(rt::String("depth"), rt::Dynamic(7));
  int resumed = 0;
  auto resume = rt::nativeFunction([&resumed](rt::Args) {
    ++resumed;
    return rt::Dynamic();
  });
  auto h = GenerateEventHandler::appendArea(
      area, rt::Dynamic(), node(R"(<appendArea id="room" offsetX="depth - 2"><params depth="2"/><params depth="9"/></appendArea>)"),
      vars, false, rt::Dynamic(resume), 10, -3);
  // Finished inside the call: no wait, and the caller goes on by itself.
  EXPECT_FALSE(h);
  EXPECT_EQ(resumed, 0);
  // The offset is worked out with the caller's depth: 7 - 2 + 10 = 15. Inside the room depth is 2,
  // from the first params element and not the second, so the stone lands at 15 + 2 = 17.
  EXPECT_EQ(at(15, -3), "dirt");
  EXPECT_EQ(at(17, -3), "stone");
  EXPECT_EQ(vars->get(rt::String("depth")).toInt(), 7);
  // No definition: null and nothing else.
  EXPECT_FALSE(GenerateEventHandler::appendArea(area, rt::Dynamic(), node(R"(<appendArea id="none"/>)"), vars, false,
                                                rt::Dynamic(resume), 0, 0));
  EXPECT_TRUE(logged("No Area found: none"));
}

TEST_F(GenerateEventHandlerEditTest, AppendingCyclesStopWithAWarning) {
  // ping appends pong, and pong tries to append both ping and itself while the two are still
  // running. Refusing those two appends is what keeps the nesting finite.
  defineArea(R"(<area id="ping" x="0" y="0" width="1" height="1"><tiles id="dirt" start="0" end="1"/>)"
             R"(<appendArea id="pong"/></area>)");
  defineArea(R"(<area id="pong" x="1" y="0" width="1" height="1"><tiles id="stone" start="0" end="1"/>)"
             R"(<appendArea id="ping"/><appendArea id="pong"/><tiles id="grass" y="0"/></area>)");
  int resumed = 0;
  auto resume = rt::nativeFunction([&resumed](rt::Args) {
    ++resumed;
    return rt::Dynamic();
  });
  EXPECT_FALSE(GenerateEventHandler::appendArea(area, rt::Dynamic(), node(R"(<appendArea id="ping"/>)"), vars, false,
                                                rt::Dynamic(resume), 0, 0));
  EXPECT_EQ(resumed, 0);
  EXPECT_EQ(at(0, 0), "dirt");
  // The last element of pong puts grass over its own stone, so grass here shows that the script
  // ran on to its end.
  EXPECT_EQ(at(1, 0), "grass");  // pong went on after both refused appends
  EXPECT_TRUE(loggedPrefix("Warning: appendArea ping"));
  EXPECT_TRUE(loggedPrefix("Warning: appendArea pong"));
  // Once done, the same id appends again.
  area->setTile(0, 0, Area::BASE_LAYER, -1);
  // The cell was emptied just before, so dirt in it can only come from this second run.
  GenerateEventHandler::appendArea(area, rt::Dynamic(), node(R"(<appendArea id="ping"/>)"), vars, false,
                                   rt::Dynamic(resume), 0, 0);
  EXPECT_EQ(at(0, 0), "dirt");
}

TEST_F(GenerateEventHandlerEditTest, RemovePadTakesTheNeighbourhoodOnce) {
  auto list = rt::make<rt::DynArray>();
  // With ten cells to a line, a pad of 1 around cell 0 reaches 1, 10 and 11; the neighbours at
  // negative positions do not exist. Cell 0 itself stays in the list, and only the first 1 and the
  // first 11 are taken out.
  for (int32_t v : {0, 1, 10, 11, 11, 2, 20, 1}) list->push(rt::Dynamic(v));
  GenerateEventHandler::removePad(list, 0, 0, 1, 10, 10);
  std::vector<int32_t> left;
  for (int32_t i = 0; i < list->length(); ++i) left.push_back(list->get(i).toInt());
  EXPECT_EQ(left, (std::vector<int32_t>{0, 11, 2, 20, 1}));
}

}  // namespace
