// Generation shapes: rectangle and trapezoid walks, their attribute
// expressions, the shape kinds by type and the compound walk of one element.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "mining/world/CompoundShape.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/RectangleShape.hpp"
#include "mining/world/Shapes.hpp"
#include "mining/world/Trapezoid.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::world::Shape;
using mining::world::Shapes;
using Cells = std::vector<std::pair<int, int>>;

// Builds shapes from small XML texts and compares the cells they hand out, in order, with lists
// written by hand. Single shapes come from Shapes::parse, while Generate::makeShape joins an
// element's own shape with those of its children into one compound walk that skips repeated cells.
// Attribute expressions are worked out with the variables in vars. Walking uses a shape up, so
// tests read bounds and the record of cells afterwards, and build a second shape from the same
// text when they compare two ways of walking.
class ShapesTest : public areatest::AreaFixture {
 protected:
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();

  // One point is filled again at each step, so its numbers are copied out before the next call.
  // The limit of 1000 turns a walk that would not end into a failed comparison; longer walks need
  // a loop of their own.
  static Cells walk(const rt::Dynamic& shape) {
    Cells out;
    auto p = rt::make<orvex::display::IPoint2D>();
    while (Shape::hasNextOf(shape) && out.size() < 1000) {
      Shape::nextOf(shape, p);
      out.emplace_back(p->x, p->y);
    }
    return out;
  }
  rt::Dynamic parse(const std::string& text) { return Shapes::parse(rt::Dynamic(areatest::xml(text)), vars); }
  // Rows y0.. with spans [from, to) as cells.
  static Cells rows(int y0, const std::vector<std::pair<int, int>>& spans) {
    Cells out;
    for (const auto& [from, to] : spans) {
      // A span whose end is not past its start still gives its first cell, as the shapes
      // themselves do: {2, 2} gives the cell at 2.
      for (int x = from; x < std::max(to, from + 1); ++x) out.emplace_back(x, y0);
      ++y0;
    }
    return out;
  }
};

// Cells come left to right and then down, and the end is excluded. The end is the start plus the
// size, and the fraction is dropped from that sum, not from the size: with y = -2 and a height of
// 1.5, cutting the height to 1 first would lose row -1. A missing x or y counts as 0.
TEST_F(ShapesTest, RectanglesWalkRowByRow) {
  vars->set(rt::String("a"), rt::Dynamic(-2));
  struct Case {
    const char* xml;
    Cells cells;
  } cases[] = {
      {R"(<shape x="2" y="5" width="3" height="2"/>)", {{2, 5}, {3, 5}, {4, 5}, {2, 6}, {3, 6}, {4, 6}}},
      {R"(<shape width="2" height="1"/>)", {{0, 0}, {1, 0}}},
      // A width of 0 or less still gives one cell per row; the bound drops the fraction.
      {R"(<shape x="-3" y="-2" width="0" height="2"/>)", {{-3, -2}, {-3, -1}}},
      {R"(<shape x="-1" width="1.9" height="1"/>)", {{-1, 0}}},
      {R"(<shape x="0" width="3" height="-1"/>)", {}},
      // -2 + 1.5 = -0.5 drops its fraction toward 0: rows -2 and -1.
      {R"(<shape x="a * 2" y="a" width="-a" height="1 + 0.5"/>)", {{-4, -2}, {-3, -2}, {-4, -1}, {-3, -1}}},
  };
  for (const Case& c : cases) {
    rt::Dynamic shape = parse(c.xml);
    ASSERT_TRUE(shape.as<mining::world::_Shapes::Rectangle>()) << c.xml;
    EXPECT_EQ(walk(shape), c.cells) << c.xml;
  }
}

