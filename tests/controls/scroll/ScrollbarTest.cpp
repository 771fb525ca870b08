// The scroll bar: knob height and position, the knob-to-offset mapping and
// its clamps, a knob with no travel, dragging, track paging and the default
// look's edges.
#include <gtest/gtest.h>

#include "../ListTestSupport.hpp"
#include "controls/Controller.hpp"
#include "controls/CEvent.hpp"
#include "controls/ScrollList.hpp"
#include "controls/scroll/ScrollKnob.hpp"
#include "controls/scroll/Scrollbar.hpp"

using namespace controls;
using controls::scroll::Scrollbar;
using controls::test::ListTest;
using controls::test::Renderer;

namespace {

class ScrollbarTest : public ListTest {
 protected:
  // A one-column list of rows `rowHeight` high with `rows` visible, on the stage at (0, 0).
  void make(int rows, double rowHeight = 20) {
    list = rt::create<ScrollList>(rt::Dynamic(), rt::make<Renderer>(100, rowHeight), rows, 1);
    platform::Lib::current()->addChild(list);
    bar = list->scrollbar;
  }
  void content(double total, double item = 50) {
    for (double h = 0; h < total; h += item) list->addItem(rt::Dynamic(item));
  }
  rt::Ref<ScrollList> list;
  rt::Ref<Scrollbar> bar;
};

TEST_F(ScrollbarTest, KnobSizeAndPlaceFollowTheList) {
  struct Case {
    double content, scroll, height, y;
  };
  // Viewport 100 throughout; a knob 2V - C high, at least 10.
  const Case cases[] = {{150, 25, 50, 25}, {150, 50, 50, 50}, {400, 0, 10, 0}, {400, 300, 10, 90},
                        {400, 150, 10, 45}};
  for (const Case& c : cases) {
    make(5);
    content(c.content);
    list->updateScroll(c.scroll);
    EXPECT_TRUE(bar->get_visible()) << c.content;
    EXPECT_EQ(bar->knob->_height, c.height) << c.content;
    EXPECT_EQ(bar->knob->get_y(), c.y) << c.content << " at " << c.scroll;
    EXPECT_EQ(bar->knob->getChildAt(0)->get_scaleY(), c.height);  // the look's knob scaled to size
  }
  EXPECT_EQ(bar->get_x(), 100);
}

TEST_F(ScrollbarTest, KnobPositionMapsBackToTheScrollOffset) {
  make(5);
  content(400);  // travel 90 for 300 pixels of content
  const double cases[][3] = {{45, 45, 150}, {-7, 0, 0}, {500, 90, 300}, {30.4, 30, 101.33333333333333}};
  for (const auto& c : cases) {
    bar->setKnobPos(c[0]);
    EXPECT_EQ(bar->knob->get_y(), c[1]) << c[0];
    // The offset is mapped from the unrounded position; the list rounds it.
    EXPECT_EQ(list->scrollPosition(), std::floor(c[2] + 0.5)) << c[0];
  }
}

TEST_F(ScrollbarTest, FittingContentHidesTheBarAndKnobMovesNothing) {
  make(5);
  content(100);
  EXPECT_FALSE(bar->get_visible());
  bar->setKnobPos(40);
  EXPECT_EQ(list->scrollPosition(), 0);
  EXPECT_EQ(bar->knob->get_y(), 0);
}

TEST_F(ScrollbarTest, KnobWithoutTravelStaysAtTheTopAndKeepsTheListThere) {
  make(1, 5);  // a 5-pixel viewport under a 10-pixel knob
  content(100);
  list->updateScroll(40);
  EXPECT_TRUE(bar->get_visible());
  EXPECT_EQ(bar->knob->get_y(), 0);
  bar->setKnobPos(3);
  EXPECT_EQ(bar->knob->get_y(), 0);
  EXPECT_EQ(list->scrollPosition(), 0);
}

// A controller action while the knob is held; true when something stopped it.
bool controllerTap() {
  auto e = rt::make<CEvent>(Controller::TAP, rt::String("down"));
  Controller::instance->dispatchEvent(e);
  return e->isImmediatePropagationStopped();
}

TEST_F(ScrollbarTest, DraggingTheKnobScrollsAndSwallowsThePointer) {
  Controller::instance = rt::make<Controller>();
  make(5);
  content(150);  // knob 50 high at 0
  EXPECT_FALSE(controllerTap());
  EXPECT_TRUE(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 103, 10));
  EXPECT_TRUE(controllerTap());  // no navigation while the knob is held
  EXPECT_TRUE(touch(orvexfl::TouchAdapter::TOUCH_MOVE, 50, 35));  // anywhere on the stage
  EXPECT_EQ(bar->knob->get_y(), 25);
  EXPECT_EQ(list->scrollPosition(), 25);
  EXPECT_TRUE(touch(orvexfl::TouchAdapter::TOUCH_MOVE, 103, 500));
  EXPECT_EQ(list->scrollPosition(), 50);
  EXPECT_TRUE(touch(orvexfl::TouchAdapter::TOUCH_UP, 0, 0));
  EXPECT_FALSE(bar->knob->pressed);
  EXPECT_FALSE(controllerTap());
  EXPECT_FALSE(touch(orvexfl::TouchAdapter::TOUCH_MOVE, 103, 60));  // hover only, not stopped
  EXPECT_TRUE(bar->knob->hovered);
  // The bar's edges count as inside; beyond them the press is not the bar's.
  EXPECT_TRUE(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 106, 100));
  touch(orvexfl::TouchAdapter::TOUCH_UP, 0, 0);
  EXPECT_FALSE(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 106.5, 50));
}

TEST_F(ScrollbarTest, HoldingTheTrackPagesTowardThePointer) {
  make(5);
  content(400);  // knob 10 high at 0
  orvexfl::OrvexFL::frameTime = 1;
  ASSERT_TRUE(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 103, 95));
  EXPECT_TRUE(std::isnan(bar->knob->downY));
  std::vector<double> moves;
  for (int frame = 1; frame <= 60; ++frame) {
    const double before = bar->knob->get_y();
    bar->knob->checkRepeat(nullptr);
    if (bar->knob->get_y() != before) moves.push_back(frame * 1000 + bar->knob->get_y());
  }
  // Steps of at most 20 on frames 1, 21, 26, 31 and 36, ending centred under the pointer.
  EXPECT_EQ(moves, (std::vector<double>{1020, 21040, 26060, 31080, 36090}));
  EXPECT_EQ(list->scrollPosition(), 300);
  touch(orvexfl::TouchAdapter::TOUCH_UP, 0, 0);
}

}  // namespace
