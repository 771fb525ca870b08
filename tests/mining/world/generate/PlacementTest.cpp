// Objects and buildings placed from "objects" elements: the rectangle form
// with its ground and wall tests, the row forms and their named lists, the
// building counter, the pixel offsets and unknown kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "mining/Main.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Array.hpp"

namespace {

using mining::world::Area;
using mining::world::Generate;
using Cells = std::vector<std::pair<int32_t, int32_t>>;

// The tests share one area, one map of named lists and two object kinds plus a building kind. A
// test sets ground with solid, fixes the random draws, runs an element through place, and then
// reads the result back from the area or from the lists.
class GeneratePlacementTest : public areatest::AreaFixture {
 protected:
  // The kind registries are static, so they are emptied before this test's kinds are defined.
  // "rock" has no layer attribute while "npc_post" sits on layer 3, a difference that the layer
  // test depends on.
  void SetUp() override {
    AreaFixture::SetUp();
    mining::world::ObjectInfo::reset();
    mining::structure::StructureInfo::reset();
    defineArea(R"(<area id="field"/>)");
    area = makeArea("field");
    objects_test::thingInfo(R"(<object id="rock"/>)");
    objects_test::thingInfo(R"(<object id="npc_post" layer="3"/>)");
    objects_test::structureInfo(R"(<structure id="hut" width="16" height="16"/>)");
    vars = orvexfl::events::EventHandler::createVariables();
    handler = rt::make<orvexfl::events::EventHandler>(rt::Dynamic(), nullptr, vars);
    arrays = rt::make<rt::DynStringMap>();
  }
  void TearDown() override {
    // The source is static and would outlive the test. One test installs a lambda that refers to
    // its own local variables, so keeping it would leave a later draw reading variables that no
    // longer exist.
    Generate::randomSource = nullptr;
    AreaFixture::TearDown();
  }

