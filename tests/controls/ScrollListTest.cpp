// The scroll list: wheel scrolling and its bounds, whole-pixel positions,
// rows outside the viewport hidden, keeping the selection in view, resizing
// and switching grids.
#include <gtest/gtest.h>

#include "ListTestSupport.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/ScrollList.hpp"
#include "platform/display/Stage.hpp"
#include "platform/events/MouseEvent.hpp"

using namespace controls;
using controls::test::ListTest;
using controls::test::Renderer;

namespace {

class ScrollListTest : public ListTest {
 protected:
  // A one-column list of 100 x 20 rows, 5 rows (100 pixels) visible, on the stage at (0, 0).
  void SetUp() override {
    ListTest::SetUp();
    renderer = rt::make<Renderer>(100, 20);
    list = rt::create<ScrollList>(rt::Dynamic(), renderer, 5, 1);
    platform::Lib::current()->addChild(list);
  }
  void fill(int n, double height = 20) {
    for (int i = 0; i < n; ++i) list->addItem(rt::Dynamic(height));
  }
  bool rowVisible(int i) { return list->list->getChildAt(i)->get_visible(); }
  // A wheel event over the stage point; true when the list took it.
  bool wheel(double x, double y, int32_t delta) {
    auto e = rt::make<platform::events::MouseEvent>(platform::events::MouseEvent::MOUSE_WHEEL, false);
    e->stageX = x;
    e->stageY = y;
    e->delta = delta;
    platform::Lib::stage()->dispatchEvent(e);
    return e->isImmediatePropagationStopped();
  }
  rt::Ref<Renderer> renderer;
  rt::Ref<ScrollList> list;
};

TEST_F(ScrollListTest, WheelScrollsHalfARowAndHidesRowsOutsideTheViewport) {
  fill(10);
  EXPECT_TRUE(rowVisible(4));
  EXPECT_FALSE(rowVisible(5));
  EXPECT_TRUE(wheel(50, 50, -3));
  EXPECT_EQ(list->scrollPosition(), 10);
  EXPECT_TRUE(rowVisible(0));
  EXPECT_TRUE(rowVisible(5));
  EXPECT_TRUE(wheel(50, 50, -1));
  EXPECT_EQ(list->scrollPosition(), 20);
  EXPECT_FALSE(rowVisible(0));  // only touches the viewport's top edge
  EXPECT_TRUE(rowVisible(1));
  EXPECT_FALSE(rowVisible(6));  // only touches the bottom edge
  EXPECT_TRUE(wheel(50, 50, 2));  // positive: toward the top
  EXPECT_EQ(list->scrollPosition(), 10);
  for (int i = 0; i < 20; ++i) wheel(50, 50, -1);
  EXPECT_EQ(list->scrollPosition(), 100);  // the bottom
  EXPECT_FALSE(rowVisible(4));
  EXPECT_TRUE(rowVisible(9));
}

TEST_F(ScrollListTest, WheelBoundsAndModalWindows) {
  fill(10);
  // The list reaches over the bar less 3 pixels: 100 + 6 - 3.
  EXPECT_TRUE(list->handleWheel(102.5, 10, -1));
  EXPECT_FALSE(list->handleWheel(104, 10, -1));  // 2 pixels left of the bar's right edge
  EXPECT_FALSE(list->handleWheel(10, 100, -1));
  EXPECT_FALSE(list->handleWheel(-1, 10, -1));
  EXPECT_EQ(list->scrollPosition(), 10);
  // A window opened after the list was put on the stage keeps the wheel.
  orvexfl::WindowCount::window_ct = 2;
  EXPECT_FALSE(wheel(50, 50, -1));
  EXPECT_EQ(list->scrollPosition(), 10);
  orvexfl::WindowCount::window_ct = 0;
  EXPECT_TRUE(wheel(50, 50, -1));
  EXPECT_EQ(list->scrollPosition(), 20);
}

TEST_F(ScrollListTest, ShortContentSwallowsTheWheelAndNeverScrolls) {
  fill(2);
  EXPECT_TRUE(wheel(50, 10, -1));
  EXPECT_EQ(list->scrollPosition(), 0);
  EXPECT_FALSE(list->scrollbar->get_visible());
  // Resizing moves such content down so that its bottom meets the viewport's.
  list->setHeight(60);
  EXPECT_EQ(list->list->get_y(), 20);
  EXPECT_EQ(list->list->_height, 60);
}

TEST_F(ScrollListTest, PositionsAreWholePixelsRoundedHalfUp) {
  fill(10);
  const double cases[][2] = {{10.5, 11}, {10.4, 10}, {-0.5, 0}, {33.49, 33}};
  for (const auto& c : cases) {
    list->updateScroll(c[0]);
    EXPECT_EQ(list->scrollPosition(), c[1]) << c[0];
  }
}

TEST_F(ScrollListTest, EnsureVisibleScrollsTheLeastDistance) {
  fill(10);
  list->ensureVisible(rt::make<platform::geom::Rectangle>(0, 120, 100, 20));
  EXPECT_EQ(list->scrollPosition(), 40);  // bottoms aligned
  list->ensureVisible(rt::make<platform::geom::Rectangle>(0, 60, 100, 20));
  EXPECT_EQ(list->scrollPosition(), 40);  // already in view
  list->ensureVisible(rt::make<platform::geom::Rectangle>(0, 20, 100, 20));
  EXPECT_EQ(list->scrollPosition(), 20);  // tops aligned
  list->ensureVisible(rt::make<platform::geom::Rectangle>(0, 0, 100, 150));
  EXPECT_EQ(list->scrollPosition(), 50);  // taller than the viewport: bottoms aligned
}

TEST_F(ScrollListTest, MovingTheSelectionKeepsItInView) {
  fill(10);
  auto handler = rt::make<ClickableHandler>(nullptr, list->list->clickables);
  handler->moveSelection(0, 1);  // the first selection: row 0
  for (int i = 0; i < 6; ++i) handler->moveSelection(0, 1);
  EXPECT_EQ(handler->sel_y, 6);
  EXPECT_EQ(list->scrollPosition(), 40);
  EXPECT_TRUE(rowVisible(6));
  EXPECT_FALSE(rowVisible(1));
  // A row scrolled out of view is still selectable, and selecting it brings it back.
  handler->moveSelection(0, -5);
  EXPECT_EQ(handler->sel_y, 1);
  EXPECT_EQ(list->scrollPosition(), 20);
  // The first visible row and the viewport's bounds, as the column set reports them.
  EXPECT_EQ(list->list->clickables->getYOffset(0), 1);
  EXPECT_FALSE(list->list->clickables->inBounds(0, rt::make<platform::geom::Point>(10, 20)));  // top edge
  EXPECT_TRUE(list->list->clickables->inBounds(0, rt::make<platform::geom::Point>(10, 21)));
  EXPECT_FALSE(list->list->clickables->inBounds(0, rt::make<platform::geom::Point>(103, 30)));
}

TEST_F(ScrollListTest, SwitchListShowsTheOtherGridAtItsTop) {
  fill(10);
  list->updateScroll(60);
  rt::Ref<ListGrid> first = list->list;
  auto other = rt::make<ListGrid>(100, 100, list, rt::Dynamic(), list);
  other->addItem(renderer, rt::Dynamic(20), 1);
  list->switchList(other);
  EXPECT_EQ(list->getChildAt(0), rt::Ref<platform::display::DisplayObject>(other));
  EXPECT_FALSE(first->get_parent());
  EXPECT_EQ(list->scrollPosition(), 0);
  EXPECT_FALSE(list->scrollbar->get_visible());
  list->switchList(first);
  EXPECT_EQ(list->scrollPosition(), 0);
  EXPECT_TRUE(list->scrollbar->get_visible());
  EXPECT_TRUE(rowVisible(0));
  EXPECT_FALSE(rowVisible(7));
}

}  // namespace
