// The blend-mode manager's class-wide settings: ALPHA_VALUE as the source
// alpha factor of every mode (ordinary drawing lowers the target's alpha,
// glow drawing raises it), setBlendMode(NONE) re-applying the normal mode,
// and FORCE_MODE replacing every requested mode.
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/render/GL.hpp"
#include "platform/render/RenderSession.hpp"
#include "platform/render/RenderTarget.hpp"
#include "platform/render/GLFixture.hpp"

using namespace platform::display;
using platform::render::BlendModeManager;
using platform::render::RenderSession;
using platform::render::RenderTarget;
using rt::Ref;

namespace {

// Draws its children into a 4 x 4 framebuffer filled with `start` first, and
// hands the framebuffer's pixel (0, 0) (premultiplied RGBA) to `probe`.
class AlphaProbe : public Sprite {
 public:
  uint32_t start = 0;  // 0xAARRGGBB
  uint8_t read[4] = {};
  std::function<void(RenderSession&)> before;
  Ref<RenderTarget> target;
  void __renderGL(RenderSession& rs) override {
    if (!target) target = RenderTarget::create(rs, 4, 4);
    const auto& gl = rs.gl;
    target->render(rs, Affine{}, false, [&] {
      gl.clearColor(((start >> 16) & 255) / 255.0f, ((start >> 8) & 255) / 255.0f, (start & 255) / 255.0f,
                    (start >> 24) / 255.0f);
      gl.clear(GL_COLOR_BUFFER_BIT);
      if (before) before(rs);
      DisplayObjectContainer::__renderGL(rs);
      rs.spriteBatch.flush();
      gl.readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read);
    });
  }
};

Ref<Shape> blendStateSquare(int color, double alpha) {
  auto s = rt::make<Shape>();
  s->get_graphics()->beginFill(color, alpha);
  s->get_graphics()->drawRect(0, 0, 4, 4);
  return s;
}

class BlendStateTest : public rendertest::GLTest {
 protected:
  Ref<AlphaProbe> probe(uint32_t start, int color, double alpha) {
    auto p = rt::make<AlphaProbe>();
    p->start = start;
    p->addChild(blendStateSquare(color, alpha));
    stage->addChild(p);
    return p;
  }
};

TEST_F(BlendStateTest, AlphaValueIsTheSourceAlphaFactor) {
  struct Case {
    int alphaValue;
    uint32_t start;
    double alpha;
    int wantAlpha;
  };
  // target alpha = a_src * ALPHA_VALUE + a_dst * (1 - a_src)
  const Case cases[] = {
      {1, 0x00000000, 1.0, 255},  // glow content writes its coverage
      {0, 0xFF000000, 1.0, 0},    // ordinary opaque content takes the light away
      {0, 0xFF000000, 0.5, 128},  // ... by its own coverage
      {1, 0x80000000, 0.5, 191},
  };
  for (const Case& c : cases) {
    stage->removeChildren();
    BlendModeManager::ALPHA_VALUE = c.alphaValue;
    auto p = probe(c.start, 0xFF0000, c.alpha);
    renderer->render(*stage);
    EXPECT_NEAR(p->read[3], c.wantAlpha, 2) << "ALPHA_VALUE " << c.alphaValue << " alpha " << c.alpha;
    EXPECT_NEAR(p->read[0], int(255 * c.alpha), 2);  // colour is premultiplied "over" either way
  }
}

TEST_F(BlendStateTest, SetBlendModeNoneReappliesNormalWithTheCurrentFactor) {
  BlendModeManager::ALPHA_VALUE = 0;
  auto p = probe(0, 0, 0);
  GLint src = -1, dst = -1, eq = -1;
  p->before = [&](RenderSession& rs) {
    rs.blendModeManager.setBlendMode(BlendMode::NORMAL);
    BlendModeManager::ALPHA_VALUE = 1;
    rs.blendModeManager.setBlendMode(BlendModeManager::NONE);  // NORMAL is current, applied again
    rs.gl.getIntegerv(GL_BLEND_SRC_ALPHA, &src);
    rs.gl.getIntegerv(GL_BLEND_DST_ALPHA, &dst);
    rs.gl.getIntegerv(GL_BLEND_EQUATION_RGB, &eq);
  };
  renderer->render(*stage);
  EXPECT_EQ(src, GL_ONE);
  EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(eq, GL_FUNC_ADD);
}

TEST_F(BlendStateTest, ForceModeReplacesEveryRequestedMode) {
  stage->addChild(blendStateSquare(0x400000, 1));
  auto over = blendStateSquare(0x204000, 1);  // normal: would cover
  over->set_blendMode(BlendMode::MULTIPLY);
  stage->addChild(over);
  BlendModeManager::FORCE_MODE = BlendMode::ADD;
  renderer->render(*stage);
  EXPECT_EQ(pixelAt(1, 1), 0x604000u);
  BlendModeManager::FORCE_MODE = BlendModeManager::NONE;
  renderer->render(*stage);
  EXPECT_EQ(pixelAt(1, 1), 0x080000u);  // 0x40 * 0x20 / 255 (multiply)
}

TEST_F(BlendStateTest, SettingsChangedBetweenShapesApplyToTheShapesQueuedAfter) {
  // Glow switching without its own flushes: each shape keeps the factor it was queued with.
  auto p = rt::make<AlphaProbe>();
  p->start = 0x00000000;
  class Switch : public Shape {
   public:
    int value = 0;
    void __renderGL(RenderSession&) override { BlendModeManager::ALPHA_VALUE = value; }
  };
  auto toOne = rt::make<Switch>();
  toOne->value = 1;
  auto toZero = rt::make<Switch>();
  p->addChild(toOne);
  p->addChild(blendStateSquare(0xFF0000, 0.5));  // alpha 0.5 written
  p->addChild(toZero);
  p->addChild(blendStateSquare(0x0000FF, 0.5));  // alpha halved: 0.25
  stage->addChild(p);
  renderer->render(*stage);
  EXPECT_EQ(renderer->drawCalls(), 2);
  EXPECT_NEAR(p->read[3], 64, 2);
}

}  // namespace