  // Every draw gives r.
  static void drawAlways(double r) {
    // r is captured by value because the lambda is called long after this function has returned.
    Generate::randomSource = [r] { return r; };
  }
  // The range is half open: solid(-3, -1, 0) fills columns -3 and -2.
  void solid(int32_t x0, int32_t x1, int32_t y) {
    for (int32_t x = x0; x < x1; ++x) area->setTile(x, y, Area::BASE_LAYER, area->addTileIndex(rt::String("dirt")));
  }
  // The nullptr is the generation order, so forms that depend on a generation run have none here.
  // arrays is the same map on every call: a list stored by one element can be read by list() or by
  // a later element.
  void place(const std::string& element, int32_t offX = 0, int32_t offY = 0) {
    Generate::placeObjects(handler, area, rt::Dynamic(areatest::xml(element)), nullptr, arrays, offX, offY, vars);
  }
  // The tiles of the objects of an id, sorted; their pixel positions with `pixels`.
  Cells objectsOf(const char* id, bool pixels = false) {
    // yTile holds pixels here despite its name, so both coordinates are shifted by 4 to get cells.
    // The shift rounds down for negative positions, where a division would round toward zero: -30
    // >> 4 is -2, but -30 / 16 is -1.
    Cells out;
    const auto found = area->getObjectsById(rt::String(id));
    for (const auto& o : found->items())
      out.emplace_back(pixels ? o->xPos : o->xPos >> 4, pixels ? o->yTile : o->yTile >> 4);
    // Sorting makes the comparison independent of the order in which the area returns its objects.
    // Duplicates stay in, so two objects in one cell show up as two equal entries.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Covers all rows and every earlier place call of the test, not just the latest one.
  std::vector<int32_t> columnsOf(const char* id) {
    std::vector<int32_t> out;
    for (const auto& [x, y] : objectsOf(id)) out.push_back(x);
    return out;
  }
  // A name with no array gives an empty vector as well, so an empty result does not tell a stored
  // empty list from one that was never stored.
  std::vector<int32_t> list(const char* name) {
    std::vector<int32_t> out;
    auto a = arrays->get(rt::String(name)).as<rt::ArrayBase>();
    for (int32_t i = 0; a && i < a->length(); ++i) out.push_back(a->getDyn(i).toInt());
    return out;
  }

  rt::Ref<Area> area;
  rt::Ref<rt::DynStringMap> vars, arrays;
  rt::Ref<orvexfl::events::EventHandler> handler;
};

// Three rocks are asked for, but only two cells have ground below them. As the draws keep hitting
// -3, the rock at -2 has to come from a search that does not depend on a lucky draw, and the third
// rock is dropped.
TEST_F(GeneratePlacementTest, ARectangleUsesEachPassingCellOnceAndAPlacedObjectBlocksItsCell) {
  solid(-3, -1, 0);  // ground below columns -3 and -2 only
  drawAlways(0.5);   // every random try hits (-3, -1)
  place(R"(<objects id="rock" fromX="-5" toX="0" fromY="-1" toY="0" count="3"/>)");
  EXPECT_EQ(objectsOf("rock"), (Cells{{-3, -1}, {-2, -1}}));
}

// The range is a single cell. With layer="npc" only objects of that layer count as occupying it,
// so the second rock does not see the first.
TEST_F(GeneratePlacementTest, ALayerThatTheObjectsLackLetsACellTakeASecondObject) {
  solid(-3, -1, 0);
  drawAlways(0.0);
  place(R"(<objects id="rock" layer="npc" fromX="-3" toX="-2" fromY="-1" toY="0" count="2"/>)");
  EXPECT_EQ(objectsOf("rock"), (Cells{{-3, -1}, {-3, -1}}));
  // An object of the named layer does block.
  area->addObject(objects_test::thing(mining::world::ObjectInfo::get(rt::String("npc_post")), -32, -16, 16, 16, 3));
  // The post at pixels (-32, -16) fills cell (-2, -1), the only cell of this range, so the number
  // of rocks stays at two.
  place(R"(<objects id="rock" layer="npc" fromX="-2" toX="-1" fromY="-1" toY="0" count="1"/>)");
  EXPECT_EQ(objectsOf("rock").size(), 2u);
}

// There is ground under every column used, so only the range or the count can be what prevents a
// rock: an empty and a reversed x range, an empty y range, and a negative count.
TEST_F(GeneratePlacementTest, AnEmptyOrNegativeRangePlacesNothing) {
  solid(-10, 10, 0);
  drawAlways(0.0);
  for (const char* e : {R"(<objects id="rock" fromX="-4" toX="-4" fromY="-1" toY="0" count="5"/>)",
                        R"(<objects id="rock" fromX="-2" toX="-6" fromY="-1" toY="0" count="5"/>)",
                        R"(<objects id="rock" fromX="-4" toX="0" fromY="-1" toY="-1" count="5"/>)",
                        R"(<objects id="rock" fromX="-4" toX="0" fromY="-1" toY="0" count="-2"/>)"})
    place(e);
  EXPECT_TRUE(objectsOf("rock").empty());
}

TEST_F(GeneratePlacementTest, TheWallTestWantsLengthOpenCellsOnOneSide) {
  // Row -1: solid at -4 and -2 .. 0, open at -3 and everywhere else.
  solid(-4, -3, -1);
  solid(-2, 1, -1);
  drawAlways(0.0);
  // Each range is one column wide, so a rock can land only on the column being tested.
  for (int32_t x : {-4, -3, -2})
    place("<objects id=\"rock\" place=\"wall\" length=\"2\" fromX=\"" + std::to_string(x) + "\" toX=\"" +
          std::to_string(x + 1) + "\" fromY=\"-1\" toY=\"0\" count=\"1\"/>");
  // -4 has two open cells on its left; -3 is open itself; -2 has only one
  // open cell on its left and solid cells on its right.
  EXPECT_EQ(objectsOf("rock"), (Cells{{-4, -1}}));
}

// The name is an expression evaluated for each building, with count running from 0. The offsets
// move the rocks to y = -30 while the huts stay at -32.
TEST_F(GeneratePlacementTest, BuildingsSeeTheirCountAndStayAtTheCellCornerWhileObjectsMove) {
  drawAlways(0.0);
  place(R"(<objects id="rock" structure="hut" name="'hut' + count" offsetX="8" offsetY="2" fromX="-20" toX="-10" y="-2" count="3"/>)");
  EXPECT_EQ(objectsOf("rock", true).size(), 3u);
  for (const auto& [px, py] : objectsOf("rock", true)) {
    // In C++ the remainder takes the sign of the dividend, so 16 is added to bring it into 0 to
    // 15. For column -20, px is -312 and the result is 0.
    EXPECT_EQ(((px - 8) % 16 + 16) % 16, 0);
    EXPECT_EQ(py, -2 * 16 + 2);
  }
  std::vector<std::string> names;
  const auto huts = area->getStructuresById(rt::String("hut"));
  for (const auto& s : huts->items()) {
    names.push_back(s->name.std());
    EXPECT_EQ(s->yPos, -2 * 16);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"hut0", "hut1", "hut2"}));
}

