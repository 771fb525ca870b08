// Rideable definitions: the interior element's positions in pixels.

#include "mining/world/RideableInfo.hpp"

#include <gtest/gtest.h>

#include "orvexfl/XmlPath.hpp"

using mining::world::Interior;
using mining::world::RideableInfo;

namespace {

// Definitions are built straight from XML text, with no area or running game, so both tests check
// parsing alone. One reads the positions through the definition's interior field, the other which
// interior element that field stands for.
rt::Ref<RideableInfo> define(const std::string& text) {
  return rt::make<RideableInfo>(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("")));
}

struct InteriorCase {
  const char* attrs;
  int enterX, enterY, operateX, operateY, exitX, exitY, offsetX, offsetY;
};

TEST(RideableInfoTest, InteriorPositionsConvertTilesToPixels) {
  // A tile is 16 pixels and the product is rounded to the nearest: 0.03 * 16 = 0.48 gives 0, 0.04
  // * 16 = 0.64 gives 1. A left-out operating position takes the entry's, offsets stay in pixels,
  // and text that is no number gives 0.
  const InteriorCase cases[] = {
      {"enterX='2.5' enterY='3'", 40, 48, 40, 48, 0, 0, 0, 0},
      {"enterX='0.03'", 0, 0, 0, 0, 0, 0, 0, 0},
      {"enterX='0.04'", 1, 0, 1, 0, 0, 0, 0, 0},
      {"enterX='-1.5' operateX='1' operateY='-2' exitX='4' exitY='-0.5'", -24, 0, 16, -32, 64, -8, 0, 0},
      {"offsetX='5' offsetY='-3'", 0, 0, 0, 0, 0, 0, 5, -3},
      {"offsetX='five' enterY='none'", 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const InteriorCase& c : cases) {
    SCOPED_TRACE(c.attrs);
    auto info = define(std::string("<ship id='s'><interior area='ship_inside' ") + c.attrs + "/></ship>");
    ASSERT_TRUE(info->interior);
    const Interior& i = *info->interior;
    EXPECT_EQ(i.area.std(), "ship_inside");
    EXPECT_EQ(i.enterX, c.enterX);
    EXPECT_EQ(i.enterY, c.enterY);
    EXPECT_EQ(i.operateX, c.operateX);
    EXPECT_EQ(i.operateY, c.operateY);
    EXPECT_EQ(i.exitX, c.exitX);
    EXPECT_EQ(i.exitY, c.exitY);
    EXPECT_EQ(i.offsetX, c.offsetX);
    EXPECT_EQ(i.offsetY, c.offsetY);
  }
}

TEST(RideableInfoTest, TheFirstInteriorCountsAndNoneGivesNull) {
  auto two = define("<ship id='s'><interior area='first'/><interior area='second'/></ship>");
  ASSERT_TRUE(two->interior);
  EXPECT_EQ(two->interior->area.std(), "first");
  EXPECT_FALSE(define("<ship id='s'/>")->interior);
  // An interior element without an area still gives an interior, so a null area needs its own
  // check.
  auto bare = define("<ship id='s'><interior/></ship>");
  ASSERT_TRUE(bare->interior);
  EXPECT_TRUE(bare->interior->area.isNull());
}

}  // namespace
