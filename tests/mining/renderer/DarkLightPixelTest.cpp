// The darkness pass on the GL renderer (Mesa under Xvfb): the light factor is
// the root picture's alpha plus the ambient term plus the added children, and
// it multiplies the picture. Checked on a 96 x 64 picture of two colour halves:
// an opaque glow keeps its colour, a half-covering glow halves it, a grey light
// sprite halves what lies under it, and everything else goes black. Also the
// order and the GL state of the pass's own calls, through a tap on the
// renderer's GL table.
#include <gtest/gtest.h>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/DarkLight.hpp"
#include "mining/renderer/Parallax.hpp"
#include "orvex/renderer/Color.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/FramebufferSprite.hpp"
#include "orvexfl/GlowSprite.hpp"
#include "orvexfl/RenderSpriteSupport.hpp"
#include "platform/render/GLFixture.hpp"
#include "platform/render/GLTap.hpp"
#include "platform/render/Shader.hpp"

using mining::renderer::AreaRenderer;
using mining::renderer::DarkLight;
using platform::render::BlendModeManager;
using rendersprites::filled;

namespace {

class DarkLightPixelTest : public rendertest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    areatest::AreaFixture::begin();
    BlendModeManager::ALPHA_VALUE = GL_ZERO;  // as the application sets it
    appRoot = rt::make<orvexfl::FramebufferSprite>(W, H, 1);
    stage->addChild(appRoot);
    world = rt::make<platform::display::Sprite>();
    appRoot->addDisplay(world, 0);
    world->addChild(filled(0, 0, W / 2, H, 0xFF0000));
    world->addChild(filled(W / 2, 0, W / 2, H, 0x00FF00));
    area = rt::make<AreaRenderer>(ascii_area::AsciiArea{{" "}}.build());
    pass = DarkLight::create(area, appRoot);
    appRoot->addDisplay(pass, 1);
  }
  void TearDown() override {
    if (!IsSkipped()) {
      DarkLight::instance = nullptr;
      areatest::AreaFixture::end();
    }
    pass = nullptr;
    area = nullptr;
    world = nullptr;
    appRoot = nullptr;
    GLTest::TearDown();
  }
  // A glow over the world: its coverage raises the root picture's alpha.
  void glow(double x, double y, double w, double h, int rgb, double alpha) {
    auto g = rt::make<orvexfl::GlowSprite>();
    g->addChild(filled(x, y, w, h, rgb, alpha));
    world->addChild(g);
  }
  // A sprite among the light sprites (area coordinates).
  void lightSprite(double x, double y, double w, double h, int rgb) {
    rt::as<platform::display::Sprite>(pass->getChildAt(0))->addChild(filled(x, y, w, h, rgb));
  }

  rt::Ref<orvexfl::FramebufferSprite> appRoot;
  rt::Ref<platform::display::Sprite> world;
  rt::Ref<AreaRenderer> area;
  rt::Ref<DarkLight> pass;
};

TEST_F(DarkLightPixelTest, GlowAndLightSpritesLightTheirPixelsAndTheRestGoesDark) {
  glow(8, 8, 16, 16, 0xFF0000, 1);     // opaque glow over red: kept
  glow(8, 40, 16, 16, 0xFF0000, 0.5);  // half glow over red: halved
  lightSprite(56, 8, 16, 16, 0x808080);  // a grey light over green: halved
  renderer->render(*stage);
  ASSERT_TRUE(pass->copy_program);
  struct Case {
    int x, y;
    uint32_t rgb;
  };
  for (const Case& c : {Case{16, 16, 0xFF0000}, Case{16, 48, 0x800000}, Case{64, 16, 0x008000}, Case{40, 16, 0x000000},
                        Case{80, 48, 0x000000}, Case{2, 60, 0x000000}})
    EXPECT_TRUE(near(c.x, c.y, c.rgb, 3)) << c.x << ", " << c.y;
  // The pass leaves the blend settings as it found them.
  EXPECT_EQ(BlendModeManager::ALPHA_VALUE, GL_ZERO);
  EXPECT_EQ(BlendModeManager::FORCE_MODE, BlendModeManager::NONE);
}

TEST_F(DarkLightPixelTest, LightSpritesFollowTheCameraAndTheZoom) {
  area->set_x(-10);
  area->set_y(-4);
  appRoot->getChildAt(0)->set_scaleX(2);  // the world layer's zoom
  appRoot->getChildAt(0)->set_scaleY(2);
  lightSprite(14, 6, 8, 8, 0xFFFFFF);  // area (14..22, 6..14) -> screen ((14-10)*2.., (6-4)*2..) = (8..24, 4..20)
  renderer->render(*stage);
  // The world halves are scaled too: red up to x 96, so the whole view is red.
  EXPECT_TRUE(near(16, 12, 0xFF0000, 3));
  EXPECT_TRUE(near(6, 12, 0x000000, 3));
  EXPECT_TRUE(near(26, 12, 0x000000, 3));
  EXPECT_TRUE(near(16, 22, 0x000000, 3));
}

