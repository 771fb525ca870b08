// The scissor sprite: clipping to a rectangle of a reference object, the
// conditions under which nothing is drawn, nesting (intersection, then the
// outer box again) and the box inside a scaled framebuffer.
#include "orvexfl/ScissorSprite.hpp"

#include <gtest/gtest.h>

#include <array>

#include "orvexfl/FramebufferSprite.hpp"
#include "orvexfl/RenderSpriteSupport.hpp"
#include "platform/render/GLFixture.hpp"

using orvexfl::ScissorSprite;
using rendersprites::filled;
using rt::Ref;

namespace {

class ScissorSpriteTest : public rendertest::GLTest {
 protected:
  // A scissor sprite at the stage's origin clipping to (x, y, w, h) of itself.
  Ref<ScissorSprite> clip(double x, double y, double w, double h) {
    auto s = rt::make<ScissorSprite>(w, h, nullptr, rt::Dynamic(), x, y);
    s->_mask = s;
    return s;
  }
};

// Records the scissor box in force while it draws.
class BoxProbe : public platform::display::Sprite {
 public:
  std::array<GLint, 4> box{-1, -1, -1, -1};
  GLboolean enabled = GL_FALSE;
  void __renderGL(platform::render::RenderSession& rs) override {
    rs.gl.getIntegerv(GL_SCISSOR_BOX, box.data());
    enabled = rs.gl.isEnabled(GL_SCISSOR_TEST);
  }
};

TEST_F(ScissorSpriteTest, ChildrenAreClippedToTheRectangle) {
  auto s = clip(10, 10, 20, 20);
  s->addChild(filled(0, 0, W, H, 0xFFFFFF));
  stage->addChild(s);
  renderer->render(*stage);
  EXPECT_TRUE(near(20, 20, 0xFFFFFF));
  EXPECT_TRUE(near(12, 13, 0xFFFFFF));
  for (auto [x, y] : {std::pair{5, 20}, {35, 20}, {20, 5}, {20, 35}}) EXPECT_TRUE(near(x, y, 0x000000)) << x << "," << y;
}

TEST_F(ScissorSpriteTest, DrawsNothingWhenEmptyOffStageMirroredOrOutside) {
  struct Case {
    const char* name;
    double x, y, w, h;
    double maskScaleX;
    int32_t minChildren;
  };
  const Case cases[] = {
      {"zero width", 10, 10, 0, 20, 1, 1},      {"negative height", 10, 10, 20, -5, 1, 1},
      {"mirrored reference", 10, 10, 20, 20, -1, 1}, {"too few children", 10, 10, 20, 20, 1, 2},
      {"left of the target", -40, 10, 20, 20, 1, 1}, {"right of the target", W + 5, 10, 20, 20, 1, 1},
      {"above the target", 10, -40, 20, 20, 1, 1},  {"below the target", 10, H + 5, 20, 20, 1, 1},
  };
  for (const Case& c : cases) {
    stage->removeChildren();
    auto s = rt::make<ScissorSprite>(c.w, c.h, nullptr, rt::Dynamic(), c.x, c.y);
    auto ref = rt::make<platform::display::Sprite>();
    ref->set_scaleX(c.maskScaleX);
    stage->addChild(ref);
    s->_mask = ref;
    s->minChildren = c.minChildren;
    s->addChild(filled(-W, -H, 3 * W, 3 * H, 0xFFFFFF));
    stage->addChild(s);
    renderer->render(*stage);
    for (auto [x, y] : {std::pair{1, 1}, {20, 20}, {W - 2, H - 2}, {W / 2, H / 2}})
      EXPECT_TRUE(near(x, y, 0x000000)) << c.name << " at " << x << "," << y;
  }
  // A reference object off the stage.
  stage->removeChildren();
  auto s = rt::make<ScissorSprite>(20, 20, rt::make<platform::display::Sprite>(), rt::Dynamic(), 10, 10);
  s->addChild(filled(0, 0, W, H, 0xFFFFFF));
  stage->addChild(s);
  renderer->render(*stage);
  EXPECT_TRUE(near(20, 20, 0x000000));
}

TEST_F(ScissorSpriteTest, NestedBoxesIntersectAndTheOuterOneComesBack) {
  auto outer = clip(10, 10, 40, 30);   // x 10..50, y 10..40
  auto inner = clip(30, 5, 40, 20);    // x 30..70, y 5..25
  inner->addChild(filled(0, 0, W, H, 0x00FF00));
  outer->addChild(filled(0, 0, W, H, 0x0000FF));
  outer->addChild(inner);
  outer->addChild(filled(0, 30, W, H - 30, 0xFFFF00));  // after the inner one: clipped by the outer box only
  auto empty = clip(70, 5, 10, 10);                      // no overlap with the outer box
  empty->addChild(filled(0, 0, W, H, 0xFF0000));
  outer->addChild(empty);
  stage->addChild(outer);
  stage->addChild(filled(80, 50, 10, 10, 0xFFFFFF));  // after the outer one: no clipping at all
  renderer->render(*stage);
  EXPECT_TRUE(near(40, 15, 0x00FF00));   // both boxes
  EXPECT_TRUE(near(60, 15, 0x000000));   // inner box only
  EXPECT_TRUE(near(20, 15, 0x0000FF));   // outer box only
  EXPECT_TRUE(near(40, 35, 0xFFFF00));   // outer box again
  EXPECT_TRUE(near(60, 35, 0x000000));
  EXPECT_TRUE(near(75, 8, 0x000000));    // the empty intersection drew nothing
  EXPECT_TRUE(near(85, 55, 0xFFFFFF));
  EXPECT_EQ(rs().scissorDepth(), 0u);
}

TEST_F(ScissorSpriteTest, BoxInsideAScaledFramebufferIsInItsTexels) {
  auto fb = rt::make<orvexfl::FramebufferSprite>(320, 180, 2);
  auto s = rt::make<ScissorSprite>(100, 50, nullptr, rt::Dynamic(fb));
  s->_mask = s;
  s->set_x(10);
  s->set_y(10);
  EXPECT_EQ(s->pScale, 2);
  auto probe = rt::make<BoxProbe>();
  s->addChild(probe);
  fb->addChild(s);
  stage->addChild(fb);
  renderer->render(*stage);
  EXPECT_TRUE(probe->enabled);
  EXPECT_EQ(probe->box, (std::array<GLint, 4>{20, 240, 200, 100}));
}

}  // namespace
