// The progress bar: jumps, animations with their callback, and the optional
// background and border.
#include <gtest/gtest.h>

#include "ListTestSupport.hpp"
#include "controls/ProgressBar.hpp"

using namespace controls;
using controls::test::ListTest;

namespace {

using ProgressBarTest = ListTest;

TEST_F(ProgressBarTest, JumpsAndAnimatesTheFill) {
  auto bar = rt::make<ProgressBar>(40, 6, 0x00FF00, 0.75);
  EXPECT_EQ(bar->progress->get_scaleX(), 0.75);  // the initial fraction, at once
  EXPECT_EQ(bar->get_numChildren(), 5);          // border of four, then the fill
  EXPECT_EQ(bar->getChildAt(4), rt::Ref<platform::display::DisplayObject>(bar->progress));
  int done = 0;
  // The callback only counts its runs, so the checks below can tell that it fires once per
  // setProgress call, not once per frame.
  auto count = rt::nativeFunction([&done](rt::Args) {
    ++done;
    return rt::Dynamic();
  });
  // A duration of 0 moves the fill and runs the callback before setProgress returns, with no frame
  // advanced.
  bar->setProgress(0.5, 0, count);
  EXPECT_EQ(bar->progress->get_scaleX(), 0.5);
  EXPECT_EQ(done, 1);
  bar->setProgress(0.25, 20, count);
  // The test steps the fill by hand: after 19 of the 20 frames it is still short of 0.25 and the
  // callback has not run.
  for (int i = 0; i < 19; ++i) bar->progress->advanceFrame(1);
  EXPECT_GT(bar->progress->get_scaleX(), 0.25);
  EXPECT_EQ(done, 1);
  bar->progress->advanceFrame(1);
  EXPECT_DOUBLE_EQ(bar->progress->get_scaleX(), 0.25);
  EXPECT_EQ(done, 2);
  // A frame past the end must not report completion a second time.
  bar->progress->advanceFrame(1);
  EXPECT_EQ(done, 2);
}

TEST_F(ProgressBarTest, WithoutBorderOrBackgroundOnlyTheFillIsDrawn) {
  auto bar = rt::make<ProgressBar>(40, 6, 0x00FF00, 1, false, false);
  EXPECT_EQ(bar->get_numChildren(), 1);
  EXPECT_EQ(bar->getChildAt(0), rt::Ref<platform::display::DisplayObject>(bar->progress));
  EXPECT_EQ(bar->getBounds(bar)->width, 40);
}

}  // namespace
