// The core data's tiles and animations: everything an area names by default
// is there, on the sheet, with the animation lengths the data gives.
#include <gtest/gtest.h>

#include <string>

#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "platform/File.hpp"
#include "platform/Lib.hpp"
#include "runtime/XmlIterator.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

class CoreTilesDataTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    tiles::Tile::reset();
    tiles::TileAnimation::anims = nullptr;
    const std::string folder = std::string(CRAGMERE_SOURCE_DIR) + "/data/core/tiles/";
    tiles::Tile::loadTilesheet(rt::String("core_tiles.png"), areatest::xml("<tilesheet width='16' height='16'/>"),
                               rt::String(folder));
    auto doc = rt::Xml::parseElement(platform::File::getContent(rt::String(folder + "tiles.xml")));
    auto it = rt::make<rt::XmlIterator>(doc, rt::XmlIterator::Filter::Elements);
    while (it->hasNext()) {
      rt::Ref<rt::Xml> e = it->next();
      const rt::String kind = e->get_nodeName(), id = e->get(rt::String("id"));
      if (kind == rt::String("tile")) tiles::Tile::setTile(id, rt::String(folder), e);
      if (kind == rt::String("animation")) tiles::TileAnimation::setAnimation(id, e);
    }
  }
  void TearDown() override {
    orvexfl::AutoTileBitmap::reset();
    AreaFixture::TearDown();
    platform::Lib::reset();
  }
};

TEST_F(CoreTilesDataTest, EveryTileTheWorldNamesIsOnTheSheet) {
  for (const char* id : {"stone", "dirt", "grass", "ore", "bedrock", "copper", "cable", "invisible_block", "water",
                         "water_alt", "water_block", "crack"}) {
    rt::Ref<tiles::Tile> t = tiles::Tile::get(rt::String(id));
    ASSERT_TRUE(t) << id;
    EXPECT_EQ(t->getWidth(), 16) << id;
  }
  EXPECT_FALSE(loggedPrefix("No Tile found"));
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
