// Graphics: the retained command list (until clear), bounds of what is
// drawn (shapes, strokes, paths, tiles), bitmap fills keeping their own copy
// of the matrix, and hit tests of filled shapes, paths and strokes.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/BitmapData.hpp"
#include "platform/display/Graphics.hpp"
#include "runtime/Throw.hpp"

using namespace platform;
using namespace platform::display;
using rt::Ref;

namespace {

Bounds boundsOf(Graphics& g) {
  Bounds b;
  g.__bounds(b);
  return b;
}

#define EXPECT_BOUNDS(b, x0, y0, x1, y1) \
  do {                                   \
    EXPECT_DOUBLE_EQ((b).minX, (x0));    \
    EXPECT_DOUBLE_EQ((b).minY, (y0));    \
    EXPECT_DOUBLE_EQ((b).maxX, (x1));    \
    EXPECT_DOUBLE_EQ((b).maxY, (y1));    \
  } while (0)

TEST(GraphicsTest, BoundsCoverShapesPathsAndStrokes) {
  auto g = rt::make<Graphics>();
  EXPECT_TRUE(boundsOf(*g).empty());
  g->beginFill(0x00ff00, 0.5);
  g->drawRect(10, 20, 30, 40);
  EXPECT_BOUNDS(boundsOf(*g), 10, 20, 40, 60);
  g->drawCircle(100, 0, 5);
  EXPECT_BOUNDS(boundsOf(*g), 10, -5, 105, 60);
  g->endFill();
  g->lineStyle(4, 0xffffff);
  g->moveTo(-10, 70);  // a move alone draws nothing
  g->lineTo(0, 70);
  EXPECT_BOUNDS(boundsOf(*g), -12, -5, 105, 72);  // the stroke is half its thickness wide on each side
  g->lineStyle();  // lines off
  g->drawRect(0, 0, 200, 1);
  EXPECT_BOUNDS(boundsOf(*g), -12, -5, 200, 72);
  g->drawRect(0, 0, -50, -50);  // negative sizes extend the other way
  EXPECT_BOUNDS(boundsOf(*g), -50, -50, 200, 72);

  const uint32_t v = g->__version();
  EXPECT_EQ(g->__commands().size(), 10u);
  g->clear();
  EXPECT_NE(g->__version(), v);
  EXPECT_TRUE(g->__commands().empty());
  EXPECT_TRUE(boundsOf(*g).empty());
}

TEST(GraphicsTest, CommandsKeepTheirArguments) {
  auto g = rt::make<Graphics>();
  auto bmp = rt::make<BitmapData>(4, 4);
  auto m = rt::make<geom::Matrix>(1, 0, 0, 1, -2, -2);
  g->beginBitmapFill(bmp, m, false, true);
  m->tx = 99;  // the fill took a copy
  g->drawRect(-8, -8, 16, 16);
  g->endFill();
  g->beginFill(0x123456);
  const auto& c = g->__commands();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].op, Graphics::Op::BeginBitmapFill);
  EXPECT_EQ(c[0].bitmap.get(), bmp.get());
  EXPECT_EQ(c[0].matrix.tx, -2);
  EXPECT_FALSE(c[0].repeat);  // clamp to the edge pixels
  EXPECT_TRUE(c[0].smooth);
  EXPECT_EQ(c[3].color, 0x123456);
  EXPECT_EQ(c[3].alpha, 1);
  EXPECT_THROW(g->beginBitmapFill(nullptr), rt::Throw);
  g->beginBitmapFill(bmp);
  EXPECT_TRUE(g->__commands().back().matrix.isIdentity());
  EXPECT_TRUE(g->__commands().back().repeat);
}

TEST(GraphicsTest, HitTestsFindFillsPathsAndStrokes) {
  auto g = rt::make<Graphics>();
  g->beginFill(0);
  g->drawRect(0, 0, 10, 10);
  g->endFill();
  EXPECT_TRUE(g->__hitTest(5, 5, true));
  EXPECT_FALSE(g->__hitTest(10, 5, true));  // right edge excluded

  g->clear();
  g->lineStyle(2);
  g->drawRect(0, 0, 10, 10);  // an outline only
  EXPECT_FALSE(g->__hitTest(5, 5, true));
  EXPECT_TRUE(g->__hitTest(5, 0.8, true));
  EXPECT_TRUE(g->__hitTest(5, 5, false));  // inside the bounds

  g->clear();
  g->beginFill(0);  // a triangle path, closed by the fill
  g->moveTo(0, 0);
  g->lineTo(20, 0);
  g->lineTo(0, 20);
  g->endFill();
  EXPECT_TRUE(g->__hitTest(4, 4, true));
  EXPECT_FALSE(g->__hitTest(15, 15, true));
  EXPECT_TRUE(g->__hitTest(15, 15, false));
}

}  // namespace
