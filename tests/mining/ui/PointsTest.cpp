// The point picker: the three looks' runs, redrawing only on a change, the
// counts a press, a take-back and a drag report, presses it does not take,
// the hold on the controller during a press, and a hidden bar.
#include <gtest/gtest.h>

#include <vector>

#include "mining/MainFixture.hpp"
#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/Main.hpp"
#include "mining/ui/Points.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/display/Graphics.hpp"

namespace {

using mining::ui::Points;
using platform::display::Graphics;

class PointsTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
  }
  // A bar on the stage at (20, 30) of the window layer that records what it reports.
  rt::Ref<Points> bar(int32_t start, int32_t max, int32_t value) {
    auto b = rt::make<Points>(start, max, value, rt::nativeFunction([this](rt::Args a) {
                                reported.push_back(rt::arg(a, 0).toInt());
                                return rt::Dynamic();
                              }, 1));
    b->set_x(20);
    b->set_y(30);
    mining::Main::getContainer()->addDisplay(b, 2);
    return b;
  }
  // The bar's point (lx, ly) in stage coordinates.
  static void local(const rt::Ref<Points>& b, double lx, double ly, double& sx, double& sy) {
    auto p = b->localToGlobal(rt::make<platform::geom::Point>(lx, ly));
    sx = p->x;
    sy = p->y;
  }
  // Sends a touch event at the bar's local point; true when it was stopped.
  static bool touch(const rt::Ref<Points>& b, rt::Atom type, double lx, double ly) {
    double sx, sy;
    local(b, lx, ly, sx, sy);
    auto e = rt::make<orvexfl::events::TEvent>(type, 0, sx, sy, 0);
    orvexfl::TouchAdapter::instance->dispatchEvent(e);
    return e->isImmediatePropagationStopped();
  }
  static bool tapStopped() {
    auto e = rt::make<controls::CEvent>(controls::Controller::TAP, rt::String("left"));
    controls::Controller::instance->dispatchEvent(e);
    return e->isImmediatePropagationStopped();
  }
  // The rectangle a layer draws: {x, width}, or {} when it is empty.
  static std::vector<double> run(const rt::Ref<Points>& b, int32_t layer) {
    auto s = rt::as<platform::display::Sprite>(b->getChildAt(layer));
    for (const Graphics::Command& c : s->get_graphics()->__commands())
      if (c.op == Graphics::Op::DrawRect) return {c.x, c.width, c.y, c.height};
    return {};
  }
  std::vector<int32_t> reported;
};

TEST_F(PointsTest, LooksRunFromHeldToAddedToEmptyWithAClosingPixel) {
  auto b = bar(2, 5, 3);
  EXPECT_EQ(b->get_numChildren(), 3);
  EXPECT_EQ(run(b, 1), (std::vector<double>{0, 8, 0, 8}));
  EXPECT_EQ(run(b, 2), (std::vector<double>{8, 4, 0, 8}));
  EXPECT_EQ(run(b, 0), (std::vector<double>{12, 9, 0, 8}));
  EXPECT_EQ(b->getBounds(rt::Ref<platform::display::DisplayObject>(b))->width, 21);
  // Each look is its own row of the image.
  for (int32_t layer = 0; layer < 3; ++layer) {
    auto s = rt::as<platform::display::Sprite>(b->getChildAt(layer));
    for (const Graphics::Command& c : s->get_graphics()->__commands())
      if (c.op == Graphics::Op::BeginBitmapFill) { EXPECT_EQ(c.matrix.ty, -8 * layer); }
  }
  // (start, max, count) -> runs of layers 1, 2, 0.
  const struct {
    int32_t start, max, count;
    std::vector<double> held, added, empty;
  } cases[] = {
      {2, 5, 5, {0, 8, 0, 8}, {8, 13, 0, 8}, {}},
      {2, 5, 2, {0, 8, 0, 8}, {}, {8, 13, 0, 8}},
      {0, 4, 1, {}, {0, 4, 0, 8}, {4, 13, 0, 8}},
  };
  for (const auto& c : cases) {
    auto p = bar(c.start, c.max, c.count);
    EXPECT_EQ(run(p, 1), c.held);
    EXPECT_EQ(run(p, 2), c.added);
    EXPECT_EQ(run(p, 0), c.empty);
  }
  // Showing the count already shown redraws nothing.
  std::vector<uint32_t> versions;
  for (int32_t i = 0; i < 3; ++i)
    versions.push_back(rt::as<platform::display::Sprite>(b->getChildAt(i))->get_graphics()->__version());
  b->setValue(3);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(rt::as<platform::display::Sprite>(b->getChildAt(i))->get_graphics()->__version(), versions[i]);
  EXPECT_TRUE(reported.empty());  // the bar never reports what it is told to show
}

