// Shores: the band of ground below a dock, its widening, the transition
// tiles beside the anchor column, the dock itself and unknown docks.
#include <gtest/gtest.h>

#include <string>

#include "mining/Main.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"

namespace {

using mining::world::Area;
using mining::world::Generate;

class GenerateShoreTest : public areatest::AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    mining::structure::StructureInfo::reset();
    objects_test::structureInfo(R"(<structure id="dock" width="80" dockWidth="5" dockHeight="2" height="16"/>)");
    defineArea(R"(<area id="coast"/>)");
    area = makeArea("coast");
  }
  void TearDown() override {
    Generate::randomSource = nullptr;
    AreaFixture::TearDown();
  }
  void shore(const std::string& attrs, int32_t height, int32_t offX = 0, int32_t offY = 0) {
    Generate::makeShore(area, rt::Dynamic(areatest::xml("<shore dock=\"dock\" top=\"grass\" bottom=\"dirt\" " + attrs + "/>")),
                        height, offX, offY);
  }
  std::string at(int32_t x, int32_t y) {
    rt::Ref<tiles::Tile> t = area->getTile(x, y, Area::BASE_LAYER);
    return t ? t->id.std() : "";
  }
  // The row's filled cells as a text of tile initials from x0 to x1 - 1 ("." for none).
  std::string row(int32_t y, int32_t x0, int32_t x1) {
    std::string out;
    for (int32_t x = x0; x < x1; ++x) out += at(x, y).empty() ? '.' : at(x, y)[0];
    return out;
  }
  rt::Ref<mining::structure::Structure> dock() {
    auto docks = area->getStructuresById(rt::String("dock"));
    return docks->size() == 1 ? docks->get(0) : nullptr;
  }

  rt::Ref<Area> area;
};

TEST_F(GenerateShoreTest, TheBandStartsAtTheDockWidthAndWidensOnTheFarSide) {
  shore(R"(x="20")", 10);
  EXPECT_EQ(row(1, 15, 31), "................");
  for (int32_t y = 2; y <= 7; ++y) EXPECT_EQ(row(y, 15, 31), ".....ddddd......") << y;
  // Row 8 is the first of width 6: its new cell lies under open space.
  EXPECT_EQ(row(8, 15, 31), ".....dddddg.....");
  EXPECT_EQ(row(9, 15, 31), ".....dddddd.....");
  EXPECT_EQ(row(10, 15, 31), "................");
  ASSERT_TRUE(dock());
  EXPECT_EQ(dock()->xPos, 320);
  EXPECT_EQ(dock()->yPos, -16);
}

TEST_F(GenerateShoreTest, AFlippedShoreExtendsLeftAndTakesTheOffsets) {
  shore(R"(x="20" flip="true")", 10, -30, -5);
  // Columns 16 .. 20 before the offset; base row -5.
  EXPECT_EQ(row(-3, -16, 0), "..ddddd.........");
  EXPECT_EQ(row(3, -16, 0), ".gddddd.........");
  ASSERT_TRUE(dock());
  EXPECT_EQ(dock()->xPos, (-30 + 20 + 1 - 5) * 16);
  EXPECT_EQ(dock()->yPos, (-5 - 1) * 16);
}

TEST_F(GenerateShoreTest, YMovesTheBaseRowDownAndShortensTheBand) {
  shore(R"(x="0" y="3")", 10);
  EXPECT_EQ(row(4, 0, 6), "......");
  for (int32_t y = 5; y <= 9; ++y) EXPECT_EQ(row(y, 0, 6), "ddddd.") << y;
  EXPECT_EQ(row(10, 0, 6), "......");
  EXPECT_EQ(dock()->get_tile_y(), 2);
}

TEST_F(GenerateShoreTest, FromSixtyFourRowsOnTheBandIsSixteenWide) {
  shore(R"(x="0")", 100);
  // Row 66 (64 below the first band row) reaches 16; its new cell is a surface one.
  EXPECT_EQ(row(66, -1, 17), ".dddddddddddddddg.");
  for (int32_t y : {67, 80, 99}) EXPECT_EQ(row(y, -1, 17), ".dddddddddddddddd.") << y;
}

TEST_F(GenerateShoreTest, TransitionsLieOnTheBaseRowAwayFromTheBand) {
  std::vector<double> draws{0.0, 0.9};
  size_t next = 0;
  Generate::randomSource = [&] { return draws[std::min(next++, draws.size() - 1)]; };
  shore(R"(x="20" trans1="stone" trans2="bedrock")", 10);
  // One inner tile right beside the anchor, then two outer ones.
  EXPECT_EQ(row(0, 15, 22), "..ssb..");
}

TEST_F(GenerateShoreTest, AShoreWithoutAKnownDockIsLeftOut) {
  Generate::makeShore(area, rt::Dynamic(areatest::xml(R"(<shore dock="raft" bottom="dirt" x="0"/>)")), 10, 0, 0);
  EXPECT_TRUE(logged("No Structure found: raft"));
  EXPECT_TRUE(mining::Main::error);
  Generate::makeShore(area, rt::Dynamic(areatest::xml(R"(<shore bottom="dirt" x="0"/>)")), 10, 0, 0);
  EXPECT_TRUE(loggedPrefix("Warning: "));
  EXPECT_EQ(row(2, 0, 5), ".....");
  EXPECT_EQ(area->getStructuresById(rt::String("dock"))->size(), 0u);
}

}  // namespace
