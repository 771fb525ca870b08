// The chunk renderer: what marks it dirty, one redraw per frame while its
// parent is visible, what it draws, and its stage hooks.
#include <gtest/gtest.h>

#include "platform/Lib.hpp"
#include "tiles/ByteRecords.hpp"
#include "tiles/Neighbors.hpp"
#include "tiles/TileDataFixture.hpp"
#include "tiles/render/ChunkRenderer.hpp"

namespace {

using tiles::render::ChunkRenderer;
using tiletest::Drawn;
using tiletest::drawnTiles;

// Renderers sit under a sprite of their own on the stage, so a test can hide or remove that parent
// without touching the renderer. Stone and grass are the palette numbers of the test's map.
class ChunkRendererTest : public tiletest::TileDataTest {
 protected:
  void SetUp() override {
    TileDataTest::SetUp();
    // The display is reset before the parent is added, so that no child or listener of an earlier
    // test remains on the stage that frame() drives.
    platform::Lib::reset();
    parent = rt::make<platform::display::Sprite>();
    platform::Lib::current()->addChild(parent);
    map = rt::make<tiles::TileMap>();
    stone = map->addTileIndex(rt::String("stone"));
    grass = map->addTileIndex(rt::String("grass"));
  }
  void TearDown() override {
    // The parent and the map are let go before the base fixture resets the registries and the
    // display.
    parent = nullptr;
    map = nullptr;
    TileDataTest::TearDown();
  }
  // Adding the renderer to the parent already draws it once, so the redraw counts in these tests
  // start from 1.
  rt::Ref<ChunkRenderer> shown(int32_t cx, int32_t cy, int32_t layer,
                               const rt::Ref<rt::Function>& nb = tiles::Neighbors::getFunction(), double scale = 1) {
    auto r = rt::make<ChunkRenderer>(map, cx, cy, layer, nb, scale);
    parent->addChild(r);
    return r;
  }
  static void frame() { platform::Lib::stage()->broadcastEnterFrame(); }

