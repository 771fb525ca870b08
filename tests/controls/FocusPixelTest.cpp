// The focus on screen: a column of two buttons in a selection grid shows the
// selected one in its hover look and the other in its normal look; moving
// the selection down swaps them. Every pixel of both buttons is compared.
#include <gtest/gtest.h>

#include "controls/ArrayClickableColumns.hpp"
#include "controls/Button.hpp"
#include "controls/ClickableHandler.hpp"
#include "orvexfl/SolidDrawable.hpp"
#include "platform/Lib.hpp"
#include "platform/render/GLFixture.hpp"
#include "runtime/ClassInfo.hpp"

namespace {

using rendertest::box;
using rendertest::premul;
using rendertest::Reference;

constexpr int32_t NORMAL = 0x802020, FOCUS = 0x20C040;
constexpr double BW = 40, BH = 16;

class FocusPixelTest : public rendertest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    if (IsSkipped()) return;
    rt::ClassInfo::resetAllStatics();
    platform::Lib::reset();
    stage = platform::Lib::createStage(W, H);
  }
  void TearDown() override {
    GLTest::TearDown();
    platform::Lib::reset();
    rt::ClassInfo::resetAllStatics();
  }
  static rt::Ref<controls::Button> button(double x, double y) {
    return rt::make<controls::Button>(x, y, rt::make<orvexfl::SolidDrawable>(NORMAL, BW, BH),
                                      rt::make<orvexfl::SolidDrawable>(FOCUS, BW, BH));
  }
  // The two buttons' rectangles, the first and the second in the given colours.
  static Reference looks(int32_t first, int32_t second) {
    Reference ref;
    ref.add(box(8, 8, 8 + BW, 8 + BH, premul(first, 1)));
    ref.add(box(8, 32, 8 + BW, 32 + BH, premul(second, 1)));
    return ref;
  }
};

TEST_F(FocusPixelTest, TheSelectedButtonShowsItsHoverLook) {
  auto parent = rt::make<platform::display::Sprite>();
  platform::Lib::current()->addChild(parent);
  auto a = button(8, 8), b = button(8, 32);
  parent->addChild(a);
  parent->addChild(b);
  auto cols = rt::make<controls::ArrayClickableColumns>();
  cols->addClickable(a, parent, 1);
  cols->addClickable(b, parent, 1);
  auto handler = rt::make<controls::ClickableHandler>(nullptr, cols);
  handler->init();  // the first selection: the top button

  EXPECT_GT(renderAndCompare(looks(FOCUS, NORMAL)), 1000);
  handler->moveSelection(0, 1);
  EXPECT_GT(renderAndCompare(looks(NORMAL, FOCUS)), 1000);
  handler->destroy();
}

}  // namespace
