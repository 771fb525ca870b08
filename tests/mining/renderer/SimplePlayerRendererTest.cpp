// The player previews: the rider's sprite with its movement route, and the
// menu preview that runs on the stage's own frames.

#include <gtest/gtest.h>

#include "lerp/AlphaKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/SimplePlayerRenderer.hpp"
#include "mining/renderer/StaticPlayerRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

using mining::renderer::SimplePlayerRenderer;
using mining::renderer::StaticPlayerRenderer;

class SimplePlayerRendererTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    orvexfl::WindowCount::window_ct = 0;
    // Ten frame units: the first at (3, 1), the other nine at (5, 0).
    tiles::TileAnimation::setAnimation(
        rt::String("route"),
        rt::Xml::parseElement(rt::String(R"(<animation><frame offsetX="3" offsetY="1"/><frame offsetX="5" count="9"/></animation>)")));
  }
  void TearDown() override {
    orvexfl::WindowCount::window_ct = 0;
    LocalPlayerFixture::TearDown();
  }
};

TEST_F(SimplePlayerRendererTest, TheMovementPlacesTheSpriteAndWraps) {
  auto r = rt::make<SimplePlayerRenderer>(remote(), 15, false);
  r->setMovement(rt::String("route"), 60);  // one frame unit per time unit
  ASSERT_TRUE(r->movement);
  EXPECT_EQ(r->get_x(), 3);
  EXPECT_EQ(r->get_y(), 1);
  r->advanceFrame(1.5);  // into the second frame
  EXPECT_EQ(r->movement_frame, 1.5);
  EXPECT_EQ(r->get_x(), 5);
  EXPECT_EQ(r->get_y(), 0);
  r->movement_frame = 9.5;
  r->advanceFrame(1);
  EXPECT_DOUBLE_EQ(r->movement_frame, 0.5);
  EXPECT_EQ(r->get_x(), 3);
  // A whole length brings it back to the same place: nothing moves.
  r->set_x(42);
  r->advanceFrame(10);
  EXPECT_DOUBLE_EQ(r->movement_frame, 0.5);
  EXPECT_EQ(r->get_x(), 42);
  // Stopping keeps the sprite where it is; an unknown name stops too.
  r->setMovement(rt::String(), 60);
  EXPECT_FALSE(r->movement);
  r->advanceFrame(1);
  EXPECT_EQ(r->get_x(), 42);
  r->setMovement(rt::String("no_such_route"), 60);
  EXPECT_FALSE(r->movement);
}

TEST_F(SimplePlayerRendererTest, WhileAWindowIsOpenOnlyTheTracksMoveUnlessItPlaysPaused) {
  for (bool playPaused : {false, true}) {
    auto r = rt::make<SimplePlayerRenderer>(remote(), 15, playPaused);
    r->setMovement(rt::String("route"), 60);
    orvexfl::WindowCount::window_ct = 2;
    r->lerp(rt::make<lerps::AlphaKeyframe>(0.0), 2);
    r->advanceFrame(1);
    r->advanceFrame(1);
    EXPECT_DOUBLE_EQ(r->get_alpha(), 0) << playPaused;
    EXPECT_FALSE(r->tracks) << playPaused;
    EXPECT_EQ(r->movement_frame, playPaused ? 2 : 0) << playPaused;
    orvexfl::WindowCount::window_ct = 0;
  }
}

TEST_F(SimplePlayerRendererTest, TheMenuPreviewListensToTheStageFramesOnce) {
  struct Counting : StaticPlayerRenderer {
    using StaticPlayerRenderer::StaticPlayerRenderer;
    int steps = 0;
    void advanceFrame(double delta) override {
      ++steps;
      StaticPlayerRenderer::advanceFrame(delta);
    }
  };
  auto r = rt::make<Counting>(remote(), 15);
  platform::Lib::current()->addChild(r);
  platform::Lib::current()->removeChild(r);
  platform::Lib::current()->addChild(r);
  platform::Lib::stage()->broadcastEnterFrame();
  EXPECT_EQ(r->steps, 1);
  platform::Lib::current()->removeChild(r);
  platform::Lib::stage()->broadcastEnterFrame();
  EXPECT_EQ(r->steps, 1);
}

}  // namespace
