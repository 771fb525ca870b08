// The plain list: cell placement by rows of the tallest item, empty cells,
// spans, and registration of clickable items with a selection grid.
#include <gtest/gtest.h>

#include "ListTestSupport.hpp"
#include "controls/ArrayClickableColumns.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/ListSprite.hpp"

using namespace controls;
using controls::test::ListTest;
using controls::test::Renderer;

namespace {

class ListSpriteTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    handler = rt::make<ClickableHandler>(nullptr);
  }
  rt::Ref<ClickableHandler> handler;
};

TEST_F(ListSpriteTest, RowsStartBelowTheirTallestItem) {
  auto list = rt::make<ListSprite>(rt::make<Renderer>(50, 10), 2, 3);
  list->offsetX = 4;
  list->offsetY = 4;
  const double heights[] = {10, 30, 20, 15};
  const double want[][2] = {{4, 4}, {54, 4}, {104, 4}, {4, 34}};
  for (int i = 0; i < 4; ++i) {
    auto item = list->addItem(handler, rt::Dynamic(heights[i]));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->get_x(), want[i][0]) << i;
    EXPECT_EQ(item->get_y(), want[i][1]) << i;
  }
  EXPECT_EQ(list->get_numChildren(), 4);
  EXPECT_EQ(handler->clickables->getCount(), 3);
}

TEST_F(ListSpriteTest, EmptyCellsAndSpansTakeTheirCells) {
  auto list = rt::make<ListSprite>(rt::make<Renderer>(50, 10), 2, 4);
  // A renderer that makes nothing still takes the cell and its height counts.
  EXPECT_FALSE(list->addItem(handler, rt::Dynamic(-1)));
  auto wide = list->addItem(handler, rt::Dynamic(12), 2);  // columns 1 and 2
  auto next = list->addItem(handler, rt::Dynamic(12));
  EXPECT_EQ(wide->get_x(), 50);
  EXPECT_EQ(next->get_x(), 150);
  auto below = list->addItem(handler, rt::Dynamic(5));
  EXPECT_EQ(below->get_x(), 0);
  EXPECT_EQ(below->get_y(), 12);
  // The wide control is in both of its columns.
  EXPECT_EQ(handler->clickables->getCount(), 4);
  EXPECT_EQ(handler->clickables->get(1)->get(0), rt::Ref<rt::Object>(wide));
  EXPECT_EQ(handler->clickables->get(2)->get(0), rt::Ref<rt::Object>(wide));
}

TEST_F(ListSpriteTest, PlainItemsAreShownButNeverSelectable) {
  auto list = rt::make<ListSprite>(rt::make<Renderer>(50, 10, false), 1, 2);
  EXPECT_TRUE(list->addItem(handler, rt::Dynamic(10)));
  EXPECT_EQ(list->get_numChildren(), 1);
  EXPECT_EQ(handler->clickables->getCount(), 0);
  // A clickable item with no handler to take it is refused loudly.
  auto clickable = rt::make<ListSprite>(rt::make<Renderer>(50, 10), 1, 2);
  EXPECT_THROW(clickable->addItem(nullptr, rt::Dynamic(10)), rt::Throw);
}

}  // namespace
