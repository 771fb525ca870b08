// The core data's tiles and animations: everything an area names by default
// is there, on the sheet, with the animation lengths the data gives.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "mining/world/support/TilesDataFixture.hpp"

namespace {

class CoreTilesDataTest : public areatest::TilesDataFixture {
 protected:
  void SetUp() override {
    TilesDataFixture::SetUp();
    load("core_tiles.png", "tiles.xml");
  }
};

TEST_F(CoreTilesDataTest, EveryTileTheWorldNamesIsOnTheSheet) {
  for (const char* id : {"stone", "dirt", "grass", "ore", "bedrock", "copper", "cable", "invisible_block", "water",
                         "water_alt", "water_block", "crack", "iron", "crystal", "torch", "rail", "rail_cross"}) {
    rt::Ref<tiles::Tile> t = tiles::Tile::get(rt::String(id));
    ASSERT_TRUE(t) << id;
    EXPECT_EQ(t->getWidth(), 16) << id;
  }
  EXPECT_FALSE(loggedPrefix("No Tile found"));
  for (const std::string& l : areatest::logLines()) ADD_FAILURE() << l;  // the sheet image loads too
}

TEST_F(CoreTilesDataTest, AnimationsHaveTheirLengths) {
  const std::pair<const char*, double> lengths[] = {{"crack", 40},         {"tile_break", 12},     {"water", 20},
                                                    {"water_block", 10},   {"invisible_block", 10}, {"ore", 30},
                                                    {"ore_glint", 20}};
  for (auto [id, length] : lengths) {
    rt::Ref<tiles::TileAnimation> a = tiles::TileAnimation::get(rt::String(id));
    ASSERT_TRUE(a) << id;
    ASSERT_GT(a->cdf->length(), 0) << id;
    EXPECT_EQ(a->cdf->get(a->cdf->length() - 1), length) << id;
  }
}

}  // namespace
