// The spot tests of creatures and placed objects: the block test, the
// bottom search and the bottom codes of an element.
#include "mining/enemy/EnemySpawner.hpp"

#include <gtest/gtest.h>

#include "mining/world/support/AreaFixture.hpp"

namespace {

using mining::enemy::EnemySpawner;
using mining::world::Area;

class EnemySpawnerTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    defineArea(R"(<area id="den"/>)");
    area = makeArea("den");
    // Ground row 0 at columns -4 .. 3; an ore in the ground at column 2.
    for (int32_t x = -4; x < 4; ++x) put(x, 0, "dirt");
    area->setTile(2, 0, Area::ORE_LAYER, area->addTileIndex(rt::String("copper")));
  }
  void put(int32_t x, int32_t y, const char* tile, int32_t layer = Area::BASE_LAYER) {
    area->setTile(x, y, layer, area->addTileIndex(rt::String(tile)));
  }
  bool fits(int32_t x, int32_t y, int32_t w, int32_t h, bool noSupport = false, bool underwater = false,
            int32_t code = 0, const char* tile = nullptr) {
    return EnemySpawner::_canPlace(area, x, y, w, h, noSupport, underwater, code,
                                   tile ? rt::String(tile) : rt::String());
  }
  rt::Ref<Area> area;
};

TEST_F(EnemySpawnerTest, ABlockNeedsOpenCellsWithSupportUnderItsBottomRow) {
  EXPECT_TRUE(fits(-4, -1, 8, 3));
  EXPECT_FALSE(fits(-4, -1, 9, 1));            // column 4 has no ground below
  EXPECT_TRUE(fits(-4, -1, 9, 1, true));       // unless no support is needed
  EXPECT_FALSE(fits(-4, 0, 1, 1, true));       // the block's own cells must be open
  EXPECT_TRUE(fits(-4, 0, 1, 1, true, false, 0, "dirt"));  // unless they must show the tile
  EXPECT_FALSE(fits(2, 0, 1, 1, true, false, 0, "dirt"));  // ...and carry no ore
  EXPECT_FALSE(fits(-4, 0, 1, 1, true, false, 0, "stone"));
  EXPECT_FALSE(fits(-4, 0, 1, 1, true, false, 0, "unknown_tile"));
}

TEST_F(EnemySpawnerTest, BottomCodesAskForGroundBelowOrACeilingAboveAndAnEmptyBackWall) {
  put(-1, -3, "stone");
  EXPECT_TRUE(fits(-1, -1, 1, 1, false, false, -1));
  EXPECT_FALSE(fits(-1, -2, 1, 1, true, false, -1));  // nothing solid right below
  EXPECT_TRUE(fits(-1, -2, 1, 1, true, false, 1));    // the ceiling above row -2
  EXPECT_FALSE(fits(-1, -1, 1, 1, true, false, 1));
  put(-1, -1, "dirt", Area::BACK_LAYER);
  EXPECT_FALSE(fits(-1, -1, 1, 1, false, false, -1));  // a back wall is in the way for 1 and -1
  EXPECT_TRUE(fits(-1, -1, 1, 1, false, false, -2));
  EXPECT_TRUE(fits(-1, -1, 1, 1, false, false, 0));
}

TEST_F(EnemySpawnerTest, WaterIsTheFlagBitOrOpenCellsAtTheWaterLevel) {
  area->waterLevel = 5;
  EXPECT_FALSE(fits(10, 6, 1, 1, true, false));
  EXPECT_TRUE(fits(10, 6, 1, 1, true, true));
  EXPECT_FALSE(fits(10, 4, 1, 1, true, true));
  area->setTile(10, 4, Area::FLAG_LAYER, 4 - 1);  // water byte with the bit 4
  EXPECT_TRUE(fits(10, 4, 1, 1, true, true));
  EXPECT_FALSE(fits(10, 4, 1, 1, true, false));
}

TEST_F(EnemySpawnerTest, AdjustBottomSettlesOnTheGroundOrUnderTheCeiling) {
  put(0, -6, "stone");
  struct Case {
    int32_t y, fromY, toY, code, want;
  };
  for (const Case& c : {Case{-3, -8, 2, 0, -3}, Case{-3, -8, 2, -1, -1}, Case{0, -8, 2, -1, -1},
                        Case{-3, -8, -2, -1, -3}, Case{-3, -8, 2, 1, -5}, Case{-6, -8, 2, 1, -5},
                        Case{-3, -4, 2, 1, -3}})
    EXPECT_EQ(EnemySpawner::adjustBottom(area, 0, c.y, c.fromY, c.toY, c.code), c.want)
        << c.y << " " << c.fromY << " " << c.toY << " " << c.code;
}

TEST_F(EnemySpawnerTest, ParseBottomTriesTheAttributesInOrder) {
  struct Case {
    const char* element;
    int32_t code;
  };
  for (const Case& c : {Case{R"(<o bottom="true" top="true"/>)", -1}, Case{R"(<o top="true" bottom="back"/>)", 1},
                        Case{R"(<o bottom="back" top="back"/>)", -2}, Case{R"(<o top="back"/>)", 2},
                        Case{R"(<o bottom="yes"/>)", 0}, Case{R"(<o/>)", 0}})
    EXPECT_EQ(EnemySpawner::parseBottom(rt::Dynamic(areatest::xml(c.element))), c.code) << c.element;
}

}  // namespace
