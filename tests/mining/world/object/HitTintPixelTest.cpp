// A hit effect's tint as drawn on screen: the colour scale gives channel
// multipliers above 1, which must brighten the object's pixels (clamped at
// full intensity) rather than be cut back to 1, and the object's own colour
// returns when the effect ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "lerp/LerpSprite.hpp"
#include "mining/world/HitEffect.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/display/Shape.hpp"
#include "platform/render/GLFixture.hpp"

namespace {

using mining::world::HitEffect;

class ObjectHitTintPixelTest : public rendertest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    areatest::AreaFixture::begin();
    target = rt::make<objects_test::Thing>();
    target->info = objects_test::thingInfo(R"(<object id="slime" health="50"/>)");
    sprite = rt::make<lerps::LerpSprite>();
    // Two grey squares: a dark one whose tinted red stays below full, and a
    // light one whose tinted red clips at full intensity.
    for (const auto& [x, grey] : {std::pair{8.0, 0x60}, std::pair{40.0, 0xC0}}) {
      auto square = rt::make<platform::display::Shape>();
      square->get_graphics()->beginFill(grey * 0x010101, 1);
      square->get_graphics()->drawRect(x, 8, 24, 24);
      square->get_graphics()->endFill();
      sprite->addChild(square);
    }
    target->renderer = sprite;
    stage->addChild(sprite);
  }
  void TearDown() override {
    if (target) {
      target->clearHitEffect(rt::as<HitEffect>(target->hitFx), nullptr);
      areatest::AreaFixture::end();
    }
    GLTest::TearDown();
  }
  static rt::Ref<HitEffect> effect(const std::string& def) {
    return rt::make<HitEffect>(rt::make<orvexfl::XmlPath>(areatest::xml(def), rt::String("data/")), rt::Dynamic(),
                               nullptr);
  }
  // The grey level times the multiplier, as the screen holds it.
  static uint32_t tinted(int grey, double r, double g, double b) {
    const auto channel = [grey](double m) { return static_cast<uint32_t>(std::lround(std::fmin(grey * m, 255))); };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
  }

  rt::Ref<objects_test::Thing> target;
  rt::Ref<lerps::LerpSprite> sprite;
};

TEST_F(ObjectHitTintPixelTest, ColourScaleAboveOneBrightensAndClips) {
  struct Case {
    const char* def;
    double r, g, b;
  };
  // FF8000 at the default scale 1.5: red x1.5, green x(128 x 1.5 / 255),
  // blue x0; at scale 2: red x2, green x(128 x 2 / 255).
  const Case cases[] = {
      {R"(<hitEffect color="FF8000"/>)", 1.5, 128 * 1.5 / 255, 0},
      {R"(<hitEffect color="FF8000" colorScale="2"/>)", 2.0, 128 * 2.0 / 255, 0},
      {R"(<hitEffect color="40C0FF" colorScale="2"/>)", 64 * 2.0 / 255, 192 * 2.0 / 255, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.def);
    target->hitEffect(effect(c.def), rt::Dynamic(), rt::Dynamic(), true);
    ASSERT_TRUE(target->hitFx);
    renderer->render(*stage);
    EXPECT_TRUE(near(20, 20, tinted(0x60, c.r, c.g, c.b)));
    EXPECT_TRUE(near(52, 20, tinted(0xC0, c.r, c.g, c.b)));

    // The effect leaving the stage gives the object its colour back.
    target->clearHitEffect(rt::as<HitEffect>(target->hitFx), nullptr);
    EXPECT_FALSE(target->hitFx);
    renderer->render(*stage);
    EXPECT_TRUE(near(20, 20, 0x606060));
    EXPECT_TRUE(near(52, 20, 0xC0C0C0));
  }
}

}  // namespace