// One element can name an object and a building. The failed lookup of the object is logged and
// raises the error flag, but both columns still get their hut.
TEST_F(GeneratePlacementTest, AnUnknownKindIsReportedAndTheOtherKindStillPlaced) {
  drawAlways(0.0);
  place(R"(<objects id="ghost" structure="hut" fromX="0" toX="2" y="-1" count="2"/>)");
  EXPECT_TRUE(logged("No Object found: ghost"));
  EXPECT_TRUE(mining::Main::error);
  EXPECT_EQ(area->getStructuresById(rt::String("hut"))->size(), 2u);
}

// Half of five columns is 2.5 and gives 3, half of four gives 2, a count of 10 is cut to the four
// columns there are, and a percent that is no number places nothing.
TEST_F(GeneratePlacementTest, RowSelectionRoundsThePercentAndCapsTheCount) {
  drawAlways(0.0);
  struct Case {
    const char* attrs;
    size_t placed;
  };
  const Case cases[] = {{R"(fromX="0" toX="5" percent="0.5")", 3}, {R"(fromX="0" toX="4" percent="0.5")", 2},
                        {R"(fromX="0" toX="4" count="10")", 4},    {R"(fromX="0" toX="4" percent="x")", 0}};
  // Each case gets its own row, so rocks of earlier cases cannot occupy its columns. The elements
  // have no "y", so the offset passed is row + 1 to land on row.
  int32_t row = -10;
  for (const Case& c : cases) {
    place(std::string("<objects id=\"rock\" ") + c.attrs + "/>", 0, row + 1);
    const Cells all = objectsOf("rock");
    // objectsOf returns the rocks of all cases so far, hence the filter by row.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const auto& p) { return p.second == row; }),
              static_cast<long>(c.placed))
        << c.attrs;
    row -= 2;
  }
  // A row without "y" is the row above the offset; occupied columns are left out.
  place(R"(<objects id="npc_post" fromX="0" toX="2" count="5"/>)", 0, -20);
  // Columns 0 and 1 are taken by the previous call, so of the three columns only 2 is left.
  place(R"(<objects id="npc_post" fromX="0" toX="3" count="5"/>)", 0, -20);
  EXPECT_EQ(objectsOf("npc_post"), (Cells{{0, -21}, {1, -21}, {2, -21}}));
}

// Equal distances make the step fixed. The start column itself is not used. Going right, the end
// 10 is left out, but going left the end 0 is included.
TEST_F(GeneratePlacementTest, SteppingWalksBothWaysAndStoresItsColumns) {
  drawAlways(0.0);
  place(R"(<objects id="rock" y="-1" startX="0" endX="10" minDist="2" maxDist="2" array="right"/>)");
  EXPECT_EQ(list("right"), (std::vector<int32_t>{2, 4, 6, 8}));
  place(R"(<objects id="npc_post" y="-1" startX="10" endX="0" minDist="-2" maxDist="-2" array="left"/>)");
  EXPECT_EQ(list("left"), (std::vector<int32_t>{8, 6, 4, 2, 0}));
  EXPECT_EQ(columnsOf("npc_post"), (std::vector<int32_t>{0, 2, 4, 6, 8}));
}

