// The HUD clock: the hand's rotation by the time of day, snapped to steps;
// the parts that have a tile; its place; running while the world is paused.

#include "mining/renderer/ClockRenderer.hpp"

#include <gtest/gtest.h>

#include "mining/MainFixture.hpp"
#include "mining/renderer/support/EffectTiles.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace {

using mining::renderer::ClockRenderer;

class ClockRendererTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    loot_test::loadEffectTiles();
  }
  void TearDown() override {
    orvexfl::OrvexFL::isPaused = nullptr;
    MainFixture::TearDown();
  }
};

TEST_F(ClockRendererTest, TheHandTurnsBack15DegreesAnHourSnappedToItsSteps) {
  struct Case {
    double hours, degrees, rotation;
  };
  for (Case c : {Case{12, 1, 0}, Case{18, 1, -90}, Case{6, 1, 90}, Case{0, 1, 180}, Case{24, 1, -180},
                 Case{12.4, 15, 0}, Case{12.6, 15, -15}, Case{14.9, 45, -45}, Case{15.1, 45, -45},
                 Case{16.6, 45, -90}}) {
    SCOPED_TRACE(c.hours);
    app->game_time = c.hours;
    auto clock = rt::make<ClockRenderer>(rt::String("clock_back"), rt::String("clock_hand"), rt::String("clock_top"),
                                         c.degrees);
    EXPECT_EQ(clock->rot, c.rotation);
    EXPECT_EQ(clock->hands->get_rotation(), c.rotation);
  }
}

TEST_F(ClockRendererTest, PartsWithoutATileAreLeftOutAndWithoutAHandNothingTurns) {
  app->game_time = 18;
  auto whole = rt::make<ClockRenderer>(rt::String("clock_back"), rt::String("clock_hand"), rt::String("clock_top"));
  ASSERT_EQ(whole->get_numChildren(), 3);
  EXPECT_EQ(whole->getChildAt(1).get(), whole->hands.get());
  // The 32-pixel hand tile: icons drawn one tile up and left, so their corner is at (2, 16).
  EXPECT_EQ(whole->get_x(), 18);
  EXPECT_EQ(whole->get_y(), 32);
  auto noFace = rt::make<ClockRenderer>(rt::String("no_face"), rt::String("clock_hand"), rt::String());
  EXPECT_EQ(noFace->get_numChildren(), 1);
  auto noHand = rt::make<ClockRenderer>(rt::String("clock_back"), rt::String("no_hand"), rt::String("clock_top"));
  EXPECT_FALSE(noHand->hands);
  EXPECT_EQ(noHand->get_numChildren(), 2);
  EXPECT_EQ(noHand->get_x(), 2);
  EXPECT_EQ(noHand->get_y(), 16);
  noHand->advanceFrame(1);
  EXPECT_EQ(noHand->rot, 0);
  // A step that is no number above 0 is one degree.
  for (double d : {0.0, -15.0, std::nan("")})
    EXPECT_EQ(rt::make<ClockRenderer>(rt::String(), rt::String("clock_hand"), rt::String(), d)->degrees, 1);
}

TEST_F(ClockRendererTest, OnTheStageItFollowsTheTimeAlsoWhileTheWorldIsPaused) {
  app->game_time = 12;
  auto clock = rt::make<ClockRenderer>(rt::String("clock_back"), rt::String("clock_hand"), rt::String("clock_top"));
  platform::Lib::stage()->addChild(clock);
  orvexfl::OrvexFL::isPaused = rt::nativeFunction([](rt::Args) { return rt::Dynamic(true); }, 0);
  app->game_time = 13;
  frame();
  EXPECT_EQ(clock->hands->get_rotation(), -15);
  platform::Lib::stage()->removeChild(clock);
}

}  // namespace
