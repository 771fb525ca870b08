// Vector drawing: repeating bitmap fills of any image size (wrapped in the
// shader) with their matrix, clamped fills continuing the edge pixels,
// lines as quads of their thickness, filled concave paths, circles, and
// redrawing after the graphics change.
#include <gtest/gtest.h>

#include "platform/display/Shape.hpp"
#include "platform/geom/Matrix.hpp"
#include "platform/render/GraphicsGeometry.hpp"
#include "platform/render/GLFixture.hpp"

using namespace platform::display;
using platform::geom::Matrix;
using platform::render::GraphicsGeometry;
using rendertest::box;
using rendertest::premul;
using rendertest::Px;
using rendertest::Reference;
using rt::Ref;

namespace {

class GraphicsDrawTest : public rendertest::GLTest {
 protected:
  Ref<BitmapData> pattern() {  // 3 x 2: not a power of two
    auto img = rt::make<BitmapData>(3, 2, true, 0);
    const uint32_t c[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (int i = 0; i < 6; ++i) img->setPixel32(i % 3, i / 3, static_cast<int32_t>(c[i]));
    return img;
  }
};

TEST_F(GraphicsDrawTest, BitmapFillsRepeatOrClampThroughTheirMatrix) {
  auto img = pattern();
  auto s = rt::make<Shape>();
  auto g = s->get_graphics();
  // Image pixels scaled 2x and moved by (1, 0): pixel (i, j) covers x 1 + 2i.., y 2j..
  g->beginBitmapFill(img, rt::make<Matrix>(2, 0, 0, 2, 1, 0), true, false);
  g->drawRect(0, 0, 40, 20);
  g->beginBitmapFill(img, rt::make<Matrix>(2, 0, 0, 2, 50, 0), false, false);
  g->drawRect(48, 0, 40, 20);
  g->endFill();
  stage->addChild(s);
  Reference ref;
  ref.add([&](double x, double y) -> std::optional<Px> {
    int i, j;
    if (x < 40 && y < 20) {
      i = ((int(std::floor((x - 1) / 2)) % 3) + 3) % 3;
      j = int(std::floor(y / 2)) % 2;
    } else if (x >= 48 && x < 88 && y < 20) {
      i = std::clamp(int(std::floor((x - 50) / 2)), 0, 2);
      j = std::clamp(int(std::floor(y / 2)), 0, 1);
    } else {
      return std::nullopt;
    }
    return rendertest::texel(*img, i, j);
  });
  renderAndCompare(ref);
}

TEST_F(GraphicsDrawTest, SmoothRepeatingFillsBlendAcrossTheSeam) {
  auto img = rt::make<BitmapData>(2, 1, true, 0);
  img->setPixel32(0, 0, static_cast<int32_t>(0xFF000000));
  img->setPixel32(1, 0, static_cast<int32_t>(0xFFFFFFFF));
  auto s = rt::make<Shape>();
  s->get_graphics()->beginBitmapFill(img, rt::make<Matrix>(8, 0, 0, 8, 0, 0), true, true);
  s->get_graphics()->drawRect(0, 0, 64, 8);
  stage->addChild(s);
  renderer->render(*stage);
  // Bilinear between texel centres 8 apart (at 4, 12, 20, ...), the image repeating.
  for (int x : {0, 3, 4, 7, 10, 15, 16, 31, 47}) {
    const double p = (x + 0.5) / 8 - 0.5;
    const double f = p - std::floor(p);
    const int left = ((int(std::floor(p)) % 2) + 2) % 2;
    const double want = (left == 1 ? 1 - f : f) * 255;
    EXPECT_NEAR(double(pixelAt(x, 4) & 255), want, 3) << x;
  }
}

TEST_F(GraphicsDrawTest, LinesPathsAndCircles) {
  auto s = rt::make<Shape>();
  auto g = s->get_graphics();
  g->lineStyle(2, 0xFF0000, 1);
  g->moveTo(4, 5);
  g->lineTo(30, 5);  // covers y 4..6, x 3..31 (ends extended by half the thickness)
  g->lineStyle();
  // A concave "L" path, filled.
  g->beginFill(0x00FF00, 1);
  g->moveTo(40, 2);
  g->lineTo(50, 2);
  g->lineTo(50, 6);
  g->lineTo(44, 6);
  g->lineTo(44, 20);
  g->lineTo(40, 20);
  g->endFill();
  g->beginFill(0x0000FF, 1);
  g->drawCircle(70, 30, 10);
  g->endFill();
  stage->addChild(s);
  renderer->render(*stage);
  EXPECT_EQ(pixelAt(3, 4), 0xFF0000u);
  EXPECT_EQ(pixelAt(30, 5), 0xFF0000u);
  EXPECT_EQ(pixelAt(31, 5), 0u);
  EXPECT_EQ(pixelAt(10, 3), 0u);
  EXPECT_EQ(pixelAt(10, 6), 0u);
  EXPECT_EQ(pixelAt(49, 3), 0x00FF00u);
  EXPECT_EQ(pixelAt(41, 19), 0x00FF00u);
  EXPECT_EQ(pixelAt(47, 12), 0u);  // inside the bend: not filled
  EXPECT_EQ(pixelAt(70, 30), 0x0000FFu);
  EXPECT_EQ(pixelAt(70, 21), 0x0000FFu);
  EXPECT_EQ(pixelAt(62, 22), 0u);  // outside the circle, inside its box

  g->clear();
  g->beginFill(0xFFFFFF);
  g->drawRect(0, 0, 2, 2);
  renderer->render(*stage);
  EXPECT_EQ(pixelAt(1, 1), 0xFFFFFFu);
  EXPECT_EQ(pixelAt(10, 5), 0u);
}

TEST(GraphicsGeometryTest, TriangulatesConcavePolygonsOfEitherWinding) {
  const std::vector<double> l = {0, 0, 10, 0, 10, 4, 4, 4, 4, 10, 0, 10};
  for (bool reversed : {false, true}) {
    std::vector<double> pts = l;
    if (reversed)
      for (size_t i = 0, j = pts.size() - 2; i < j; i += 2, j -= 2) std::swap(pts[i], pts[j]), std::swap(pts[i + 1], pts[j + 1]);
    std::vector<uint32_t> tri;
    GraphicsGeometry::triangulate(pts, tri);
    ASSERT_EQ(tri.size(), 12u);  // n - 2 triangles
    double area = 0;
    for (size_t t = 0; t < tri.size(); t += 3) {
      const double* a = &pts[2 * tri[t]], *b = &pts[2 * tri[t + 1]], *c = &pts[2 * tri[t + 2]];
      area += std::abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
    }
    EXPECT_DOUBLE_EQ(area, 10 * 4 + 4 * 6);
  }
}

}  // namespace
