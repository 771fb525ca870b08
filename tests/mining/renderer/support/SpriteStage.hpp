#pragma once
// A 256 x 144 stage on a manual clock for the effect-sprite tests, with
// frames stepped by hand: the frame hub (delta 1) and then the stage's own
// "enterFrame" listeners; `pauseWorld` makes the hub's pause test hold.

#include <gtest/gtest.h>

#include "mining/support/ModelFixture.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace loot_test {

class SpriteStage : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    platform::Lib::reset();
    platform::Lib::useManualTime(1000);
    platform::Lib::createStage(256, 144);
  }
  void TearDown() override {
    orvexfl::OrvexFL::isPaused = nullptr;
    platform::Lib::useSystemTime();
    platform::Lib::reset();
    ModelFixture::TearDown();
  }
  static void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      platform::Lib::advanceTime(20);
      orvexfl::OrvexFL::enter_frame(nullptr);
      platform::Lib::stage()->broadcastEnterFrame();
    }
  }
  static void pauseWorld(bool paused = true) {
    orvexfl::OrvexFL::isPaused =
        paused ? rt::nativeFunction([](rt::Args) { return rt::Dynamic(true); }, 0) : nullptr;
  }
};

}  // namespace loot_test
