// The two-panel window background: both panels from the factory, the right
// one overlapping the left by a pixel, and the compound's size.
#include <gtest/gtest.h>

#include "mining/ui/TwoPanelFrame.hpp"
#include "orvexfl/CompoundDrawable.hpp"
#include "orvexfl/Drawable.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"
#include "runtime/Throw.hpp"

namespace {

using mining::ui::TwoPanelFrame;

TEST(TwoPanelFrameTest, PanelsShareTheirSeamAndTheCompoundSpansBoth) {
  struct Case {
    double left, right, height, width;
  };
  // A right panel narrower than the overlap still leaves the left panel's width.
  for (const Case& c : {Case{97, 114, 108, 210}, Case{60, 1, 30, 60}}) {
    SCOPED_TRACE(c.left);
    auto frame = rt::as<orvexfl::CompoundDrawable>(
        TwoPanelFrame::make(rt::make<orvexfl::SolidDrawableFactory>(0x202020), c.left, c.right, c.height));
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->drawables->length(), 2);
    EXPECT_DOUBLE_EQ(frame->points->get(0)->x, 0);
    EXPECT_DOUBLE_EQ(frame->points->get(1)->x, c.left - 1);
    EXPECT_DOUBLE_EQ(frame->points->get(1)->y, 0);
    EXPECT_DOUBLE_EQ(orvexfl::Drawable::widthOf(frame->drawables->get(0)), c.left);
    EXPECT_DOUBLE_EQ(orvexfl::Drawable::widthOf(frame->drawables->get(1)), c.right);
    EXPECT_DOUBLE_EQ(orvexfl::Drawable::heightOf(frame->drawables->get(1)), c.height);
    EXPECT_DOUBLE_EQ(frame->width, c.width);
    EXPECT_DOUBLE_EQ(frame->height, c.height);
  }
}

TEST(TwoPanelFrameTest, ANullFactoryIsANullReference) {
  try {
    TwoPanelFrame::make(nullptr, 10, 10, 10);
    FAIL() << "no error";
  } catch (const rt::Throw& e) {
    EXPECT_EQ(e.value().toString().std(), "Null Object Reference");
  }
}

}  // namespace
