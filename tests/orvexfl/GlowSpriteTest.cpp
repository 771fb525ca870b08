// The glow sprite: with the application's alpha source factor at zero,
// ordinary drawing only lowers a framebuffer's alpha while glow content adds
// its coverage to it (a_src + a_dst (1 - a_src)); a nested glow ends glow
// mode for its parent's later children; the factor is zero afterwards.
#include "orvexfl/GlowSprite.hpp"

#include <gtest/gtest.h>

#include "orvexfl/FramebufferSprite.hpp"
#include "orvexfl/RenderSpriteSupport.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/Throw.hpp"

using orvexfl::GlowSprite;
using platform::render::BlendModeManager;
using rendersprites::filled;
using rt::Ref;

namespace {

class GlowSpriteTest : public rendertest::GLTest {};

Ref<GlowSprite> glow(std::initializer_list<Ref<platform::display::DisplayObject>> children) {
  auto g = rt::make<GlowSprite>();
  for (const auto& c : children) g->addChild(c);
  return g;
}

TEST_F(GlowSpriteTest, GlowAddsToTheFramebufferAlphaAndOrdinaryDrawingLowersIt) {
  BlendModeManager::ALPHA_VALUE = 0;
  auto fb = rt::make<orvexfl::FramebufferSprite>(40, 8);
  fb->addChild(glow({filled(0, 0, 8, 8, 0xFFFFFF)}));                                  // A: glow
  fb->addChild(filled(8, 0, 8, 8, 0xFFFFFF));                                          // B: ordinary
  fb->addChild(glow({filled(16, 0, 8, 8, 0xFFFFFF)}));                                 // C: glow ...
  fb->addChild(filled(16, 4, 8, 4, 0xFFFFFF, 0.5));                                    // ... half covered
  fb->addChild(glow({glow({filled(24, 0, 8, 8, 0xFFFFFF)}), filled(24, 4, 8, 4, 0xFFFFFF)}));  // D: nested
  fb->addChild(glow({filled(32, 0, 8, 8, 0xFFFFFF, 0.5), filled(32, 4, 8, 4, 0xFFFFFF, 0.5)}));  // E: adds up
  stage->addChild(fb);
  renderer->render(*stage);
  EXPECT_EQ(BlendModeManager::ALPHA_VALUE, 0);
  ASSERT_TRUE(fb->target);
  const std::vector<uint8_t> px = rendersprites::readFramebuffer(rs(), fb->target->framebuffer(), 40, 8);
  const auto alpha = [&](int x, int y) { return int(px[(static_cast<size_t>(y) * 40 + x) * 4 + 3]); };
  struct Case {
    const char* name;
    int x, y, alpha;
  };
  for (const Case& c : {Case{"glow", 4, 2, 255}, Case{"ordinary", 12, 2, 0}, Case{"glow uncovered", 20, 2, 255},
                        Case{"glow under half cover", 20, 6, 128}, Case{"inner glow", 28, 2, 255},
                        Case{"after the inner glow", 28, 6, 0}, Case{"half glow", 36, 2, 128},
                        Case{"two half glows", 36, 6, 191}})
    EXPECT_NEAR(alpha(c.x, c.y), c.alpha, 2) << c.name;
  // The colour is blended the same way in both modes.
  EXPECT_EQ(px[(2 * 40 + 4) * 4], 255);
  EXPECT_EQ(px[(2 * 40 + 12) * 4], 255);
}

TEST_F(GlowSpriteTest, FactorIsZeroAfterwardsAlsoWhenTheDrawingThrows) {
  BlendModeManager::ALPHA_VALUE = 1;
  int seen = -1;
  EXPECT_THROW(GlowSprite::makeGlow(
                   [&](platform::render::RenderSession&) {
                     seen = BlendModeManager::ALPHA_VALUE;
                     rt::throwString("boom");
                   },
                   rs()),
               rt::Throw);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(BlendModeManager::ALPHA_VALUE, 0);
}

}  // namespace