TEST_F(ShapesTest, AFailingAttributeIsReportedAndCountsAsZero) {
  rt::Dynamic shape = parse(R"(<shape x="4" y="1" width="nope(" height="2"/>)");
  // The broken width becomes 0, and a width of 0 still gives one cell per row, so x = 4 appears in
  // rows 1 and 2. The other attributes keep their values.
  EXPECT_EQ(walk(shape), (Cells{{4, 1}, {4, 2}}));
  EXPECT_TRUE(loggedPrefix("Script Error: "));
}

// Between the two spans both ends move in a straight line and are rounded. Row 1 is a quarter of
// the way from 0..4 to 2..6, so 0.5 and 4.5 become 1 and 5; row 3 gives 1.5 and 5.5, which become
// 2 and 6. The "top" and "bottom" attributes change which rows are walked, not the slope: rows
// above the top span repeat it, and rows from the bottom span on repeat that one.
TEST_F(ShapesTest, TrapezoidsBlendTheirSpans) {
  const std::string spans = R"(<top y="0" fromX="0" toX="4"/><bottom y="4" fromX="2" toX="6"/></shape>)";
  struct Case {
    std::string attrs;
    Cells cells;
  } cases[] = {
      {"", rows(0, {{0, 4}, {1, 5}, {1, 5}, {2, 6}})},
      {R"(bottom="6")", rows(0, {{0, 4}, {1, 5}, {1, 5}, {2, 6}, {2, 6}, {2, 6}})},
      {R"(top="-2")", rows(-2, {{0, 4}, {0, 4}, {0, 4}, {1, 5}, {1, 5}, {2, 6}})},
      // Starting below the top row: the first row still has the top span.
      {R"(top="1")", rows(1, {{0, 4}, {1, 5}, {2, 6}})},
  };
  for (const Case& c : cases) {
    rt::Dynamic shape = parse(R"(<shape type="trapezoid" )" + c.attrs + ">" + spans);
    ASSERT_TRUE(shape.as<mining::world::Trapezoid>()) << c.attrs;
    EXPECT_EQ(walk(shape), c.cells) << c.attrs;
  }
  // Rows without width give one cell each, at negative positions too.
  rt::Dynamic thin = parse(
      R"(<shape type="trapezoid"><top y="-3" fromX="-5" toX="-5"/><bottom y="-1" fromX="-5" toX="-7"/></shape>)");
  // Row -2 lies halfway, where the span runs from -5 to -6. Its end is before its start, so the
  // row gives just the cell at -5. Row -1 is the excluded end.
  EXPECT_EQ(walk(thin), (Cells{{-5, -3}, {-5, -2}}));
}

TEST_F(ShapesTest, TheTypeChoosesTheShape) {
  EXPECT_TRUE(parse(R"(<shape type="none" width="3" height="3"/>)").isNull());
  // An unknown type falls back to a rectangle, unlike "none", which gives null.
  EXPECT_TRUE(parse(R"(<shape type="oval" width="1" height="1"/>)").as<mining::world::_Shapes::Rectangle>());
  // A trapezoid without both spans is no shape, and says so.
  EXPECT_TRUE(parse(R"(<shape type="trapezoid"><top y="0" fromX="0" toX="2"/></shape>)").isNull());
  EXPECT_TRUE(logged("Trapezoid shape needs a \"top\" and a \"bottom\" element"));
  // Built directly, the same lack of spans throws, where parse gives null and a log entry.
  EXPECT_THROW(rt::make<mining::world::Trapezoid>(rt::Dynamic(areatest::xml("<shape/>")), vars), rt::Throw);
}

TEST_F(ShapesTest, AnElementsShapesGiveEachCellOnce) {
  auto element = areatest::xml(R"(<fill x="-1" y="-1" width="2" height="2">
      <shape x="0" y="0" width="2" height="1"/>
      <shape type="none"/>
      <shape type="trapezoid"><top y="-2" fromX="-1" toX="0"/><bottom y="-1" fromX="0" toX="0"/></shape>
    </fill>)");
  rt::Ref<mining::world::CompoundShape> shape = mining::world::Generate::makeShape(rt::Dynamic(element), vars);
  // The element's own rectangle counts as the first shape, followed by the child rectangle and the
  // trapezoid; "none" takes no place in the list.
  ASSERT_EQ(shape->shapes->length(), 3);
  // The child rectangle covers (0, 0) again, so it adds just (1, 0). The trapezoid adds its one
  // row at -2.
  EXPECT_EQ(walk(rt::Dynamic(shape)), (Cells{{-1, -1}, {0, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -2}}));
  EXPECT_EQ(shape->bounds->min_x, -1);
  EXPECT_EQ(shape->bounds->min_y, -2);
  // The upper bounds are exclusive: the rightmost cell is at x = 1 and the lowest at y = 0, which
  // gives 2 and 1.
  EXPECT_EQ(shape->bounds->max_x, 2);
  EXPECT_EQ(shape->bounds->max_y, 1);
  // Without a "width" the element itself is no shape.
  auto bare = mining::world::Generate::makeShape(rt::Dynamic(areatest::xml("<fill x='5'/>")), vars);
  EXPECT_EQ(bare->shapes->length(), 0);
  EXPECT_FALSE(bare->hasNext());
  // Bounds without cells hold this number instead of a position, so code that reads them has to
  // know first that the shape gave a cell.
  EXPECT_EQ(bare->bounds->min_x, 100000);
}

// The reflected names hasNext, next and endY have to keep working apart from the C++ calls. With y
// missing and a height of 1, endY is 0 + 1.
TEST_F(ShapesTest, ShapesAreWalkedByName) {
  rt::Dynamic shape = parse(R"(<shape x="-2" width="1" height="1"/>)");
  auto p = rt::make<orvex::display::IPoint2D>();
  ASSERT_TRUE(rt::Reflect::callField(shape, rt::Atom("hasNext"), {}).toBool());
  rt::Reflect::callField(shape, rt::Atom("next"), {rt::Dynamic(p)});
  EXPECT_EQ(p->x, -2);
  EXPECT_FALSE(rt::Reflect::callField(shape, rt::Atom("hasNext"), {}).toBool());
  EXPECT_EQ(rt::Reflect::field(shape, rt::Atom("endY")).toInt(), 1);
}

}  // namespace

