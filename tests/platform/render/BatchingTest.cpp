// Batching: one draw call for a tile batch of 10,000 tiles from one sheet,
// solid shapes joining the runs of textured content, and a new run only
// where the texture, its sampling or the blend state changes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Tilesheet.hpp"
#include "platform/render/GLFixture.hpp"

using namespace platform::display;
using rt::Ref;

namespace {

class BatchingTest : public rendertest::GLTest {
 protected:
  Ref<Tilesheet> sheet(int color) {
    auto s = rt::make<Tilesheet>(rt::make<BitmapData>(16, 16, true, color));
    s->addTileRect(rt::make<platform::geom::Rectangle>(0, 0, 4, 4));
    return s;
  }
  Ref<Shape> solid(double x, double y, int color) {
    auto s = rt::make<Shape>();
    s->get_graphics()->beginFill(color);
    s->get_graphics()->drawRect(x, y, 2, 2);
    return s;
  }
};

TEST_F(BatchingTest, TenThousandTilesAreOneDrawCall) {
  auto tiles = rt::make<Shape>();
  std::vector<double> data;
  for (int i = 0; i < 10000; ++i) {
    const double a = 0.5 + (i % 3) * 0.25;
    data.insert(data.end(), {double(i % 100) * 0.9, double(i / 100) * 0.6, 0, a, 0, 0, a, 1});
  }
  sheet(static_cast<int>(0xFF3366CC))
      ->drawTiles(*tiles->get_graphics(), data.data(), data.size(), false,
                  Tilesheet::TILE_TRANS_2x2 | Tilesheet::TILE_ALPHA);
  stage->addChild(tiles);
  renderer->render(*stage);
  EXPECT_EQ(renderer->drawCalls(), 1);
  EXPECT_EQ(pixelAt(40, 30), 0x3366CCu);
}

TEST_F(BatchingTest, BatchesBeyondOneCallAreSplitWholeTilesAtATime) {
  auto tiles = rt::make<Shape>();
  std::vector<double> data;
  for (int i = 0; i < 20000; ++i) data.insert(data.end(), {double(i % 200) * 0.4, double(i / 200) * 0.6, 0});
  data.insert(data.end(), {90, 60, 0});  // the last tile, alone at the bottom right
  sheet(static_cast<int>(0xFF00FF00))->drawTiles(*tiles->get_graphics(), data.data(), data.size(), false, 0);
  stage->addChild(tiles);
  renderer->render(*stage);
  EXPECT_EQ(renderer->drawCalls(), 2);  // 16,384 tiles per call
  EXPECT_EQ(pixelAt(92, 62), 0x00FF00u);
  EXPECT_EQ(pixelAt(88, 62), 0u);
}

TEST_F(BatchingTest, RunsBreakOnlyWhereStateChanges) {
  auto a = sheet(static_cast<int>(0xFFFF0000)), b = sheet(static_cast<int>(0xFF00FF00));
  const auto tileAt = [](const Ref<Tilesheet>& s, double x, bool smooth) {
    auto t = rt::make<Shape>();
    const double rec[] = {x, 0, 0};
    s->drawTiles(*t->get_graphics(), rec, 3, smooth, 0);
    return t;
  };
  // Solid shapes before, between and after tiles of sheet a: one run.
  stage->addChild(solid(0, 10, 0x0000FF));
  for (int i = 0; i < 50; ++i) {
    stage->addChild(tileAt(a, i, false));
    stage->addChild(solid(i, 20, 0xFFFFFF));
  }
  renderer->render(*stage);
  EXPECT_EQ(renderer->drawCalls(), 1);

  stage->addChild(tileAt(b, 60, false));  // another texture
  stage->addChild(tileAt(b, 64, true));   // the same texture sampled smoothly
  auto added = solid(70, 0, 0xFF0000);
  added->set_blendMode(BlendMode::ADD);  // another blend state
  stage->addChild(added);
  stage->addChild(solid(74, 0, 0xFF0000));  // back to normal
  renderer->render(*stage);
  EXPECT_EQ(renderer->drawCalls(), 5);
}

}  // namespace
