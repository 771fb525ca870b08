// The tiles, animations and names an area definition may override, and
// their defaults.
#include <gtest/gtest.h>

#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/support/AreaFixture.hpp"

namespace {

using mining::world::Area;
using tiles::Tile;
using tiles::TileAnimation;

// Checks which names, tiles and animations an area gives for its definition's attributes, and what
// it falls back to when an attribute, a tile or the whole definition is missing. The tests
// register area XML through the shared fixture, build an area and compare its getters with direct
// lookups by name. The getters follow the definition registered at the time of the call, so
// redefining or resetting it changes the answers of an area that is already built.
class AreaDefinedTilesTest : public areatest::AreaFixture {
 protected:
  static rt::Ref<Tile> tile(const char* id) { return Tile::get(rt::String(id)); }
  static rt::Ref<TileAnimation> anim(const char* id) { return TileAnimation::get(rt::String(id)); }
};

TEST_F(AreaDefinedTilesTest, WithoutADefinitionEveryGetterGivesItsDefault) {
  // The definition must exist while the area is made; resetting the generator afterwards leaves a
  // live area whose definition can no longer be found.
  defineArea(R"(<area id="gone"/>)");
  rt::Ref<Area> a = makeArea("gone");
  mining::world::Generate::reset();
  EXPECT_EQ(a->getCrack().std(), "crack");
  EXPECT_EQ(a->getTileBreak().std(), "tile_break");
  EXPECT_EQ(a->getOreAnim().std(), "ore");
  EXPECT_TRUE(a->getTileAnim().isNull());
  EXPECT_EQ(a->getTileScale(), 1.0);
  EXPECT_EQ(a->getWaterTile(), tile("water"));
  EXPECT_EQ(a->getWaterAltTile(), tile("water_alt"));
  EXPECT_EQ(a->getWaterAnim(), anim("water"));
  EXPECT_EQ(a->getWaterBlock(), tile("water_block"));
  EXPECT_EQ(a->getWaterBlockAnim(), anim("water_block"));
  EXPECT_EQ(a->getInvisibleBlock(), tile("invisible_block"));
  EXPECT_EQ(a->getInvisibleBlockAnim(), anim("invisible_block"));
  EXPECT_TRUE(logged("No Area found: gone"));
}

TEST_F(AreaDefinedTilesTest, NamesAreTakenAsWrittenEvenWhenEmpty) {
  defineArea(R"(<area id="n" crack="" tile_break="shatter" ore_anim="glint" tile_anim="sway" tile_scale="1.5"/>)");
  rt::Ref<Area> a = makeArea("n");
  EXPECT_EQ(a->getCrack().std(), "");
  EXPECT_FALSE(a->getCrack().isNull());
  EXPECT_EQ(a->getTileBreak().std(), "shatter");
  EXPECT_EQ(a->getOreAnim().std(), "glint");
  EXPECT_EQ(a->getTileAnim().std(), "sway");
  EXPECT_EQ(a->getTileScale(), 1.5);
  // The area built above sees the new definition under the same id. A scale that is not a number
  // gives 1.0, not the 1.5 read before.
  defineArea(R"(<area id="n" tile_scale="big"/>)");
  EXPECT_EQ(a->getTileScale(), 1.0);
}

TEST_F(AreaDefinedTilesTest, TilesResolveOrFallBackToTheirDefaultName) {
  defineArea(R"(<area id="lava" water="dirt" water_block="stone" invisible_block="bedrock" water_anim="crack"/>)");
  rt::Ref<Area> a = makeArea("lava");
  EXPECT_EQ(a->getWaterTile(), tile("dirt"));
  EXPECT_EQ(a->getWaterBlock(), tile("stone"));
  EXPECT_EQ(a->getInvisibleBlock(), tile("bedrock"));
  EXPECT_EQ(a->getWaterAnim(), anim("crack"));
  // The animations fall back to the default name, not to the tile attribute.
  EXPECT_EQ(a->getWaterBlockAnim(), anim("water_block"));
  // Without "water_alt" but with "water" the alternative is the water tile.
  EXPECT_EQ(a->getWaterAltTile(), tile("dirt"));

  defineArea(R"(<area id="odd" water="magma" water_alt="slush"/>)");
  rt::Ref<Area> b = makeArea("odd");
  // Clearing the log after construction ties the messages checked below to the getter calls.
  areatest::logLines().clear();
  EXPECT_EQ(b->getWaterTile(), tile("water"));
  EXPECT_TRUE(logged("No Tile found: magma"));
  // A missing "water_alt" goes on to the (missing) water tile, then its default.
  EXPECT_EQ(b->getWaterAltTile(), tile("water"));
  EXPECT_TRUE(logged("No Tile found: slush"));

  // The alternative tile does not need a "water" attribute beside it.
  defineArea(R"(<area id="alt" water_alt="copper"/>)");
  EXPECT_EQ(makeArea("alt")->getWaterAltTile(), tile("copper"));
}

TEST_F(AreaDefinedTilesTest, AMissingDefaultIsNullAndReported) {
  // This drops the registered default tiles too, so the last lookup of the fallback fails as well.
  tiles::Tile::reset();
  defineArea(R"(<area id="bare"/>)");
  rt::Ref<Area> a = makeArea("bare");
  EXPECT_FALSE(a->getWaterTile());
  EXPECT_FALSE(a->getInvisibleBlock());
  EXPECT_TRUE(logged("No Tile found: water"));
  EXPECT_TRUE(logged("No Tile found: invisible_block"));
}

TEST_F(AreaDefinedTilesTest, TheFixtureAnimationsHaveTheLengthsItStates) {
  const std::pair<const char*, double> lengths[] = {{"crack", 40},       {"tile_break", 12},      {"water", 20},
                                                    {"water_block", 10}, {"invisible_block", 10}, {"ore", 30}};
  for (auto [id, length] : lengths) {
    rt::Ref<TileAnimation> a = anim(id);
    // An empty table would make the index below -1, so the test stops here first.
    ASSERT_TRUE(a && a->cdf && a->cdf->length() > 0) << id;
    // The table is cumulative: its last entry is the whole length, such as 40 for "crack".
    EXPECT_EQ(a->cdf->get(a->cdf->length() - 1), length) << id;
  }
}

}  // namespace