namespace {

TEST_F(ShapesTest, CellsHandedOutAreHeldWhetherOrNotTheMapWasRead) {
  auto element = areatest::xml(R"(<area x="-600" y="-1" width="1200" height="2">
      <shape x="-1" y="-2" width="3" height="2"/>
    </area>)");
  rt::Ref<mining::world::CompoundShape> shape = mining::world::Generate::makeShape(rt::Dynamic(element), vars);
  std::vector<int32_t> order;
  auto point = rt::make<orvex::display::IPoint2D>();
  // This walk has its own loop because the fixture's walk stops at 1000 cells. It stores keys,
  // which pack both coordinates into one number, so that the order can be compared with the map's
  // keys below.
  while (shape->hasNext()) {
    shape->next(point);
    order.push_back(mining::world::CompoundShape::key(point->x, point->y));
  }
  // 2 rows of 1,200 plus the one row of the child above them.
  ASSERT_EQ(order.size(), 2403u);
  // These questions come before getTiles is called, so they check the record as it is kept during
  // the walk. The cells at 600 and 2 are the excluded ends of their rows.
  EXPECT_TRUE(shape->holds(-600, -1));
  EXPECT_TRUE(shape->holds(599, 0));
  EXPECT_TRUE(shape->holds(1, -2));
  EXPECT_FALSE(shape->holds(600, 0));
  EXPECT_FALSE(shape->holds(2, -2));
  // The map, read afterwards, lists the cells in the order they came.
  rt::Ref<rt::IntMap<bool>> tiles = shape->getTiles();
  EXPECT_EQ(tiles->keys(), order);
  EXPECT_TRUE(shape->holds(599, 0));
  // Once handed out, the map is the record: a change to it is seen.
  tiles->remove(mining::world::CompoundShape::key(599, 0));
  // From here on holds has to ask the map itself; an answer from a separate record would still be
  // true.
  EXPECT_FALSE(shape->holds(599, 0));
}

TEST_F(ShapesTest, AMapSetBeforeTheWalkDecidesWhichCellsAreNew) {
  auto element = areatest::xml(R"(<area x="0" y="0" width="3" height="1"/>)");
  rt::Ref<mining::world::CompoundShape> shape = mining::world::Generate::makeShape(rt::Dynamic(element), vars);
  auto seen = rt::make<rt::IntMap<bool>>();
  seen->set(mining::world::CompoundShape::key(1, 0), true);
  // The map has to be in place before the first cell is handed out, because it decides what counts
  // as already given.
  rt::Reflect::setField(rt::Dynamic(shape), rt::Atom("tiles"), rt::Dynamic(seen));
  EXPECT_EQ(walk(rt::Dynamic(shape)), (Cells{{0, 0}, {2, 0}}));
  // The walk goes on using the map it was given rather than a copy: the two new cells join the one
  // put in by hand, which makes 3.
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(shape), rt::Atom("tiles")).object(), seen.get());
  EXPECT_EQ(seen->size(), 3);
}

TEST_F(ShapesTest, OverlapsAreGivenOnceAtTheFirstShapesPlace) {
  // The definition itself is the first rectangle; "none" on a child adds nothing.
  auto element = areatest::xml(R"(<area x="-2" y="-1" width="2" height="2">
      <shape x="-1" y="-1" width="2" height="1"/>
      <shape type="none" width="5"/>
    </area>)");
  rt::Ref<mining::world::CompoundShape> shape = mining::world::Generate::makeShape(rt::Dynamic(element), vars);
  // Asking again before `next` does not advance the run.
  EXPECT_TRUE(shape->hasNext());
  EXPECT_TRUE(shape->hasNext());
  // The walk still begins at (-2, -1), so the two questions above used up no cell. The child's
  // (-1, -1) was already given by the element, which leaves it (0, -1).
  EXPECT_EQ(walk(rt::Dynamic(shape)), (Cells{{-2, -1}, {-1, -1}, {-2, 0}, {-1, 0}, {0, -1}}));
  EXPECT_FALSE(shape->hasNext());
  EXPECT_FALSE(shape->current);
  EXPECT_EQ(shape->getTiles()->size(), 5);
  EXPECT_TRUE(shape->getTiles()->exists(mining::world::CompoundShape::key(0, -1)));
  EXPECT_EQ(shape->bounds->toString().std(), "[-2,-1]-[1,1]");

  // A definition whose own shape is "none" gives only its children's cells.
  auto none = mining::world::Generate::makeShape(
      rt::Dynamic(areatest::xml(R"(<area type="none" width="9" height="9"><shape x="5" y="7" width="1" height="1"/></area>)")),
      vars);
  // The "none" on the element removes its own 9 by 9 cells but does not stop the walk over its
  // children.
  EXPECT_EQ(walk(rt::Dynamic(none)), (Cells{{5, 7}}));
  EXPECT_EQ(none->bounds->min_x, 5);
  EXPECT_EQ(none->bounds->min_y, 7);
  EXPECT_EQ(none->bounds->max_x, 6);
  EXPECT_EQ(none->bounds->max_y, 8);
}

