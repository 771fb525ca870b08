// The water and water-block floors: which tile each water byte draws, the
// water neighbour mask, and both floors on the stage following the clock.
#include <gtest/gtest.h>

#include <functional>

#include "mining/renderer/AnimatedChunk.hpp"
#include "mining/renderer/WaterBlockChunk.hpp"
#include "mining/renderer/WaterBlockRenderer.hpp"
#include "mining/renderer/WaterFloorRenderer.hpp"
#include "mining/renderer/WaterFloorWaterChunk.hpp"
#include "mining/renderer/FloorFixture.hpp"

namespace {

using mining::renderer::WaterBlockChunk;
using mining::renderer::WaterBlockRenderer;
using mining::renderer::WaterFloorRenderer;
using mining::world::Area;
using tiletest::Drawn;
namespace W = mining::renderer::_WaterFloorRenderer;

// Adds nothing to the floor fixture but a suite name of its own; googletest constructs a new
// fixture object and runs its set-up for each test below.
class WaterFloorRendererTest : public floortest::FloorFixture {};

TEST_F(WaterFloorRendererTest, TheWaterByteChoosesTheTile) {
  struct Case {
    int32_t bits;
    const char* water;  // drawn by the water floor
    const char* block;  // drawn by the water-block floor
  };
  // Both chunks are built before a single byte is written, so getTile has to read the water byte
  // at the moment of the call.
  auto water = rt::make<W::WaterChunk>(pool, 0, 0, 2, nullptr, anim("water"), 1.0);
  auto block = rt::make<WaterBlockChunk>(pool, 0, 0, 2, nullptr, anim("water_block"), 1.0);
  int32_t x = 0;
  // Bit 4 makes the water floor draw, and 128 beside it picks water over water_alt; 128 alone
  // draws nothing. Bit 8 drives the block floor independently, so 4 | 8 | 128 draws on both. The
  // extra bits 1, 2 and 64 leave the choice unchanged.
  for (const Case& k : {Case{4 | 128, "water", nullptr}, Case{4, "water_alt", nullptr}, Case{128, nullptr, nullptr},
                        Case{0, nullptr, nullptr}, Case{8, nullptr, "water_block"},
                        Case{4 | 8 | 128, "water", "water_block"}, Case{2 | 4 | 128, "water", nullptr},
                        Case{1 | 64 | 4, "water_alt", nullptr}}) {
    // Each case gets its own column in row 3, so no case overwrites the byte of another.
    wet(*pool, x, 3, k.bits);
    EXPECT_EQ(water->getTile(x, 3, 2), k.water ? tile(k.water) : nullptr) << k.bits;
    EXPECT_EQ(block->getTile(x, 3, 2), k.block ? tile(k.block) : nullptr) << k.bits;
    ++x;
  }
  EXPECT_EQ(water->getTile(-40, -40, 2), nullptr);  // a missing chunk
}

TEST_F(WaterFloorRendererTest, ANamedWaterWithoutAlternativeServesBoth) {
  // The area's water attribute decides the tile, not the animation handed to the chunk, which is
  // still the one for water.
  auto lake = area("lake", R"(<area id="lake" water="water_block"/>)");
  auto c = rt::make<W::WaterChunk>(lake, 0, 0, 2, nullptr, anim("water"), 1.0);
  EXPECT_EQ(c->t, tile("water_block"));
  EXPECT_EQ(c->alt, tile("water_block"));
  // Byte 4 without 128 takes the alternative branch, which must yield the named tile and not null.
  wet(*lake, 0, 0, 4);
  EXPECT_EQ(c->getTile(0, 0, 2), tile("water_block"));
}

TEST_F(WaterFloorRendererTest, TheNeighbourMaskFollowsTheAreasWaterTest) {
  // Centre (5, 5); the masks: left 1, right 2, top 4, bottom 8, topleft 16,
  // topright 32, bottomleft 64, bottomright 128.
  struct Case {
    const char* what;
    int32_t level;
    std::function<void(Area&)> setUp;
    int32_t mask;
  };
  const auto front = [](Area& a, int32_t x, int32_t y) { a.setTile(x, y, 0, a.addTileIndex(rt::String("stone"))); };
  // A neighbour counts as water if its byte has bit 4, or if its row is at or below waterLevel and
  // neither a front nor a back tile fills it. Rows grow downwards: level 6 takes in only row 6,
  // giving 8 + 64 + 128, and level 5 adds left and right. Level 100 switches the row rule off,
  // leaving the bytes alone to decide.
  const std::vector<Case> cases = {
      {"dry surroundings", 100, [](Area&) {}, 0},
      {"water to the left", 100, [](Area& a) { wet(a, 4, 5, 4); }, 1},
      {"water level below the row", 6, [](Area&) {}, 8 | 64 | 128},
      {"water level at the row", 5, [](Area&) {}, 1 | 2 | 8 | 64 | 128},
      {"water level above the row", 4, [](Area&) {}, 255},
      {"a front tile below the level", 0, [&](Area& a) { front(a, 4, 5); }, 255 & ~1},
      {"a front tile with water", 0, [&](Area& a) { front(a, 4, 5); wet(a, 4, 5, 4); }, 255},
      {"a back tile below the level", 0, [](Area& a) { a.setTile(5, 4, 3, a.addTileIndex(rt::String("dirt"))); },
       255 & ~4},
      {"full water without the water bit", 100, [](Area& a) { wet(a, 6, 5, 128); }, 0},
  };
  for (const Case& k : cases) {
    auto a = area("pool", R"(<area id="pool"/>)");
    // The centre must be wet here, because a dry centre inverts the mask.
    wet(*a, 5, 5, 4 | 128);
    a->waterLevel = k.level;
    k.setUp(*a);
    EXPECT_EQ(WaterFloorRenderer::isWater(nullptr, 5, 5, 2, a.get(), nullptr), k.mask) << k.what;
  }
  // A dry centre counts its dry neighbours instead (its own bit alone, not
  // the open-water rule, decides it).
  auto dry = area("pool", R"(<area id="pool"/>)");
  dry->waterLevel = 100;
  wet(*dry, 4, 5, 4);
  // Byte 1 lacks bit 4, so the cell below still counts as dry; only the left neighbour drops out,
  // leaving 254.
  wet(*dry, 5, 6, 1);
  EXPECT_EQ(WaterFloorRenderer::isWater(nullptr, 5, 5, 2, dry.get(), nullptr), 255 & ~1);
  // At level 0 the surrounding cells all become open water, so a dry centre has no dry neighbour
  // left to count.
  dry->waterLevel = 0;
  EXPECT_EQ(WaterFloorRenderer::isWater(nullptr, 5, 5, 2, dry.get(), nullptr), 0);
  // Beyond the chunk: a missing chunk is empty, so water only below the level.
  auto edge = area("pool", R"(<area id="pool"/>)");
  wet(*edge, 15, 5, 4);
  edge->waterLevel = 0;
  // Column 16 lies in the next chunk, so the test looks only at the three right-hand bits.
  EXPECT_EQ(WaterFloorRenderer::isWater(nullptr, 15, 5, 2, edge.get(), nullptr) & (2 | 32 | 128), 2 | 32 | 128);
  edge->waterLevel = 100;
  EXPECT_EQ(WaterFloorRenderer::isWater(nullptr, 15, 5, 2, edge.get(), nullptr), 0);
  // Not an area: no mask.
  auto plain = rt::make<tiles::TileMap>();
  EXPECT_EQ(WaterFloorRenderer::isWater(nullptr, 0, 0, 2, plain.get(), nullptr), 0);
}

TEST_F(WaterFloorRendererTest, BothFloorsDrawTheirCellsIntoEveryFrameLayer) {
  wet(*pool, 0, 0, 4 | 128);
  wet(*pool, 1, 0, 4);
  wet(*pool, 2, 1, 8);
  wet(*pool, 3, 1, 4 | 8 | 128);
  auto water = show(rt::make<WaterFloorRenderer>(pool, anim("water")));
  auto block = show(rt::make<WaterBlockRenderer>(pool, anim("water_block")));
  EXPECT_EQ(water->layer, 2);
  EXPECT_EQ(water->getNeighbors, WaterFloorRenderer::isWaterFunction());
  EXPECT_EQ(block->getNeighbors, tiles::Neighbors::getFunction());
  auto* w = chunkOf(*water);
  auto* b = chunkOf(*block);
  ASSERT_NE(dynamic_cast<W::WaterChunk*>(w), nullptr);
  ASSERT_NE(dynamic_cast<WaterBlockChunk*>(b), nullptr);
  // Cells are 16 pixels wide: cell (1, 0) lands at 16, 0 with the alternative's index 4, and cell
  // (2, 1), holding just 8, is absent from this floor.
  EXPECT_EQ(drawn(*w, 0), (std::vector<Drawn>{{ground, 0, 0, 0}, {ground, 16, 0, 4}, {ground, 48, 16, 0}}));
  EXPECT_EQ(drawn(*w, 1), (std::vector<Drawn>{{ground, 0, 0, 1}, {ground, 16, 0, 5}, {ground, 48, 16, 1}}));
  EXPECT_EQ(drawn(*b, 0), (std::vector<Drawn>{{ground, 32, 16, 8}, {ground, 48, 16, 8}}));
  EXPECT_EQ(drawn(*b, 1), (std::vector<Drawn>{{ground, 32, 16, 9}, {ground, 48, 16, 9}}));

  // The area's water change redraws at the next stage frame.
  pool->removeWaterLater(0, 0);
  frame();
  EXPECT_EQ(drawn(*w, 0), (std::vector<Drawn>{{ground, 0, 0, 4}, {ground, 16, 0, 4}, {ground, 48, 16, 0}}));

  // Seven hub units: the second frame layer of both.
  frame(7);
  EXPECT_EQ(dynamic_cast<mining::renderer::AnimatedChunk*>(w)->current, 1);
  EXPECT_EQ(dynamic_cast<mining::renderer::AnimatedChunk*>(b)->current, 1);
}

TEST_F(WaterFloorRendererTest, AMissingWaterTileDrawsNothing) {
  // The tiles must be gone before the floors are built, so that their lookups by name find
  // nothing. The three bytes then reach the full, alternative and block branches.
  tiles::Tile::reset();
  wet(*pool, 0, 0, 4 | 128);
  wet(*pool, 1, 0, 4);
  wet(*pool, 2, 0, 8);
  auto water = show(rt::make<WaterFloorRenderer>(pool, anim("water")));
  auto block = show(rt::make<WaterBlockRenderer>(pool, anim("water_block")));
  for (auto* c : {chunkOf(*water), chunkOf(*block)}) {
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(drawn(*c, 0).empty());
    EXPECT_TRUE(drawn(*c, 1).empty());
  }
}

}  // namespace
