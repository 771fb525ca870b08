// Framebuffer passes: a target inside a target, the outer framebuffer,
// viewport and scissor coming back after each, and a pixel scale.
#include <gtest/gtest.h>

#include <utility>

#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/render/RenderSession.hpp"
#include "platform/render/RenderTarget.hpp"
#include "platform/render/GLFixture.hpp"

using namespace platform::display;
using platform::render::RenderSession;
using platform::render::RenderTarget;
using rt::Ref;

namespace {

class Clip : public Sprite {
 public:
  double w = 0, h = 0;
  void __renderGL(RenderSession& rs) override {
    if (rs.pushScissorRect(__getWorldTransform(), 0, 0, w, h)) DisplayObjectContainer::__renderGL(rs);
    rs.popScissor();
  }
};

class Offscreen : public Sprite {
 public:
  int size = 8;
  double pixelScale = 1;
  size_t depthInside = 0;
  Ref<RenderTarget> target;
  void __renderGL(RenderSession& rs) override {
    if (!target || !target->usableIn(rs)) target = RenderTarget::create(rs, size, size);
    target->render(rs, __getWorldTransform().inverse().then({pixelScale, 0, 0, pixelScale, 0, 0}), true, [&] {
      depthInside = rs.targetDepth();
      DisplayObjectContainer::__renderGL(rs);
    });
    target->drawOver(rs, *this, pixelScale);
  }
};

Ref<Shape> filled(double x, double y, double w, double h, int color, double alpha = 1) {
  auto s = rt::make<Shape>();
  s->get_graphics()->beginFill(color, alpha);
  s->get_graphics()->drawRect(x, y, w, h);
  return s;
}

class RenderTargetTest : public rendertest::GLTest {};

TEST_F(RenderTargetTest, NestedTargetsAndScissorsComeBack) {
  auto clip = rt::make<Clip>();
  clip->w = 40, clip->h = 40;
  auto outer = rt::make<Offscreen>();
  outer->size = 20;
  auto inner = rt::make<Offscreen>();
  inner->set_x(2), inner->set_y(2);
  inner->addChild(filled(0, 0, 8, 8, 0x00FF00));
  outer->addChild(inner);
  outer->addChild(filled(10, 0, 10, 20, 0xFF0000));  // into the outer target again
  clip->addChild(outer);
  clip->addChild(filled(-100, -100, 300, 300, 0x0000FF, 0.5));  // the scissor applies again
  stage->addChild(clip);

  auto scaled = rt::make<Offscreen>();  // 8 x 8 units at 2 pixels each
  scaled->size = 16, scaled->pixelScale = 2;
  scaled->set_x(50);
  scaled->addChild(filled(1, 1, 2, 2, 0xFFFFFF));  // target texels 2..6, shown over stage 51..53
  stage->addChild(scaled);

  renderer->render(*stage);
  EXPECT_EQ(inner->depthInside, 3u);
  EXPECT_TRUE(near(5, 5, 0x008080));
  EXPECT_TRUE(near(15, 5, 0x800080));
  EXPECT_TRUE(near(30, 30, 0x000080));
  EXPECT_TRUE(near(1, 1, 0x000080));   // inside the outer target, outside the inner one
  EXPECT_TRUE(near(45, 5, 0x000000));  // outside the scissor
  EXPECT_TRUE(near(5, 45, 0x000000));
  // 16 x 16 texels over 8 x 8 units: the unit square (1, 1)-(3, 3) is texels 2..6.
  for (auto [x, y] : {std::pair{51, 1}, {52, 1}, {51, 2}, {52, 2}}) EXPECT_TRUE(near(x, y, 0xFFFFFF));
  for (auto [x, y] : {std::pair{50, 1}, {53, 1}, {51, 0}, {51, 3}}) EXPECT_TRUE(near(x, y, 0x000000));
}

}  // namespace
