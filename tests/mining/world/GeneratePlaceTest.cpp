// The "place" node: its script run at random accepted cells of a
// rectangle, the count, the spacing pad and the failure paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mining/world/Generate.hpp"
#include "mining/world/GenerateEventHandler.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Array.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::world::Generate;
using mining::world::GenerateEventHandler;

class GeneratePlaceTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    vars = orvexfl::events::EventHandler::createVariables();
    visits = rt::make<rt::DynArray>();
    vars->set(rt::String("visits"), rt::Dynamic(visits));
    Generate::randomSource = [] { return 0.0; };
  }
  void TearDown() override {
    Generate::randomSource = nullptr;
    AreaFixture::TearDown();
  }
  void place(const std::string& element) {
    GenerateEventHandler::place(nullptr, rt::Dynamic(areatest::xml(element)), vars);
  }
  // The visited cells as "x,y", sorted.
  std::vector<std::string> visited() {
    // Sorted as text because the visiting order depends on the draws; "-1,-1" therefore comes
    // before "-3,-2".
    std::vector<std::string> out;
    for (int32_t i = 0; i < visits->length(); ++i) out.push_back(visits->getDyn(i).toString().std());
    std::sort(out.begin(), out.end());
    return out;
  }

  rt::Ref<rt::DynStringMap> vars;
  rt::Ref<rt::DynArray> visits;
};

TEST_F(GeneratePlaceTest, CountAndAcceptChooseTheVisitedCells) {
  struct Case {
    const char* attrs;
    std::vector<std::string> cells;
  };
  // Without "height" the rectangle is one row. In the second case y == -1 accepts three cells and
  // x == -3 adds one, so a count of 5 still yields four visits, none repeated.
  const Case cases[] = {
      {R"(x="-3" y="-2" width="2")", {"-3,-2"}},  // one cell without "count"
      {R"(x="-3" y="-2" width="3" height="2" count="5" accept="y == -1 || x == -3")",
       {"-1,-1", "-2,-1", "-3,-1", "-3,-2"}},
      {R"(x="0" y="0" width="10" count="20" accept="x > 7")", {"8,0", "9,0"}},
      {R"(x="0" y="0" width="2" count="9" accept="x &gt;")", {"0,0", "1,0"}},  // does not parse: all
      {R"(x="0" y="0" width="0" count="9")", {}},
      {R"(x="0" y="0" width="4" count="nope(")", {}},
  };
  for (const Case& c : cases) {
    // Emptied in place, since the variable map refers to this same array; a new one would not
    // receive the pushes.
    visits->resize(0);
    place(std::string("<place ") + c.attrs + ">visits.push(x + ',' + y)</place>");
    EXPECT_EQ(visited(), c.cells) << c.attrs;
  }
  EXPECT_TRUE(loggedPrefix("Script Error: "));
}

TEST_F(GeneratePlaceTest, APadKeepsChosenCellsApart) {
  std::vector<double> draws{0.55, 0.1, 0.9, 0.3, 0.7};
  size_t next = 0;
  Generate::randomSource = [&] { return draws[next++ % draws.size()]; };
  place(R"(<place x="0" y="-1" width="10" count="100" pad="1">visits.push(x)</place>)");
  std::vector<int32_t> xs;
  for (int32_t i = 0; i < visits->length(); ++i) xs.push_back(visits->getDyn(i).toInt());
  std::sort(xs.begin(), xs.end());
  // Each chosen cell rules out at most itself and two neighbours, so ten cells take at least 4
  // picks; gaps of 2 allow at most 5, such as 0, 2, 4, 6, 8.
  ASSERT_GE(xs.size(), 4u);
  ASSERT_LE(xs.size(), 5u);
  for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i] - xs[i - 1], 2);
}

TEST_F(GeneratePlaceTest, TheVariablesHoldTheLastCellAndTheInterpreterItsOwnMap) {
  place(R"(<place x="4" y="-6" width="1" count="1">visits.push(x)</place>)");
  EXPECT_EQ(vars->get(rt::String("x")).toInt(), 4);
  EXPECT_EQ(vars->get(rt::String("y")).toInt(), -6);
  auto before = orvexfl::events::EventHandler::interp->variables;
  // The script throws at its first cell, yet the interpreter must get its previous variable map
  // back.
  EXPECT_THROW(place(R"(<place x="0" y="0" width="3" count="3">missing_function(x)</place>)"), rt::Throw);
  EXPECT_EQ(orvexfl::events::EventHandler::interp->variables.get(), before.get());
  EXPECT_EQ(vars->get(rt::String("x")).toInt(), 0);  // later cells were not visited
}

// The accept expression itself pushes to visits, so an empty array proves it was never evaluated.
// The scripts are missing, unparsable, and an element instead of text.
TEST_F(GeneratePlaceTest, AnElementWithoutAUsableScriptFailsBeforeAnyCellIsTested) {
  for (const char* e : {R"(<place x="0" y="0" width="3" accept="visits.push(x) > 0"/>)",
                        R"(<place x="0" y="0" width="3" accept="visits.push(x) > 0">visits.push(</place>)",
                        R"(<place x="0" y="0" width="3" accept="visits.push(x) > 0"><tile/></place>)"})
    EXPECT_ANY_THROW(place(e)) << e;
  EXPECT_EQ(visits->length(), 0);
}

TEST_F(GeneratePlaceTest, TheGenerationInterpreterRunsPlaceNodes) {
  // Count 4 exceeds the two cells of the rectangle, so both get a tile and x = 0 stays outside.
  defineArea(R"(<area id="plot" width="4" height="4"><place x="-2" y="-2" width="2" count="4">area.setTile(x, y, 0, area.addTileIndex('dirt'))</place></area>)");
  rt::Ref<mining::world::Area> a = makeArea("plot");
  ASSERT_TRUE(a);
  for (int32_t x : {-2, -1}) EXPECT_GE(a->getTileId(x, -2, mining::world::Area::BASE_LAYER), 0) << x;
  EXPECT_LT(a->getTileId(0, -2, mining::world::Area::BASE_LAYER), 0);
}

}  // namespace
