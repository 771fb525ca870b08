#pragma once
// Shared pieces of the keyframe tests: a fixture with a fresh stage, manual
// clock and the statics of the hub and the keyframes at their start values;
// a keyframe sprite without a driver (stepped by hand); and a helper that
// returns the text of what a call throws.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lerp/ApplicationLink.hpp"
#include "lerp/LerpSprite.hpp"
#include "lerp/LerpSpriteBase.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/PriorityManager.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"

namespace lerps::test {

// A keyframe sprite stepped only by explicit advanceFrame calls; its stage
// hooks do nothing.
class Manual : public LerpSpriteBase {
 public:
  void init(const rt::Ref<rt::Event>&) override {}
  void destroy(const rt::Ref<rt::Event>&) override {}
};

class LerpTest : public ::testing::Test {
 protected:
  void SetUp() override { resetStatics(); }
  void TearDown() override {
    resetStatics();
    platform::Lib::useSystemTime();
    platform::Lib::reset();
  }
  static void resetStatics() {
    platform::Lib::reset();
    platform::Lib::useManualTime(1000);
    rt::ClassInfo::resetAllStatics();
  }
};

// A callback that counts its calls and then runs an optional action.
struct Counter {
  int calls = 0;
  std::function<void()> action;
  rt::Ref<rt::Function> fn() {
    return rt::nativeFunction(
        [this](rt::Args) {
          ++calls;
          if (action) action();
          return rt::Dynamic();
        },
        0);
  }
};

// The text of the value `f` throws ("" when it throws nothing).
inline std::string thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Throw& t) {
    return t.value().toString().std();
  }
  return "";
}

}  // namespace lerps::test
