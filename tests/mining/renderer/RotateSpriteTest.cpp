// Rotating sprites: speed times delta per frame while on the stage, and a
// new one starts where the last stepped one stood.

#include "mining/renderer/RotateSprite.hpp"

#include <gtest/gtest.h>

#include "mining/renderer/support/SpriteStage.hpp"
#include "orvexfl/OrvexFL.hpp"

namespace {

using mining::renderer::RotateSprite;

class RotateSpriteTest : public loot_test::SpriteStage {};

TEST_F(RotateSpriteTest, ItTurnsBySpeedTimesDeltaAndTheNextStartsWhereTheLastStood) {
  auto first = rt::make<RotateSprite>(2);
  EXPECT_EQ(first->get_rotation(), 0);
  first->enter_frame(1.5);
  EXPECT_EQ(first->get_rotation(), 3);
  platform::Lib::stage()->addChild(first);
  first->init(nullptr);  // a second arrival registers once
  step(2);
  EXPECT_EQ(first->rot, 7);
  EXPECT_EQ(RotateSprite::lastRot, 7);
  auto second = rt::make<RotateSprite>(-1);
  EXPECT_EQ(second->get_rotation(), 7);
  EXPECT_EQ(second->rot, 7);
  platform::Lib::stage()->removeChild(first);
  step();
  EXPECT_EQ(first->rot, 7);  // off the stage it stands still
  pauseWorld();
  platform::Lib::stage()->addChild(first);
  step();
  EXPECT_EQ(first->rot, 7);  // and with the world paused
}

}  // namespace