TEST_F(PointsTest, PressesPickTheCountEndingAtThePipAndTakeTheLastBack) {
  auto b = bar(0, 5, 3);
  // (lx, ly, taken, reported)
  const struct {
    double lx, ly;
    bool taken;
    int32_t reported;
  } presses[] = {
      {10, 4, true, 2},  // pip 3 is the last filled: taken back
      {12, 0, true, 2},
      {13, 7.5, true, 4},
      {0, 4, true, 0},
      {20, 4, false, -1},  // the closing pixel
      {5, 8, false, -1},   // below the bar
      {-1, 4, false, -1},
  };
  for (const auto& p : presses) {
    reported.clear();
    EXPECT_EQ(touch(b, orvexfl::TouchAdapter::TOUCH_DOWN, p.lx, p.ly), p.taken) << p.lx << "," << p.ly;
    EXPECT_EQ(b->pressed, p.taken);
    EXPECT_EQ(reported, p.taken ? std::vector<int32_t>{p.reported} : std::vector<int32_t>{}) << p.lx;
    EXPECT_EQ(touch(b, orvexfl::TouchAdapter::TOUCH_UP, 0, 0), p.taken);
    EXPECT_FALSE(b->pressed);
  }
}

TEST_F(PointsTest, DraggingReportsUncheckedCountsAndHoldsTheControllerUntilRelease) {
  auto b = bar(0, 4, 1);
  EXPECT_FALSE(touch(b, orvexfl::TouchAdapter::TOUCH_MOVE, 8, 4));  // no press: not taken
  EXPECT_FALSE(tapStopped());
  ASSERT_TRUE(touch(b, orvexfl::TouchAdapter::TOUCH_DOWN, 3, 4));  // pip 1, shown: back to 0
  EXPECT_TRUE(tapStopped());
  for (double lx : {-1.0, -9.0, 17.0, 30.0}) EXPECT_TRUE(touch(b, orvexfl::TouchAdapter::TOUCH_MOVE, lx, 50));
  EXPECT_EQ(reported, (std::vector<int32_t>{0, 0, -2, 5, 8}));
  EXPECT_TRUE(touch(b, orvexfl::TouchAdapter::TOUCH_UP, 100, 100));  // a release anywhere
  EXPECT_FALSE(tapStopped());
  // Leaving the stage while pressed drops the hold too.
  ASSERT_TRUE(touch(b, orvexfl::TouchAdapter::TOUCH_DOWN, 6, 4));
  b->get_parent()->removeChild(b);
  EXPECT_FALSE(tapStopped());
}

TEST_F(PointsTest, AHiddenBarIgnoresThePointerAndHidingItReleasesAHeldPress) {
  auto b = bar(0, 4, 0);
  b->set_visible(false);
  EXPECT_FALSE(touch(b, orvexfl::TouchAdapter::TOUCH_DOWN, 6, 4));
  EXPECT_FALSE(b->pressed);
  EXPECT_TRUE(reported.empty());
  b->set_visible(true);
  ASSERT_TRUE(touch(b, orvexfl::TouchAdapter::TOUCH_DOWN, 6, 4));
  EXPECT_TRUE(tapStopped());
  b->set_visible(false);  // e.g. the row's page was hidden mid-press
  EXPECT_FALSE(b->pressed);
  EXPECT_FALSE(tapStopped());  // navigation reaches the window again
  EXPECT_FALSE(touch(b, orvexfl::TouchAdapter::TOUCH_MOVE, 12, 4));
  EXPECT_FALSE(touch(b, orvexfl::TouchAdapter::TOUCH_UP, 12, 4));
  EXPECT_EQ(reported, (std::vector<int32_t>{2}));
}

}  // namespace