  rt::Ref<platform::display::Sprite> parent;
  rt::Ref<tiles::TileMap> map;
  int32_t stone = 0, grass = 0;
};

TEST_F(ChunkRendererTest, MakesItsChunkAndDrawsWhenShown) {
  map->setTile(1, 0, 0, stone);
  // This one is never added to the stage: making it creates its chunk in the map, but it neither
  // draws nor becomes dirty.
  auto r = rt::make<ChunkRenderer>(map, 3, -2, 0, nullptr, 1);
  EXPECT_TRUE(map->floor->hasChunk(3, -2));
  EXPECT_FALSE(r->dirty);
  EXPECT_EQ(r->__redraws, 0);
  auto own = shown(0, 0, 0);
  EXPECT_EQ(own->__redraws, 1);
  EXPECT_FALSE(own->dirty);
  EXPECT_EQ(drawnTiles(*own), (std::vector<Drawn>{{sheet("ground"), 16, 0, 1}}));
}

TEST_F(ChunkRendererTest, ManyChangesInOneFrameCostOneRedraw) {
  auto r = shown(0, 0, 0);
  map->setTile(1, 1, 0, stone);
  map->setTile(2, 1, 0, stone);
  map->setTile(3, 1, 0, stone);
  EXPECT_TRUE(r->dirty);
  // The edits only set the flag; the drawing waits for the next frame. The second frame below
  // finds the flag clear and draws nothing.
  EXPECT_EQ(r->__redraws, 1);
  frame();
  EXPECT_EQ(r->__redraws, 2);
  EXPECT_EQ(drawnTiles(*r).size(), 3u);
  frame();
  EXPECT_EQ(r->__redraws, 2);
}

TEST_F(ChunkRendererTest, WhichNoticesMarkItDirty) {
  auto one = shown(0, 0, 1);
  // Layer -1 stands for all layers, so this renderer hears of edits that the layer 1 renderer
  // ignores.
  auto all = shown(0, 0, -1);
  // Chunks are 16 cells wide, so cell 20 lies in chunk 1 and both renderers are of chunk 0.
  map->setTile(20, 0, 1, stone);  // another chunk
  EXPECT_FALSE(one->dirty);
  map->setTile(5, 5, 0, stone);  // another layer
  EXPECT_FALSE(one->dirty);
  EXPECT_TRUE(all->dirty);
  // This frame clears both flags; without it the checks after the new palette entry would pass on
  // the flag left by the edit before.
  frame();
  map->addTileIndex(rt::String("sand"));  // a new palette entry: every chunk, every layer
  EXPECT_TRUE(one->dirty);
  EXPECT_TRUE(all->dirty);
  frame();
  map->setTile(0, 0, -1, 5);  // the whole cell
  EXPECT_TRUE(one->dirty);
}

TEST_F(ChunkRendererTest, AHiddenParentHoldsTheRedrawBack) {
  auto r = shown(0, 0, 0);
  parent->set_visible(false);
  map->setTile(0, 0, 0, stone);
  frame();
  frame();
  // The flag outlasts the frames spent hidden, so the edit is not lost and one redraw makes up for
  // it once the parent shows again.
  EXPECT_TRUE(r->dirty);
  EXPECT_EQ(r->__redraws, 1);
  parent->set_visible(true);
  frame();
  EXPECT_FALSE(r->dirty);
  EXPECT_EQ(r->__redraws, 2);
}

TEST_F(ChunkRendererTest, JoiningTheStageAgainRegistersOnceAndRedrawsAtOnce) {
  auto r = shown(0, 0, 0);
  parent->removeChild(r);
  map->setTile(0, 0, 0, stone);
  EXPECT_FALSE(r->dirty);  // not listening while off the stage
  parent->addChild(r);
  // The redraw on joining is what brings in the edit made while the renderer was away, since that
  // edit never marked it dirty.
  EXPECT_EQ(r->__redraws, 2);
  map->setTile(1, 0, 0, stone);
  frame();
  EXPECT_EQ(r->__redraws, 3);
  r->init(nullptr);  // a repeated init still leaves one registration
  EXPECT_EQ(r->__redraws, 4);
  map->setTile(2, 0, 0, stone);
  frame();
  EXPECT_EQ(r->__redraws, 5);
}

TEST_F(ChunkRendererTest, AllLayersAreDrawnInOrderWithinEachCell) {
  map->setTile(0, 0, 0, stone);
  map->setTile(0, 0, 3, stone);
  map->setTile(1, 0, 1, stone);
  auto r = shown(0, 0, -1);
  const auto* g = sheet("ground");
  // Cells are the outer order and layers the inner one: both stones of cell 0 come before the
  // layer 1 stone of cell 1. Going layer by layer would give x = 0, 16, 0.
  EXPECT_EQ(drawnTiles(*r), (std::vector<Drawn>{{g, 0, 0, 1}, {g, 0, 0, 1}, {g, 16, 0, 1}}));
}

TEST_F(ChunkRendererTest, NeighbourFunctionShapesAutotiles) {
  map->setTile(17, 1, 0, grass);
  map->setTile(16, 1, 0, stone);  // left of the grass: a border piece
  std::vector<int32_t> asked;
  auto nb = rt::nativeFunction([&](rt::Args a) {
    // The neighbour function gets the map's own cell, (17, 1), not the place within the chunk,
    // which is (1, 1). It is asked once, for the grass; the stone has no autotile.
    EXPECT_EQ(a[4].object(), map.get());
    asked.push_back(a[1].toInt());
    asked.push_back(a[2].toInt());
    return rt::Dynamic(tiles::Neighbors::getFunction()->call(a));
  });
  auto r = shown(1, 0, 0, nb);
  EXPECT_EQ(asked, (std::vector<int32_t>{17, 1}));
  const auto* e = sheet("edges");
  const auto d = drawnTiles(*r);
  ASSERT_EQ(d.size(), 5u);  // the stone, then grass's four border pieces
  // Drawing positions are relative to the chunk: cell 17 is its second column, hence x = 16. The
  // stone on the left gives piece 32 where the fallback gives 34.
  EXPECT_EQ(d[1], (Drawn{e, 16, 16, 32}));
  // Without a neighbour function the fallback pieces are drawn.
  auto plain = shown(1, 0, 0, nullptr);
  EXPECT_EQ(drawnTiles(*plain)[1], (Drawn{e, 16, 16, 34}));
}

TEST_F(ChunkRendererTest, ScaleKeepsTilePlacesAndScalesTheirPictures) {
  map->setTile(2, 1, 0, stone);
  auto r = shown(0, 0, 0, nullptr, 2);
  EXPECT_EQ(r->get_scaleX(), 2);
  // Cell (2, 1) belongs at pixel (32, 16), but the sprite's own scale of 2 enlarges what it draws,
  // so the recorded position is halved to (16, 8).
  EXPECT_EQ(drawnTiles(*r), (std::vector<Drawn>{{sheet("ground"), 16, 8, 1}}));
}

TEST_F(ChunkRendererTest, AfterAWholeMapReadLaterEditsShow) {
  map->setTile(1, 0, 0, stone);
  auto bytes = tiletest::bytesOf([&](auto& o) { map->write(o); });
  auto r = shown(0, 0, 0);
  map->read(tiletest::inputOf(bytes));
  frame();
  // After the read the renderer must hold the chunk the map now uses; with the old one it would
  // miss the next edit. The final two tiles are the one restored by the read and the one set after
  // it.
  EXPECT_EQ(r->chunk.get(), map->floor->findChunk(0, 0));
  map->setTile(3, 0, 0, stone);
  EXPECT_TRUE(r->dirty);
  frame();
  EXPECT_EQ(drawnTiles(*r).size(), 2u);
}

TEST_F(ChunkRendererTest, ARendererThatEndsOnItsStageIsNoLongerCalled) {
  rt::WeakRef<ChunkRenderer> weak;
  {
    auto r = shown(0, 0, 0);
    // A weak reference watches the renderer without keeping it alive; the inner block ends the
    // strong one, leaving the display tree as its owner.
    weak = r;
  }
  parent = nullptr;
  platform::Lib::reset();  // the stage goes, and the renderer with it, without leaving the stage
  EXPECT_TRUE(weak.expired());
  // The map outlives the renderer, so this edit still sends its notice and must not reach the
  // destroyed object.
  EXPECT_TRUE(map->setTile(0, 0, 0, stone));
}

}  // namespace