// The cell walk is the measure here: nextRun has to give the same cells in the same order, merely
// grouped. In the first case, row -3 of the second shape has new cells only at -8 to -6 and at 2
// to 3, because the element took -5 to 1, so that row needs at least two runs.
TEST_F(ShapesTest, RowRunsGiveTheCellWalksCellsBoundsAndRecord) {
  const char* spans = R"(<top y="-3" fromX="-6" toX="-2"/><bottom y="1" fromX="-4" toX="3"/>)";
  const std::string cases[] = {
      // Overlaps: a later shape's row run is cut by cells handed out before.
      R"(<a x="-5" y="-4" width="7" height="3"><shape x="-8" y="-3" width="12" height="3"/>
         <shape x="-2" y="-6" width="1" height="9"/></a>)",
      R"(<a x="3" y="2" width="0" height="3"><shape x="2" y="2" width="-4" height="2"/></a>)",
      std::string(R"(<a x="-2" y="-2" width="3" height="2"><shape type="trapezoid" bottom="3">)") + spans +
          R"(</shape><shape type="trapezoid" top="-5">)" + spans + "</shape></a>",
      // Empty: no height, no shapes at all, a "none" shape.
      R"(<a x="1" y="1" width="4" height="0"/>)",
      R"(<a/>)",
      R"(<a type="none" width="3" height="3"><shape x="-1" y="-1" width="1" height="1"/></a>)",
  };
  for (const std::string& text : cases) {
    // A limit of 1 makes each run a single cell, 2 and 3 break rows in the middle, and 1000 is
    // longer than the rows used here.
    for (const int32_t most : {1, 2, 3, 1000}) {
      auto byCell = mining::world::Generate::makeShape(rt::Dynamic(areatest::xml(text)), vars);
      auto byRun = mining::world::Generate::makeShape(rt::Dynamic(areatest::xml(text)), vars);
      const Cells cells = walk(rt::Dynamic(byCell));
      Cells runs;
      int32_t x = 0, y = 0;
      // nextRun puts the start of the run in x and y and returns its length; 0 means that no cells
      // are left.
      for (int32_t n; (n = byRun->nextRun(x, y, most)) > 0;) {
        ASSERT_LE(n, most) << text;
        for (int32_t i = 0; i < n; ++i) runs.emplace_back(x + i, y);
      }
      EXPECT_EQ(runs, cells) << text << " by " << most;
      EXPECT_FALSE(byRun->hasNext());
      EXPECT_EQ(byRun->bounds->toString().std(), byCell->bounds->toString().std()) << text;
      // The grid reaches past the cells of all the cases on each side, so a cell recorded by
      // mistake next to a shape shows as well as a missing one.
      for (int32_t cy = -8; cy < 6; ++cy)
        for (int32_t cx = -10; cx < 8; ++cx) ASSERT_EQ(byRun->holds(cx, cy), byCell->holds(cx, cy)) << text;
      EXPECT_EQ(byRun->getTiles()->size(), byCell->getTiles()->size()) << text;
    }
  }
}

TEST_F(ShapesTest, ACompoundShapeIsWalkedAndReadByName) {
  auto shape = mining::world::Generate::makeShape(rt::Dynamic(areatest::xml(R"(<a x="-3" width="1" height="1"/>)")), vars);
  const rt::Dynamic s(shape);
  EXPECT_TRUE(rt::Reflect::callField(s, rt::Atom("hasNext"), {}).toBool());
  auto p = rt::make<orvex::display::IPoint2D>();
  rt::Reflect::callField(s, rt::Atom("next"), {rt::Dynamic(p)});
  EXPECT_EQ(p->x, -3);
  EXPECT_FALSE(rt::Reflect::callField(s, rt::Atom("hasNext"), {}).toBool());
  // The single cell is at -3, so the exclusive upper bound is -2.
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::field(s, rt::Atom("bounds")), rt::Atom("max_x")).toInt(), -2);
  EXPECT_TRUE(rt::Reflect::field(s, rt::Atom("current")).isNull());
}

}  // namespace
