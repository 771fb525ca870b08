// The list window and the scroll window: background sizes, the close
// button's place in the column set, adding items, and switching grids while
// keeping the selection's place on the screen.
#include <gtest/gtest.h>

#include "ListTestSupport.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/CloseButton.hpp"
#include "controls/ListWindow.hpp"
#include "controls/scroll/ScrollWindow.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/DefaultButtonFactory.hpp"
#include "orvexfl/SolidDrawableFactory.hpp"

using namespace controls;
using controls::scroll::ScrollWindow;
using controls::test::ListTest;
using controls::test::Renderer;

namespace {

class ListWindowTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    orvexfl::Application::button_factory = rt::make<orvexfl::DefaultButtonFactory>(
        rt::make<orvexfl::SolidDrawableFactory>(0x808080), rt::make<orvexfl::SolidDrawableFactory>(0xA0A0A0));
    factory = rt::make<orvexfl::SolidDrawableFactory>(0x202020);
    renderer = rt::make<Renderer>(100, 20);
  }
  rt::Ref<orvexfl::SolidDrawableFactory> factory;
  rt::Ref<Renderer> renderer;
};

TEST_F(ListWindowTest, ListWindowSizesItsBackgroundAndPlacesTheCloseButtonLast) {
  auto w = rt::make<ListWindow>(nullptr, factory, renderer, 3, 2);
  EXPECT_EQ(w->__width, 208);
  EXPECT_EQ(w->__height, 68);
  auto columns = w->clickables->clickables;
  ASSERT_EQ(columns->getCount(), 1);
  auto close = rt::as<CloseButton>(columns->get(0)->get(0));
  ASSERT_TRUE(close);
  EXPECT_EQ(close->get_x(), 208);
  EXPECT_EQ(close->get_y(), 0);
  auto first = w->addItem(rt::Dynamic(20));
  EXPECT_EQ(first->get_x(), 4);
  EXPECT_EQ(first->get_y(), 4);
  w->addItem(rt::Dynamic(20));
  w->addItem(rt::Dynamic(20));
  EXPECT_EQ(columns->getCount(), 3);
  EXPECT_EQ(columns->get(2)->get(0), rt::Ref<rt::Object>(close));
  EXPECT_EQ(w->__width, 208);  // fewer items than cells leave the size alone
  auto plain = rt::make<ListWindow>(nullptr, factory, renderer, 3, 2, true, true, false);
  EXPECT_EQ(plain->clickables->clickables->getCount(), 0);
}

TEST_F(ListWindowTest, ScrollWindowJoinsTheListAndItsButtons) {
  auto w = rt::make<ScrollWindow>(nullptr, factory, renderer, 5, 2);
  EXPECT_EQ(w->getWidth(), 211);
  EXPECT_EQ(w->getHeight(), 108);
  EXPECT_EQ(w->__width, 211);
  EXPECT_EQ(w->__height, 108);
  EXPECT_EQ(w->list->get_x(), 4);
  EXPECT_EQ(w->list->get_y(), 4);
  for (int i = 0; i < 16; ++i) w->addItem(rt::Dynamic(20));  // 8 rows of 2
  auto columns = w->clickables->clickables;
  ASSERT_EQ(columns->getCount(), 3);  // two list columns, then the close button in the gap after them
  auto close = rt::as<CloseButton>(columns->get(2)->get(0));
  ASSERT_TRUE(close);
  EXPECT_EQ(close->get_x(), 211);
  // Moving down the list scrolls it; moving right reaches the close button.
  auto h = w->clickables;
  h->moveSelection(0, 1);
  for (int i = 0; i < 3; ++i) h->moveSelection(0, 1);
  EXPECT_EQ(h->sel_y, 3);
  EXPECT_EQ(w->list->scrollPosition(), 0);
  h->moveSelection(0, 1);  // row 4 (80..100) is wholly visible
  h->moveSelection(0, 1);  // row 5 is not
  EXPECT_EQ(w->list->scrollPosition(), 20);
  h->moveSelection(1, 0);
  h->moveSelection(1, 0);
  EXPECT_EQ(h->selected, rt::Ref<rt::Object>(close));
}

