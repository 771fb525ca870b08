// A small scene drawn and read back, checked pixel by pixel against colours
// computed here: nested sprites with scale, rotation and mirroring, alpha and
// colour transforms concatenated down the tree, bitmaps, a tile batch with
// 2 x 2 transforms and alpha, a child drawn through a framebuffer, additive,
// multiply and difference blending (also inherited from a parent), and a
// scissor inside a scissor.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Tilesheet.hpp"
#include "platform/render/RenderSession.hpp"
#include "platform/render/RenderTarget.hpp"
#include "platform/render/GLFixture.hpp"

using namespace platform;
using namespace platform::display;
using platform::render::RenderSession;
using platform::render::RenderTarget;
using rendertest::Affine;
using rendertest::box;
using rendertest::premul;
using rendertest::Px;
using rendertest::rect;
using rendertest::Reference;
using rt::Ref;

namespace {

// Clips its children to its own rectangle (0, 0)-(w, h).
class ScissorBox : public Sprite {
 public:
  double w = 0, h = 0;
  void __renderGL(RenderSession& rs) override {
    if (rs.pushScissorRect(__getWorldTransform(), 0, 0, w, h)) DisplayObjectContainer::__renderGL(rs);
    rs.popScissor();
  }
};

// Draws its children into a framebuffer of tw x th pixels and shows it.
class FramebufferChild : public Sprite {
 public:
  int tw = 8, th = 8;
  Ref<RenderTarget> target;
  void __renderGL(RenderSession& rs) override {
    if (!target || !target->usableIn(rs)) target = RenderTarget::create(rs, tw, th);
    target->renderChildren(rs, *this, 1, true);
    target->drawOver(rs, *this, 1);
  }
};

Affine placement(double x, double y, double sx, double sy, double degrees) {
  const double r = degrees * 3.14159265358979323846 / 180, c = std::cos(r), s = std::sin(r);
  return Affine{sx * c, sx * s, -sy * s, sy * c, x, y};
}

Ref<Shape> sceneRenderFilled(double x, double y, double w, double h, int color, double alpha = 1) {
  auto s = rt::make<Shape>();
  s->get_graphics()->beginFill(color, alpha);
  s->get_graphics()->drawRect(x, y, w, h);
  s->get_graphics()->endFill();
  return s;
}

Px scale(Px p, double k) { return Px{p.r * k, p.g * k, p.b * k, p.a * k}; }

class SceneRenderTest : public rendertest::GLTest {};

TEST_F(SceneRenderTest, SceneMatchesComputedPixels) {
  Reference ref;

  // 1. Nested transforms with mirroring, alpha and colour transforms.
  auto outer = rt::make<Sprite>();
  outer->set_x(16), outer->set_y(16), outer->set_rotation(30), outer->set_scaleX(1.5);
  outer->setColorTransform(geom::ColorTransform(1, 1, 0.5));
  auto inner = rt::make<Sprite>();
  inner->set_scaleX(-1), inner->set_scaleY(2), inner->set_alpha(0.5);
  auto shape = sceneRenderFilled(-2, -3, 8, 4, 0xFF8040);
  shape->setColorTransform(geom::ColorTransform(0.5, 1, 1, 1, 0, 32, 0, 0));
  inner->addChild(shape);
  outer->addChild(inner);
  stage->addChild(outer);
  const Affine shapeToStage = Affine{-1, 0, 0, 2, 0, 0}.then(placement(16, 16, 1.5, 1, 30));
  ref.add(rect(shapeToStage, -2, -3, 6, 1, rendertest::straight(0.5, 160 / 255.0, 64 / 255.0 * 0.5, 0.5)));

  // 2. A bitmap scaled 3 times, and the same image mirrored at half alpha.
  auto img = rt::make<BitmapData>(4, 3, true, 0);
  const uint32_t px[3][4] = {{0xFFFF0000, 0x8000FF00, 0x00000000, 0xFFFFFFFF},
                             {0xFF123456, 0x40FF00FF, 0xFF808080, 0xC0FFFF00},
                             {0xFF000080, 0xFF00FFFF, 0x80FFFFFF, 0xFFFF8000}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) img->setPixel32(x, y, static_cast<int32_t>(px[y][x]));
  auto bmp = rt::make<Bitmap>(img);
  bmp->set_x(36), bmp->set_y(2), bmp->set_scaleX(3), bmp->set_scaleY(3);
  auto mirrored = rt::make<Bitmap>(img);
  mirrored->set_x(60), mirrored->set_y(2), mirrored->set_scaleX(-3), mirrored->set_scaleY(3), mirrored->set_alpha(0.5);
  stage->addChild(bmp);
  stage->addChild(mirrored);
  const auto imageLayer = [&](const Affine& toStage, double alpha) {
    const Affine inv = toStage.inverse();
    return [=](double x, double y) -> std::optional<Px> {
      const double u = inv.mapX(x, y), v = inv.mapY(x, y);
      if (u < 0 || v < 0 || u >= 4 || v >= 3) return std::nullopt;
      return scale(rendertest::texel(*img, int(u), int(v)), alpha);
    };
  };
  ref.add(imageLayer(placement(36, 2, 3, 3, 0), 1));
  ref.add(imageLayer(placement(60, 2, -3, 3, 0), 0.5));

  // 3. A tile batch with 2 x 2 transforms and alpha.
  auto sheetImage = rt::make<BitmapData>(8, 4, true, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x)
      sheetImage->setPixel32(x, y, static_cast<int32_t>(0xFF000000u | uint32_t(x * 30) << 16 | uint32_t(y * 60 + 20) << 8 |
                                                       uint32_t(x < 4 ? 0x40 : 0xC0)));
  auto sheet = rt::make<Tilesheet>(sheetImage);
  sheet->addTileRect(rt::make<geom::Rectangle>(0, 0, 4, 4));
  sheet->addTileRect(rt::make<geom::Rectangle>(4, 0, 4, 4), rt::make<geom::Point>(2, 2));
  auto tiles = rt::make<Shape>();
  tiles->set_x(2), tiles->set_y(36);
  const double records[] = {2, 2, 0, 2, 0, 0, 2, 1,  22, 10, 1, 0, 1.5, -1.5, 0, 0.5,  8, 20, 0, -1, 0, 0, 1, 1};
  sheet->drawTiles(*tiles->get_graphics(), records, std::size(records), false,
                   Tilesheet::TILE_TRANS_2x2 | Tilesheet::TILE_ALPHA);
  stage->addChild(tiles);
  for (int r = 0; r < 3; ++r) {
    const double* t = records + r * 8;
    const Tilesheet::Tile tile = *sheet->tile(int(t[2]));
    const Affine toStage = Affine{t[3], t[4], t[5], t[6], t[0], t[1]}.then(placement(2, 36, 1, 1, 0));
    const Affine inv = toStage.inverse();
    const double alpha = t[7];
    ref.add([=](double x, double y) -> std::optional<Px> {
      const double u = inv.mapX(x, y) + tile.centerX, v = inv.mapY(x, y) + tile.centerY;
      if (u < 0 || v < 0 || u >= tile.width || v >= tile.height) return std::nullopt;
      return scale(rendertest::texel(*sheetImage, int(tile.x + u), int(tile.y + v)), alpha);
    });
  }

  // 4. Children drawn into an 8 x 8 framebuffer, shown twice as large.
  auto fb = rt::make<FramebufferChild>();
  fb->set_x(40), fb->set_y(36), fb->set_scaleX(2), fb->set_scaleY(2);
  fb->addChild(sceneRenderFilled(0, 0, 4, 8, 0xFF0000));
  fb->addChild(sceneRenderFilled(4, 0, 4, 4, 0x00FF00, 0.5));
  fb->addChild(sceneRenderFilled(6, 6, 4, 4, 0x0000FF));  // partly outside the framebuffer
  stage->addChild(fb);
  Reference inFramebuffer;
  inFramebuffer.background = Px{0, 0, 0, 0};
  inFramebuffer.add(box(0, 0, 4, 8, premul(0xFF0000, 1)));
  inFramebuffer.add(box(4, 0, 8, 4, premul(0x00FF00, 0.5)));
  inFramebuffer.add(box(6, 6, 10, 10, premul(0x0000FF, 1)));
  ref.add([&](double x, double y) -> std::optional<Px> {
    const double fx = (x - 40) / 2, fy = (y - 36) / 2;
    if (fx < 0 || fy < 0 || fx >= 8 || fy >= 8) return std::nullopt;
    return inFramebuffer.at(std::floor(fx) + 0.5, std::floor(fy) + 0.5);
  });

  // 5. Blending: additive and multiply over a base, the difference caret,
  // and additive inherited from a parent.
  stage->addChild(sceneRenderFilled(64, 36, 24, 12, 0xCC9966));
  ref.add(box(64, 36, 88, 48, premul(0xCC9966, 1)));
  auto add = sceneRenderFilled(64, 40, 8, 12, 0x402000);
  add->set_blendMode(BlendMode::ADD);
  stage->addChild(add);
  ref.add(box(64, 40, 72, 52, premul(0x402000, 1)), BlendMode::ADD);
  auto mul = sceneRenderFilled(76, 40, 8, 12, 0x80FF40);
  mul->set_blendMode(BlendMode::MULTIPLY);
  stage->addChild(mul);
  ref.add(box(76, 40, 84, 52, premul(0x80FF40, 1)), BlendMode::MULTIPLY);
  auto caret = sceneRenderFilled(86, 38, 2, 8, 0xFFFFFF);
  caret->set_blendMode(BlendMode::DIFFERENCE);
  stage->addChild(caret);
  ref.add(box(86, 38, 88, 46, premul(0xFFFFFF, 1)), BlendMode::DIFFERENCE);
  stage->addChild(sceneRenderFilled(64, 54, 24, 6, 0x204060));
  ref.add(box(64, 54, 88, 60, premul(0x204060, 1)));
  auto additive = rt::make<Sprite>();
  additive->set_blendMode(BlendMode::ADD);
  additive->addChild(sceneRenderFilled(64, 54, 8, 6, 0x306090));
  stage->addChild(additive);
  ref.add(box(64, 54, 72, 60, premul(0x306090, 1)), BlendMode::ADD);

  // 6. A scissor inside a scissor: the inner one clips to the intersection,
  // and after it the outer box applies again. A scissor of width 0 draws
  // nothing.
  auto outerClip = rt::make<ScissorBox>();
  outerClip->w = 20, outerClip->h = 20;
  outerClip->set_x(66), outerClip->set_y(4);
  auto innerClip = rt::make<ScissorBox>();
  innerClip->w = 20, innerClip->h = 20;
  innerClip->set_x(10), innerClip->set_y(10);
  innerClip->addChild(sceneRenderFilled(-100, -100, 300, 300, 0x00FFFF));
  outerClip->addChild(innerClip);
  outerClip->addChild(sceneRenderFilled(-100, -100, 300, 300, 0xFF00FF, 0.5));
  stage->addChild(outerClip);
  ref.add(box(76, 14, 86, 24, premul(0x00FFFF, 1)));
  ref.add(box(66, 4, 86, 24, premul(0xFF00FF, 0.5)));
  auto empty = rt::make<ScissorBox>();
  empty->w = 0, empty->h = 10;
  empty->addChild(sceneRenderFilled(-100, -100, 300, 300, 0xFFFFFF));
  stage->addChild(empty);

  const int compared = renderAndCompare(ref);
  EXPECT_GT(compared, W * H * 9 / 10);
  // One run per change of texture or blend state, not one per object.
  EXPECT_LE(renderer->drawCalls(), 20);

  // A second frame draws the same picture (cached geometry, uploaded textures).
  renderAndCompare(ref);
}

}  // namespace
