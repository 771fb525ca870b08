// The slider: value clamps, knob placement, track stepping, dragging, the
// pressed bounds and a track with no travel.
#include <gtest/gtest.h>

#include <vector>

#include "ListTestSupport.hpp"
#include "controls/Controller.hpp"
#include "controls/CEvent.hpp"
#include "controls/Slider.hpp"

using namespace controls;
using controls::test::ListTest;

namespace {

class SliderTest : public ListTest {
 protected:
  rt::Ref<Slider> make(double width, double value) {
    auto s = rt::make<Slider>(width, value);
    // The listener goes on after construction, so clamping the starting value is never counted in
    // changes.
    s->addEventListener(Slider::VALUE_CHANGED, rt::nativeFunction([this](rt::Args) {
                          ++changes;
                          return rt::Dynamic();
                        }));
    platform::Lib::current()->addChild(s);
    return s;
  }
  int changes = 0;
};

TEST_F(SliderTest, SetValueClampsAndPlacesTheKnob) {
  auto s = make(110, 2);
  EXPECT_EQ(s->value, 1);
  EXPECT_EQ(s->knob->get_x(), 100);
  // Each case holds the value set, the value kept and the knob's x. The knob is 10 wide, so a 110
  // track leaves 100 of travel: 0.333 gives 33.3 and lands on 33, 0.335 gives 33.5 and lands on
  // 34. Only the knob is rounded, not the value.
  const double cases[][3] = {{0.5, 0.5, 50}, {-3, 0, 0}, {0.333, 0.333, 33}, {0.335, 0.335, 34}};
  for (const auto& c : cases) {
    s->setValue(c[0]);
    EXPECT_EQ(s->value, c[1]);
    EXPECT_EQ(s->knob->get_x(), c[2]);
  }
  EXPECT_EQ(changes, 4);
  s->setValue(0.335);
  EXPECT_EQ(changes, 4);  // no change, no event
}

TEST_F(SliderTest, HoldingTheTrackStepsTheKnobTowardThePress) {
  auto s = make(110, 0);
  orvexfl::OrvexFL::frameTime = 1;
  ASSERT_TRUE(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 100, 3));
  std::vector<double> moves;
  for (int frame = 1; frame <= 50; ++frame) {
    const double before = s->knob->get_x();
    s->knob->checkRepeat(nullptr);
    // Frame and position are packed into one number, so 21040 means the knob reached x 40 on frame
    // 21.
    if (s->knob->get_x() != before) moves.push_back(frame * 1000 + s->knob->get_x());
  }
  // The press at 100 centres the knob at 95. Steps are at most 20, so the last one, from 80,
  // covers just 15, and later frames add no move.
  EXPECT_EQ(moves, (std::vector<double>{1020, 21040, 26060, 31080, 36095}));
  EXPECT_EQ(changes, 5);
  EXPECT_DOUBLE_EQ(s->value, 0.95);
  EXPECT_TRUE(touch(orvexfl::TouchAdapter::TOUCH_UP, 0, 0));
}

TEST_F(SliderTest, DraggingFollowsThePointerWithinTheRange) {
  Controller::instance = rt::make<Controller>();
  // Reports whether a controller press is stopped on its way, which holds only while the slider is
  // held.
  auto tapStopped = [] {
    auto e = rt::make<CEvent>(Controller::PRESS, rt::String("left"));
    Controller::instance->dispatchEvent(e);
    return e->isImmediatePropagationStopped();
  };
  auto s = make(110, 0.2);  // knob at 20
  ASSERT_TRUE(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 25, 3));
  EXPECT_TRUE(tapStopped());
  EXPECT_EQ(s->knob->downX, 20);
  // The pointer went 30 right of the press, so the knob goes from 20 to 50. The y of 40 lies below
  // the track, but a drag under way ignores that.
  EXPECT_TRUE(touch(orvexfl::TouchAdapter::TOUCH_MOVE, 55, 40));
  EXPECT_DOUBLE_EQ(s->value, 0.5);
  EXPECT_EQ(s->knob->get_x(), 50);
  touch(orvexfl::TouchAdapter::TOUCH_MOVE, 400, 3);
  EXPECT_EQ(s->value, 1);
  touch(orvexfl::TouchAdapter::TOUCH_UP, 0, 0);
  EXPECT_FALSE(tapStopped());
  // Edges of the track count as inside; below its height the press is not the slider's.
  EXPECT_TRUE(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 110, 6));
  touch(orvexfl::TouchAdapter::TOUCH_UP, 0, 0);
  EXPECT_FALSE(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 50, 6.5));
  s->knob->set_visible(false);
  EXPECT_FALSE(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 50, 3));
}

TEST_F(SliderTest, TrackNoWiderThanTheKnobLeavesTheKnobAtZero) {
  // The track is 2 narrower than the knob, so no position can be turned into a value; pressing,
  // dragging and repeating must all leave 0.5 alone.
  auto s = make(8, 0.5);
  EXPECT_EQ(s->value, 0.5);
  EXPECT_EQ(s->knob->get_x(), 0);
  const int before = changes;
  orvexfl::OrvexFL::frameTime = 1;
  ASSERT_TRUE(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 8, 3));
  touch(orvexfl::TouchAdapter::TOUCH_MOVE, 60, 3);
  s->knob->checkRepeat(nullptr);
  touch(orvexfl::TouchAdapter::TOUCH_UP, 0, 0);
  EXPECT_EQ(s->value, 0.5);
  EXPECT_EQ(s->knob->get_x(), 0);
  EXPECT_EQ(changes, before);
}

}  // namespace
