// The ASCII test areas: what the legend writes into each layer, missing
// chunks, the definition, loop width, water level and connections.

#include "mining/support/AsciiArea.hpp"

#include "mining/world/support/AreaFixture.hpp"

using ascii_area::AsciiArea;
using mining::world::Area;

namespace {

class AsciiAreaTest : public areatest::AreaFixture {};

TEST_F(AsciiAreaTest, TheLegendFillsFrontBackAndWaterLayers) {
  // The first character lands on (-2, 3), so 'W', second in the second row, is cell (-1, 4). Its
  // water byte is 4 for water plus 128 for full water, the 132 in the table.
  auto a = AsciiArea{{"#F.~", "wWBX", "hxL "}}.at(-2, 3).build();
  struct Case {
    int32_t x, y;
    bool front, back;
    int32_t water;
  } cases[] = {
      {-2, 3, true, true, 0},   {-1, 3, true, false, 0},  {0, 3, false, true, 0},   {1, 3, false, false, 4},
      {-2, 4, false, true, 4},  {-1, 4, false, true, 132}, {0, 4, false, true, 8},  {1, 4, false, false, 64},
      {-2, 5, false, true, 2},  {-1, 5, true, true, 64},  {0, 5, false, false, 1},  {1, 5, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // An empty layer gives a negative tile id, so the sign alone tells whether the cell holds a
    // tile.
    EXPECT_EQ(a->getTileId(c.x, c.y, Area::BASE_LAYER) >= 0, c.front);
    EXPECT_EQ(a->getTileId(c.x, c.y, Area::BACK_LAYER) >= 0, c.back);
    EXPECT_EQ(a->getFlags(c.x, c.y), c.water);
  }
  // Stops the test here if the tile is missing, since the next lines read through the pointer.
  ASSERT_TRUE(a->getTile(-2, 3, Area::BASE_LAYER));
  EXPECT_EQ(a->getTile(-2, 3, Area::BASE_LAYER)->id, rt::String("dirt"));
  EXPECT_EQ(a->getTile(-2, 3, Area::BACK_LAYER)->id, rt::String("stone"));
}

TEST_F(AsciiAreaTest, MissingCellsLeaveTheirChunkUnmade) {
  // Columns 16 and up lie in chunk (1, 0), painted only with '?'.
  auto a = AsciiArea{{"#               ??"}}.build();
  // The blanks after '#' are still written as empty cells. Columns 0 to 15 shifted right by 4 give
  // chunk 0, while 16 and 17 give chunk 1, which gets no write.
  EXPECT_TRUE(a->floor->hasChunk(0, 0));
  EXPECT_FALSE(a->floor->hasChunk(1, 0));
}

TEST_F(AsciiAreaTest, CustomEntriesIdDefinitionLoopWaterLevelAndLinks) {
  auto a = AsciiArea{{"g"}}
               .with('g', {"grass", nullptr, 0, "copper"})
               .named("cave", R"(canFly="false")")
               .looping(40)
               .water(7)
               .link({"left", -1, 30, "field", std::nullopt, 5})
               .link({"down", 20, 0, "deep"})
               .build();
  EXPECT_EQ(a->getTile(0, 0, Area::BASE_LAYER)->id, rt::String("grass"));
  EXPECT_EQ(a->getTile(0, 0, Area::ORE_LAYER)->id, rt::String("copper"));
  EXPECT_EQ(a->id, rt::String("cave"));
  // Comes from the attribute text given to `named`, which `build` puts into the registered
  // definition.
  EXPECT_FALSE(a->canFly());
  EXPECT_TRUE(a->isLooping());
  EXPECT_EQ(a->getLoop(), 40);
  EXPECT_EQ(a->waterLevel, 7);
  // Only cell (0, 0) is painted, so the water here comes from the level alone. Row 7 itself counts
  // as water and row 6 above it does not.
  EXPECT_TRUE(a->isWater(3, 7));
  EXPECT_FALSE(a->isWater(3, 6));
  ASSERT_TRUE(a->left);
  EXPECT_EQ(a->left->toX, 30);
  EXPECT_EQ(a->left->area, rt::String("field"));
  EXPECT_TRUE(a->left->horiz);
  // The link passes nullopt for `forceX`, so the 5 fills `forceY`.
  EXPECT_EQ(a->left->forceY, rt::Dynamic(5));
  ASSERT_TRUE(a->down);
  // `build` makes "up" and "down" links vertical, which clears `horiz`; "left" above keeps it set.
  EXPECT_FALSE(a->down->horiz);
  // No "right" link was given, so that side stays null.
  EXPECT_FALSE(a->right);
}

}  // namespace
