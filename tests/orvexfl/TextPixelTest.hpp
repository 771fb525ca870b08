#pragma once
// Base of the pixel tests of drawn texts: a GL test that starts and ends with
// the statics, the asset cache and the stage fresh, on a stage of the GL
// test's size.

#include "orvexfl/Assets.hpp"
#include "platform/Lib.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/ClassInfo.hpp"

namespace orvexfl::test {

class TextPixelTest : public rendertest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    rt::ClassInfo::resetAllStatics();
    orvexfl::Assets::reset();
    platform::Lib::reset();
    stage = platform::Lib::createStage(W, H);
  }
  void TearDown() override {
    GLTest::TearDown();
    platform::Lib::reset();
    orvexfl::Assets::reset();
    rt::ClassInfo::resetAllStatics();
  }
};

}  // namespace orvexfl::test
