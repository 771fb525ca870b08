// The camera (the area renderer's position): placing a world point at the
// anchor, vertical smoothing and its retargeting, animations that keep the
// camera, a fixed camera; and the wrap of sprites in looping areas.
#include <gtest/gtest.h>

#include <string>

#include "lerp/PositionKeyframe.hpp"
#include "lerp/ShakeKeyframe.hpp"
#include "lerp/YKeyframe.hpp"
#include "mining/renderer/AreaViewFixture.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::renderer::AreaRenderer;

class CameraTest : public areaview::AreaViewFixture {
 protected:
  void SetUp() override {
    AreaViewFixture::SetUp();
    renderer = rt::make<AreaRenderer>(ascii_area::AsciiArea{{"#"}}.build());
    orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(renderer.get()));
  }
  void TearDown() override {
    orvexfl::OrvexFL::removeEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(renderer.get()));
    renderer = nullptr;
    AreaViewFixture::TearDown();
  }
  rt::Ref<rt::Function> counter() {
    return rt::nativeFunction([this](rt::Args) {
      ++completed;
      return rt::Dynamic();
    });
  }
  rt::Ref<AreaRenderer> renderer;
  int completed = 0;
};

TEST_F(CameraTest, PlacesThePointAtTheAnchor) {
  renderer->centerOn(100.4, 50, true, true);
  EXPECT_EQ(renderer->get_x(), 28);   // 128 - 100.4, rounded
  EXPECT_EQ(renderer->get_y(), 22);   // 72 - 50
  renderer->centerOn(100, 50, false, true);
  EXPECT_EQ(renderer->get_y(), 70);   // 144 - 50 - 24
}

TEST_F(CameraTest, SmallJumpsSnapLargeOnesAreSmoothedOver40Frames) {
  renderer->centerOn(0, 72 - 31, true, false, counter());  // 31 pixels: snaps
  EXPECT_EQ(renderer->get_y(), 31);
  hubFrame();
  EXPECT_EQ(completed, 0);  // a snap never completes anything
  renderer->centerOn(0, 72 - 131, true, false, counter());  // 100 more: smoothed
  EXPECT_EQ(renderer->get_y(), 31);
  hubFrame(20);
  EXPECT_GT(renderer->get_y(), 31);
  EXPECT_LT(renderer->get_y(), 131);
  // The same target keeps the earlier callback; a new one retargets.
  int other = 0;
  renderer->centerOn(0, 72 - 131, true, false, rt::nativeFunction([&](rt::Args) {
                       ++other;
                       return rt::Dynamic();
                     }));
  hubFrame(20);
  EXPECT_EQ(renderer->get_y(), 131);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(other, 0);
}

TEST_F(CameraTest, InstantPlacementCancelsTheSmoothingAndItsCallback) {
  renderer->centerOn(0, -200, true, false, counter());
  hubFrame(5);
  renderer->centerOn(0, 0, true, true);
  EXPECT_EQ(renderer->get_y(), 72);
  hubFrame(50);
  EXPECT_EQ(renderer->get_y(), 72);
  EXPECT_EQ(completed, 0);
}

TEST_F(CameraTest, ShakesAndPositionAnimationsKeepTheCamera) {
  renderer->lerp(rt::make<lerps::ShakeKeyframe>(4, 2, 0), 10);
  renderer->centerOn(500, 500, true, true, counter());
  EXPECT_EQ(renderer->get_x(), 0);
  hubFrame(12);
  EXPECT_EQ(completed, 0);
  // A running position animation only takes the new target and callback.
  renderer->lerp(rt::make<lerps::PositionKeyframe>(0, 0), 10);
  renderer->centerOn(100, 50, true, true, counter());
  hubFrame(10);
  EXPECT_EQ(renderer->get_x(), 28);
  EXPECT_EQ(renderer->get_y(), 22);
  EXPECT_EQ(completed, 1);
}

TEST_F(CameraTest, AFixedCameraNeverMoves) {
  auto fixed = rt::make<AreaRenderer>(ascii_area::AsciiArea{{"#"}}.named("still", R"(camera="fixed")").build());
  fixed->centerOn(300, 300, true, true);
  EXPECT_EQ(fixed->get_x(), 0);
  EXPECT_EQ(fixed->get_y(), 0);
}

TEST_F(CameraTest, SpritesWrapAcrossTheLoopSeam) {
  auto area = ascii_area::AsciiArea{{"#"}}.looping(100).build();  // 1600 pixels around
  areatest::AreaFixture::giveView(area);
  struct Case {
    double x, cameraX, expected;
  };
  const Case cases[] = {
      {-200, 0, 1400},   // wholly left of the view
      {500, 0, -1100},   // wholly right (left 372 > 256)
      {-100, 0, -100},   // within 128 pixels of the left edge
      {300, 0, 300},     // within 128 pixels of the right edge
      {900, -800, 900},    // in view once the camera moved right
      {-700, -800, 900},   // left of that view
  };
  for (const Case& c : cases) {
    auto sprite = rt::make<platform::display::Sprite>();
    sprite->get_graphics()->beginFill(0xFFFFFF);
    sprite->get_graphics()->drawRect(0, 0, 1, 1);
    sprite->set_x(c.x);
    area->renderer->set_x(c.cameraX);
    AreaRenderer::updateLoop(sprite, area);
    EXPECT_EQ(sprite->get_x(), c.expected) << c.x << " at camera " << c.cameraX;
  }
  // A sprite is measured once: content drawn later does not change its bounds.
  auto sprite = rt::make<platform::display::Sprite>();
  area->renderer->set_x(0);
  AreaRenderer::updateLoop(sprite, area);
  sprite->get_graphics()->beginFill(0);
  sprite->get_graphics()->drawRect(0, 0, 1000, 10);
  sprite->set_x(-300);
  AreaRenderer::updateLoop(sprite, area);
  EXPECT_EQ(sprite->get_x(), 1300);
  // Areas that do not wrap, or have no renderer yet, leave sprites alone.
  auto flat = ascii_area::AsciiArea{{"#"}}.build();
  areatest::AreaFixture::giveView(flat);
  auto loose = ascii_area::AsciiArea{{"#"}}.looping(100).build();
  for (const auto& a : {flat, loose}) {
    sprite->set_x(-5000);
    AreaRenderer::updateLoop(sprite, a);
    EXPECT_EQ(sprite->get_x(), -5000);
  }
}

}  // namespace