TEST_F(DarkLightPixelTest, TheAmbientColourFadesWithDepthBelowTheTopOfTheArea) {
  auto sky = rt::make<mining::renderer::Parallax>(rt::EmptyTag{});
  sky->ambient = rt::make<orvex::renderer::Color>(1, 0.5, 1);
  mining::renderer::Parallax::instance = sky;
  area->area->dropoff = 1.0 / 64;
  // Pixel row r gets clamp(1 - (r + 0.5 - y) d, 0, 1) of the ambient colour.
  struct Case {
    double y;  // the camera: the area renderer's display y
    int row;
    double g;
  };
  for (const Case& c : {Case{0, 16, 1 - 16.5 / 64}, Case{0, 48, 1 - 48.5 / 64}, Case{-32, 16, 1 - 48.5 / 64},
                        Case{-200, 2, 0}, Case{40, 30, 1}}) {
    area->set_y(c.y);
    renderer->render(*stage);
    const auto ch = [&](double v) { return static_cast<uint32_t>(std::lround(v * 255)); };
    EXPECT_TRUE(near(10, c.row, ch(c.g) << 16, 3)) << c.y << " row " << c.row;            // red half
    EXPECT_TRUE(near(80, c.row, ch(c.g * 0.5) << 8, 3)) << c.y << " row " << c.row;       // green half
  }
  area->area->dropoff = 0;  // no fade: the full colour everywhere
  area->set_y(-1000);
  renderer->render(*stage);
  EXPECT_TRUE(near(10, 60, 0xFF0000, 3));
  mining::renderer::Parallax::instance = nullptr;
}

TEST_F(DarkLightPixelTest, WithoutChildrenThePassDrawsNothing) {
  DarkLight::clear();
  renderer->render(*stage);
  EXPECT_TRUE(near(16, 16, 0xFF0000));
  EXPECT_TRUE(near(80, 16, 0x00FF00));
  EXPECT_FALSE(pass->copy_program);
}

TEST_F(DarkLightPixelTest, ThePassesOwnGLCallsComeInOrderWithTheirState) {
  lightSprite(56, 8, 16, 16, 0x808080);
  area->set_y(-100);
  area->area->dropoff = 0.01;
  renderer->render(*stage);  // programs and targets made once
  const uint32_t parentTexture = static_cast<uint32_t>(appRoot->get_texture());
  const uint32_t ownTexture = static_cast<uint32_t>(pass->get_texture());
  const uint32_t copy = pass->copy_program->get_program();

  platform::render::GLTap tap(renderer->glTable());
  renderer->render(*stage);
  const auto& calls = tap.calls;
  auto first = [&](const char* name, size_t from, auto&& match) -> size_t {
    for (size_t i = from; i < calls.size(); ++i)
      if (std::string(calls[i].name) == name && match(calls[i].args)) return i;
    return calls.size();
  };
  auto any = [](const std::vector<double>&) { return true; };
  // 1. blending off, the copy program, the root picture's texture.
  const size_t off = first("disable", 0, [](const auto& a) { return a[0] == GL_BLEND; });
  const size_t use = first("useProgram", off, [&](const auto& a) { return a[0] == copy; });
  const size_t bind = first("bindTexture", use, [&](const auto& a) { return a[1] == parentTexture; });
  // 2. depth (H d, 1 - (H - y) d) and the ambient colour (black: no sky).
  const size_t depth = first("uniform2f", bind, any);
  const size_t ambient = first("uniform3f", depth, any);
  const size_t quad = first("drawArrays", ambient, any);
  const size_t on = first("enable", quad, [](const auto& a) { return a[0] == GL_BLEND; });
  ASSERT_LT(on, calls.size());
  EXPECT_FLOAT_EQ(calls[depth].args[1], 64 * 0.01f);
  EXPECT_FLOAT_EQ(calls[depth].args[2], 1 - (64 + 100) * 0.01f);
  EXPECT_EQ(calls[ambient].args, (std::vector<double>{calls[ambient].args[0], 0, 0, 0}));
  // 3. the children added: colour ONE, ONE (the alpha factors as everywhere).
  const size_t added = first("blendFuncSeparate", on, [](const auto& a) {
    return a[0] == GL_ONE && a[1] == GL_ONE && a[2] == BlendModeManager::ALPHA_VALUE && a[3] == GL_ONE_MINUS_SRC_ALPHA;
  });
  const size_t lightDraw = first("drawElements", added, any);  // the sprite batch
  // 4. the multiply over the root picture, then the normal function back.
  const size_t multiply = first("blendFunc", lightDraw, [](const auto& a) {
    return a[0] == GL_DST_COLOR && a[1] == GL_ONE_MINUS_SRC_ALPHA;
  });
  const size_t own = first("bindTexture", multiply, [&](const auto& a) { return a[1] == ownTexture; });
  const size_t screenQuad = first("drawArrays", own, any);
  const size_t normal = first("blendFunc", screenQuad, [](const auto& a) {
    return a[0] == GL_ONE && a[1] == GL_ONE_MINUS_SRC_ALPHA;
  });
  EXPECT_LT(normal, calls.size());

  // The pass never clears its own picture.
  EXPECT_EQ(first("clear", off, any), first("clear", normal, any));
}

}  // namespace