// A step of 0 would never advance, so the walk has to end at once with nothing stored.
TEST_F(GeneratePlacementTest, SteppingStopsOnAStepThatCannotReachTheEnd) {
  drawAlways(0.0);
  place(R"(<objects id="rock" y="-1" startX="0" endX="10" minDist="0" maxDist="0" array="zero"/>)");
  EXPECT_TRUE(list("zero").empty());
  // Leftwards: a first step of -1, then one of +2 that leads away from the end.
  std::vector<double> draws{0.0, 0.9};
  size_t next = 0;
  // The index stops at the last draw, so any further draws keep returning 0.9 instead of reading
  // past the vector.
  Generate::randomSource = [&] { return draws[std::min(next++, draws.size() - 1)]; };
  place(R"(<objects id="rock" y="-1" startX="10" endX="0" minDist="-1" maxDist="2" array="mixed"/>)");
  EXPECT_EQ(list("mixed"), (std::vector<int32_t>{9}));
  EXPECT_EQ(objectsOf("rock"), (Cells{{9, -1}}));
}

TEST_F(GeneratePlacementTest, ListFormsReadTheNamedListsAndAMissingListIsEmpty) {
  drawAlways(0.0);
  auto put = [&](const char* name, std::vector<int32_t> v) {
    auto a = rt::make<rt::DynArray>();
    for (int32_t x : v) a->push(rt::Dynamic(x));
    arrays->set(rt::String(name), rt::Dynamic(a));
  };
  put("pts", {0, 10, 20});
  put("lo", {3});
  put("hi", {8, 1});
  // Each pair of neighbours in the list yields a column at both fractions: 0 and 5 between 0 and
  // 10, then 10 and 15 between 10 and 20. The last point starts no pair, so 20 is absent.
  place(R"(<objects id="rock" y="-1" between="pts" pos="0.5" altPos="0" count="9"/>)");
  EXPECT_EQ(columnsOf("rock"), (std::vector<int32_t>{0, 5, 10, 15}));
  // Both bounds are exclusive: between 3 and 8 lie 4 to 7, and 6 is excluded. The second entry of
  // "hi" has no partner in "lo" and adds no column.
  place(R"(<objects id="npc_post" y="-2" fromArray="lo" toArray="hi" exclude="6" count="9"/>)");
  EXPECT_EQ(columnsOf("npc_post"), (std::vector<int32_t>{4, 5, 7}));
  place(R"(<objects id="rock" y="-3" between="nothing" count="9"/>)");
  place(R"(<objects id="rock" y="-3" fromArray="nothing" toArray="hi" count="9"/>)");
  // This bypasses place in order to pass no list map at all. "pts" then counts as missing,
  // although the fixture's own map holds it.
  Generate::placeObjects(handler, area, rt::Dynamic(areatest::xml(R"(<objects id="rock" y="-3" between="pts" count="9"/>)")),
                         nullptr, nullptr, 0, 0, vars);
  // A missing "from" list starts at 0: columns 1 .. 7 below "hi"'s 8.
  EXPECT_EQ(objectsOf("rock").size(), 4u + 7u);
}

// An element carrying the attributes of several forms is handled by one of them alone: "fromY"
// goes ahead of "start", and "start" ahead of "between".
TEST_F(GeneratePlacementTest, TheFirstFormThatAppliesWins) {
  solid(-1, 0, 0);
  drawAlways(0.0);
  // "fromY" before "start": a rectangle, although no generation order was handed over.
  place(R"(<objects id="rock" fromY="-1" toY="0" fromX="-1" toX="0" start="0" end="1" count="1"/>)");
  EXPECT_EQ(objectsOf("rock"), (Cells{{-1, -1}}));
  // "start" without a generation run does nothing, even with "between".
  arrays->set(rt::String("pts"), rt::Dynamic(rt::make<rt::DynArray>(std::vector<rt::Dynamic>{rt::Dynamic(3), rt::Dynamic(5)})));
  place(R"(<objects id="npc_post" start="0" end="1" count="4" between="pts" y="-4"/>)");
  EXPECT_TRUE(objectsOf("npc_post").empty());
}

}  // namespace
