// The loop width of an area and the folding of columns, distances and
// rectangles across the seam; the playable range.
#include <gtest/gtest.h>

#include "mining/world/Area.hpp"
#include "mining/world/support/AreaFixture.hpp"

namespace {

using mining::world::Area;
using platform::geom::Rectangle;

// Adds nothing to AreaFixture but a suite name; defineArea, makeArea and logged come from the
// base. Loop widths count tiles while rectangles and distances count pixels at 16 to a tile, so
// the loop of 100 used below folds at 1600.
class AreaLoopTest : public areatest::AreaFixture {};

TEST_F(AreaLoopTest, TheWidthLoopsOnlyWhenTheDefinitionSaysTrue) {
  struct Case {
    const char* xml;
    int32_t loop;
  };
  // The number may have a leading space and be hexadecimal, and a negative one is passed through.
  // A missing or unreadable width gives 0, while -1 means the looping attribute is not exactly
  // "true".
  for (const Case& c : {Case{R"(<area id="l" looping="true" width="100"/>)", 100},
                        Case{R"(<area id="l" looping="true" width=" 0x20"/>)", 32},
                        Case{R"(<area id="l" looping="true" width="-3"/>)", -3},
                        Case{R"(<area id="l" looping="true"/>)", 0},
                        Case{R"(<area id="l" looping="true" width="wide"/>)", 0},
                        Case{R"(<area id="l" looping="True" width="100"/>)", -1},
                        Case{R"(<area id="l" width="100"/>)", -1}}) {
    SCOPED_TRACE(c.xml);
    defineArea(c.xml);
    EXPECT_EQ(Area::parseLoop(rt::String("l")), c.loop);
    rt::Ref<Area> a = makeArea("l");
    EXPECT_EQ(a->getLoop(), c.loop);
    EXPECT_EQ(a->objects->loop, c.loop);
    EXPECT_EQ(a->lights->loop, c.loop);
  }
  // An unknown id gives the same -1 as an area that does not loop, so the log line is what tells
  // the two apart.
  EXPECT_EQ(Area::parseLoop(rt::String("gone")), -1);
  EXPECT_TRUE(logged("No Area found: gone"));
}

TEST_F(AreaLoopTest, NoLoopLeavesEverythingAlone) {
  // A zero width (looping without a width) does not loop either.
  for (int32_t loop : {-1, 0}) {
    auto a = rt::make<Area>(rt::String(), loop);
    EXPECT_EQ(a->__loopX(-5), -5);
    EXPECT_EQ(a->__loopX(250), 250);
    EXPECT_EQ(a->adjustDx(100000), 100000);
    // Spans 1590 to 1610, which would reach the tile at 0 if it were folded by 1600.
    auto b = rt::make<Rectangle>(1590, 0, 20, 16);
    EXPECT_FALSE(a->intersectsLoop(rt::make<Rectangle>(0, 0, 16, 16), b));
    EXPECT_EQ(b->x, 1590);
  }
  EXPECT_EQ(rt::make<Area>(rt::String())->getLoop(), -1);
}

TEST_F(AreaLoopTest, ColumnsAndDistancesFoldOnce) {
  auto a = rt::make<Area>(rt::String(), 100);
  // One width is added or taken off at most: 250 becomes 150, not 50. The range excludes its upper
  // end, so 100 folds and 99 stays.
  const std::pair<int32_t, int32_t> columns[] = {{-1, 99}, {100, 0}, {250, 150}, {-150, -50}, {99, 99}, {0, 0}};
  for (auto [x, folded] : columns) EXPECT_EQ(a->__loopX(x), folded) << x;
  // Half the loop is 800 pixels and the limit is strict: 801 - 1600 = -799, but 800 and -800 stay.
  const std::pair<int32_t, int32_t> distances[] = {{801, -799}, {800, 800}, {-801, 799}, {-800, -800}, {0, 0}};
  for (auto [dx, adjusted] : distances) EXPECT_EQ(a->adjustDx(dx), adjusted) << dx;
}

TEST_F(AreaLoopTest, RectanglesMeetAcrossTheSeamAndTheMoveStays) {
  auto a = rt::make<Area>(rt::String(), 100);
  auto tile = rt::make<Rectangle>(0, 0, 16, 16);
  auto b = rt::make<Rectangle>(1590, 0, 20, 16);
  EXPECT_TRUE(a->intersectsLoop(tile, b));
  // intersectsLoop moves the caller's second rectangle: 1590 - 1600 = -10.
  EXPECT_EQ(b->x, -10);
  // From the left half the move goes right.
  auto c = rt::make<Rectangle>(-12, 0, 8, 16);
  EXPECT_TRUE(a->intersectsLoop(rt::make<Rectangle>(1590, 0, 16, 16), c));
  EXPECT_EQ(c->x, 1588);
  // Touching edges do not meet, on either side.
  auto d = rt::make<Rectangle>(1584, 0, 16, 16);
  EXPECT_FALSE(a->intersectsLoop(tile, d));
  // The right edge lands on 0, the tile's left edge. The move stays although the answer is false.
  EXPECT_EQ(d->x, -16);
}

TEST_F(AreaLoopTest, AFractionCountsOnlyAcrossTheSeam) {
  auto a = rt::make<Area>(rt::String(), 100);
  auto tile = rt::make<Rectangle>(0, 0, 16, 16);
  // A direct overlap of one pixel is enough whatever the fraction.
  EXPECT_TRUE(a->intersectsLoop(tile, rt::make<Rectangle>(15, 0, 16, 16), 0.5));
  // Across the seam half of the smaller sides' area is needed: 8 x 16 of 16 x 16.
  EXPECT_TRUE(a->intersectsLoop(tile, rt::make<Rectangle>(1592, 0, 16, 16), 0.5));
  // Moved to -9, it covers 7 x 16 = 112 pixels, short of the 128 that 1592 just reaches.
  EXPECT_FALSE(a->intersectsLoop(tile, rt::make<Rectangle>(1591, 0, 16, 16), 0.5));
  EXPECT_TRUE(a->intersectsLoop(tile, rt::make<Rectangle>(1591, 0, 16, 16), 0.0));
}

TEST_F(AreaLoopTest, ThePlayableRangeFollowsTheSideExits) {
  defineArea(R"(<area id="r" width="200"><connection dir="right" fromX="40" area="x"/></area>)");
  rt::Ref<Area> r = makeArea("r");
  EXPECT_EQ(r->getStartX(), 0);
  // A right exit ends the range at its fromX; the width stays 200.
  EXPECT_EQ(r->getEndX(), 40);
  EXPECT_EQ(r->getWidth(), 200);
  defineArea(R"(<area id="w" width="200"><connection dir="left" fromX="-6" area="x"/></area>)");
  rt::Ref<Area> w = makeArea("w");
  EXPECT_EQ(w->getStartX(), -6);
  // With no right exit the range runs to the width.
  EXPECT_EQ(w->getEndX(), 200);
}

}  // namespace
