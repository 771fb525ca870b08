// Pixels on screen: a chunk drawn with plain, offset, layered and autotiled
// tiles, a floor whose view moves across chunks, and an animation shown at
// known frames. Every expected pixel comes from the generated sheet, whose
// 8 x 8 blocks all differ.
#include <gtest/gtest.h>

#include "platform/Lib.hpp"
#include "platform/render/GLFixture.hpp"
#include "tiles/TileDataFixture.hpp"
#include "tiles/EmptyTile.hpp"
#include "tiles/Neighbors.hpp"
#include "tiles/TileDrawable.hpp"
#include "tiles/render/ChunkRenderer.hpp"
#include "tiles/render/FloorRenderer.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace {

using rendertest::Px;
using rendertest::Reference;

// A sheet rectangle (sx, sy, w, h) drawn with its top-left at (px, py).
Reference::Sampler piece(double px, double py, int sx, int sy, int w, int h) {
  return [=](double x, double y) -> std::optional<Px> {
    if (x < px || y < py || x >= px + w || y >= py + h) return std::nullopt;
    const int u = sx + static_cast<int>(std::floor(x - px)), v = sy + static_cast<int>(std::floor(y - py));
    const uint32_t c = static_cast<uint32_t>(tiletest::blockColour(u / 8, v / 8));
    return rendertest::premul(static_cast<int>(c & 0xFFFFFF), 1);
  };
}

class TilePixelTest : public rendertest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    data.SetUp();
    platform::Lib::reset();
    stage = platform::Lib::createStage(W, H);
    map = rt::make<tiles::TileMap>();
  }
  void TearDown() override {
    map = nullptr;
    if (!IsSkipped()) data.TearDown();
    GLTest::TearDown();
    platform::Lib::reset();
  }
  int32_t index(const char* name) { return map->addTileIndex(rt::String(name)); }

  // The fixture's data loading, used as a helper here.
  struct Data : tiletest::TileDataTest {
    void TestBody() override {}
    using tiletest::TileDataTest::SetUp;
    using tiletest::TileDataTest::TearDown;
  } data;
  rt::Ref<tiles::TileMap> map;
};

TEST_F(TilePixelTest, ChunkWithPlainLayeredAndAutotiledTiles) {
  map->setTile(0, 1, 0, index("stone"));
  map->setTile(1, 1, 0, index("grass"));  // stone on its left: the border pieces
  map->setTile(3, 0, 0, index("sand"));
  map->setTile(0, 3, 0, index("pebbles"));
  auto r = rt::make<tiles::render::ChunkRenderer>(map, 0, 0, 0, tiles::Neighbors::getFunction(), 1);
  platform::Lib::current()->addChild(r);

  Reference ref;
  ref.add(piece(0, 16, 16, 0, 16, 16));                  // stone
  ref.add(piece(16, 16, 0, 32, 8, 8));                   // grass, border block
  ref.add(piece(24, 16, 8, 32, 8, 8));
  ref.add(piece(16, 24, 0, 40, 8, 8));
  ref.add(piece(24, 24, 8, 40, 8, 8));
  ref.add(piece(50, 0, 32, 16, 16, 16));                 // sand, 2 pixels right
  ref.add(piece(0, 48, 0, 16, 16, 16));                  // pebbles: base
  ref.add(piece(8, 48, 48, 48, 16, 16));                 // and its overlay, 8 pixels right
  EXPECT_GT(renderAndCompare(ref), W * H / 2);
  EXPECT_EQ(r->handler->__drawCalls, 3);  // ground, edges, ground
}

TEST_F(TilePixelTest, FloorViewMovingAcrossChunks) {
  const int32_t stone = index("stone"), sand = index("sand");
  map->setTile(15, 0, 0, stone);  // last column of chunk 0
  map->setTile(16, 1, 0, sand);   // first column of chunk 1
  map->setTile(33, 2, 0, stone);  // chunk 2
  auto holder = rt::make<platform::display::Sprite>();
  auto floor = rt::make<tiles::render::FloorRenderer>(map, 0);
  holder->addChild(floor);
  holder->set_x(-250);
  platform::Lib::current()->addChild(holder);

  Reference first;
  first.add(piece(-10, 0, 16, 0, 16, 16));
  first.add(piece(8, 16, 32, 16, 16, 16));
  renderAndCompare(first);
  EXPECT_EQ(floor->chunks->size(), 2);

  holder->set_x(-512);
  platform::Lib::stage()->broadcastEnterFrame();
  Reference second;
  second.add(piece(16, 32, 16, 0, 16, 16));
  renderAndCompare(second);
  EXPECT_EQ(floor->chunks->size(), 1);

  // An edit in view shows after the next frame.
  map->setTile(32, 0, 0, stone);
  platform::Lib::stage()->broadcastEnterFrame();
  second.add(piece(0, 0, 16, 0, 16, 16));
  renderAndCompare(second);
}

TEST_F(TilePixelTest, AnimationAtKnownFrames) {
  // "shine": the stone's cell, then one and two cells right; lengths 1, 2, 1.
  auto r = rt::make<tiles::render::TileAnimationRenderer>(rt::Ref<rt::Object>(tiles::EmptyTile::get()), 60);
  r->setAnimation(rt::String("shine"));
  r->set_x(32);
  r->set_y(16);
  platform::Lib::current()->addChild(r);
  struct Case {
    double frame;
    int sheetX;
  };
  for (Case c : {Case{0, 16}, {2, 32}, {3.5, 48}, {1, 16}}) {
    r->setFrame(c.frame);
    Reference ref;
    ref.add(piece(32, 16, c.sheetX, 0, 16, 16));
    EXPECT_GT(renderAndCompare(ref), W * H / 2) << c.frame;
  }
}

TEST_F(TilePixelTest, TileDrawableIconAtItsPosition) {
  // "stone" is the ground sheet's cell (1, 0); its icon drawn at (5, 7).
  auto d = rt::make<tiles::TileDrawable>(tiles::Tile::get(rt::String("stone")));
  platform::Lib::current()->addChild(d->create(5, 7));
  Reference ref;
  ref.add(piece(5, 7, 16, 0, 16, 16));
  EXPECT_GT(renderAndCompare(ref), W * H / 2);
}

}  // namespace