TEST_F(ListWindowTest, ScrollWindowSortsButtonsBesideTheListByTheirX) {
  auto w = rt::make<ScrollWindow>(nullptr, factory, renderer, 5, 1, 0.5, 0.5, true, true, false, false);
  // A list lower than it is far in: the columns still split at its left edge.
  w->list->set_y(60);
  w->resetClickables();
  auto self = rt::Ref<platform::display::DisplayObjectContainer>(w);
  auto left = rt::make<CloseButton>(rt::Dynamic(w), 0, 80);
  auto right = rt::make<CloseButton>(rt::Dynamic(w), 30, 80);
  w->clickables->clickables->addClickable(right, self, 1);
  w->clickables->clickables->addClickable(left, self, 1);
  w->addItem(rt::Dynamic(20));
  auto columns = w->clickables->clickables;
  ASSERT_EQ(columns->getCount(), 3);
  EXPECT_EQ(columns->get(0)->get(0), rt::Ref<rt::Object>(left));
  EXPECT_EQ(columns->get(2)->get(0), rt::Ref<rt::Object>(right));
}

TEST_F(ListWindowTest, SwitchListKeepsTheSelectionAtItsPlaceOnTheScreen) {
  auto w = rt::make<ScrollWindow>(nullptr, factory, renderer, 5, 1, 0.5, 0.5, true, true, false, false);
  platform::Lib::current()->addChild(w);
  for (int i = 0; i < 3; ++i) w->addItem(rt::Dynamic(20));
  rt::Ref<ListGrid> first = w->list->list;
  auto second = rt::make<ListGrid>(100, 100, w->list, rt::Dynamic(), w->list);
  for (int i = 0; i < 5; ++i) second->addItem(renderer, rt::Dynamic(20), 1);
  auto h = w->clickables;
  h->moveSelection(0, 1);
  h->moveSelection(0, 1);  // row 1 of the first grid
  w->switchList(second);
  EXPECT_EQ(w->list->list, second);
  EXPECT_EQ(h->selected, rt::Ref<rt::Object>(second->getChildAt(1)));
  EXPECT_EQ(h->sel_y, 1);
  // The same grid again changes nothing.
  w->switchList(second);
  EXPECT_EQ(h->sel_y, 1);
  // Back to a grid with no row under the selection's centre: nothing selected.
  h->moveSelection(0, 3);
  EXPECT_EQ(h->sel_y, 4);
  w->switchList(first);
  EXPECT_FALSE(h->selected);
  // With nothing selected the selection stays empty.
  w->switchList(second);
  EXPECT_FALSE(h->selected);
}

}  // namespace

#include <functional>

#include "runtime/CycleCollector.hpp"

namespace {

// The close button holds the window it sits in weakly: a dropped window goes
// with its button, and a button that outlives its window closes nothing.
rt::Ref<CloseButton> closeButtonOf(const rt::Ref<ClickableWindow>& w) {
  for (int32_t i = 0; i < w->get_numChildren(); ++i)
    if (auto b = rt::as<CloseButton>(w->getChildAt(i))) return b;
  return nullptr;
}

TEST_F(ListWindowTest, WindowsWithACloseButtonAreFreedOnceDropped) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  const std::function<rt::Ref<ClickableWindow>()> kinds[] = {
      [this] { return rt::make<ListWindow>(nullptr, factory, renderer, 3, 2); },
      [this] { return rt::make<ScrollWindow>(nullptr, factory, renderer, 5, 2); },
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(static_cast<int>(&kind - kinds));
    kind();  // caches made on first use
    rt::collectCycles();
    const int64_t live = rt::Object::liveCount();
    for (int i = 0; i < 3; ++i) {
      rt::Ref<ClickableWindow> w = kind();
      rt::Ref<CloseButton> close = closeButtonOf(w);
      ASSERT_TRUE(close);
      EXPECT_EQ(close->get_closeable().as<ClickableWindow>().get(), w.get());
    }
    rt::collectCycles();
    EXPECT_LE(rt::Object::liveCount(), live);
  }
  rt::Ref<CloseButton> orphan;
  {
    auto w = rt::make<ListWindow>(nullptr, factory, renderer, 3, 2);
    orphan = closeButtonOf(w);
    ASSERT_TRUE(orphan);
  }
  rt::collectCycles();
  EXPECT_TRUE(orphan->get_closeable().isNull());
  EXPECT_TRUE(orphan->onClick());
}

}  // namespace
