// The still water floors of the area map: one drawing per chunk from the
// water byte, the water floor's neighbour rule, and owner-set views.
#include <gtest/gtest.h>

#include "mining/renderer/FloorFixture.hpp"
#include "mining/renderer/StaticWaterBlockRenderer.hpp"
#include "mining/renderer/StaticWaterBlockWaterChunk.hpp"
#include "mining/renderer/StaticWaterFloorRenderer.hpp"
#include "mining/renderer/StaticWaterFloorWaterChunk.hpp"
#include "mining/renderer/WaterFloorRenderer.hpp"
#include "runtime/Reflect.hpp"

namespace {

using mining::renderer::StaticWaterBlockRenderer;
using mining::renderer::StaticWaterFloorRenderer;
using mining::renderer::WaterFloorRenderer;
using tiletest::Drawn;

// Covers the two still water displays, floor and block, first through their chunks' tile choice
// and then through whole renderers on the stage. The tests write water bytes into the pool area,
// and both displays read the same cells but answer to different bits. Renderers made with false
// build no chunks until setView is called, while the default follows the stage.
class StaticWaterFloorRendererTest : public floortest::FloorFixture {};

TEST_F(StaticWaterFloorRendererTest, TheWaterByteChoosesTheTile) {
  namespace SF = mining::renderer::_StaticWaterFloorRenderer;
  namespace SB = mining::renderer::_StaticWaterBlockRenderer;
  auto water = rt::make<SF::WaterChunk>(pool, 0, 0, 2, nullptr, 1.0);
  auto block = rt::make<SB::WaterChunk>(pool, 0, 0, 2, nullptr, 1.0);
  struct Case {
    int32_t bits;
    const char* water;
    const char* block;
  };
  // Each case gets its own column, so the fifth one, 4 | 8, lands in cell 4. The check by name
  // further down reads that cell, so a case added before it would shift the cell it needs.
  int32_t x = 0;
  // Bit 4 alone decides the floor and bit 8 alone the block. So 4 | 128 gives the same floor tile
  // as 4, 128 or 2 gives nothing, and 4 | 8 (12) gives a tile to both.
  for (const Case& k : {Case{4 | 128, "water", nullptr}, Case{4, "water", nullptr}, Case{128, nullptr, nullptr},
                        Case{8, nullptr, "water_block"}, Case{4 | 8, "water", "water_block"},
                        Case{2, nullptr, nullptr}}) {
    wet(*pool, x, 0, k.bits);
    EXPECT_EQ(water->getTile(x, 0, 2), k.water ? tile(k.water) : nullptr) << k.bits;
    EXPECT_EQ(block->getTile(x, 0, 2), k.block ? tile(k.block) : nullptr) << k.bits;
    ++x;
  }
  // Made by name, both chunks answer with their tile and its cells.
  for (const char* name : {"com.tamsinvoll.mining.renderer._StaticWaterFloorRenderer.WaterChunk",
                           "com.tamsinvoll.mining.renderer._StaticWaterBlockRenderer.WaterChunk"}) {
    SCOPED_TRACE(name);
    const rt::ClassInfo* cls = rt::ClassInfo::byName(name);
    ASSERT_NE(cls, nullptr);
    const rt::Dynamic args[] = {rt::Dynamic(pool), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(2), rt::Dynamic(),
                                rt::Dynamic(1.0)};
    rt::Dynamic chunk(cls->create(rt::Args(args, 6)));
    rt::Dynamic t = rt::Reflect::field(chunk, rt::Atom("t"));
    // Without this check a null field and a null answer from getTile would compare equal below.
    ASSERT_TRUE(t.isObject());
    // Cell 4 holds both water and a water block.
    EXPECT_EQ(rt::Reflect::callField(chunk, rt::Atom("getTile"), {rt::Dynamic(4), rt::Dynamic(0), rt::Dynamic(2)})
                  .as<tiles::Tile>()
                  .get(),
              t.as<tiles::Tile>().get());
    EXPECT_EQ(rt::Reflect::field(chunk, rt::Atom("area")).as<rt::Object>().get(), pool.get());
  }
}

TEST_F(StaticWaterFloorRendererTest, DrawsOnceInOneLayerWhereTheOwnerSetsTheView) {
  wet(*pool, 0, 0, 4 | 128);
  wet(*pool, 1, 0, 4);
  wet(*pool, 2, 0, 8);
  auto water = show(rt::make<StaticWaterFloorRenderer>(pool, false));
  auto block = show(rt::make<StaticWaterBlockRenderer>(pool, false));
  EXPECT_EQ(water->getNeighbors, WaterFloorRenderer::isWaterFunction());
  EXPECT_EQ(block->getNeighbors, tiles::Neighbors::getFunction());
  frame();
  EXPECT_EQ(water->chunks->size(), 0);  // not following the stage
  water->setView(0, 0, 100, 100);
  block->setView(0, 0, 100, 100);
  auto* w = chunkOf(*water);
  auto* b = chunkOf(*block);
  ASSERT_NE(w, nullptr);
  // With no child displays, what is drawn sits on the chunk itself.
  EXPECT_EQ(w->get_numChildren(), 0);
  // Cells are 16 pixels wide: the floor draws cells 0 and 1 at x 0 and 16 and leaves out cell 2,
  // which the block draws at x 32.
  EXPECT_EQ(drawn(*w, -1), (std::vector<Drawn>{{ground, 0, 0, 0}, {ground, 16, 0, 0}}));
  EXPECT_EQ(drawn(*b, -1), (std::vector<Drawn>{{ground, 32, 0, 8}}));
  // Taken after the first drawing, so a redraw driven by passing frames would raise the count.
  const int64_t redraws = w->__redraws;
  frame(30);
  EXPECT_EQ(w->__redraws, redraws);  // no clock
  pool->setWaterBlock(3, 0);
  frame();
  // The changed cell 3 joins cell 2 after one frame, with no new setView call.
  EXPECT_EQ(drawn(*b, -1).size(), 2u);
}

TEST_F(StaticWaterFloorRendererTest, FollowsTheStageByDefault) {
  wet(*pool, 0, 0, 4 | 128);
  // Leaving out the second argument turns autosetView on, so the chunk exists without a setView
  // call.
  auto water = show(rt::make<StaticWaterFloorRenderer>(pool));
  EXPECT_TRUE(water->autosetView);
  ASSERT_NE(chunkOf(*water), nullptr);
}

}  // namespace
