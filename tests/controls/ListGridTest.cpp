// The list grid: row bottoms, empty and spanned cells, emptying and
// dropping the first row, taking back items made before.
#include <gtest/gtest.h>

#include "ListTestSupport.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"

using namespace controls;
using controls::test::ListTest;
using controls::test::Renderer;

namespace {

// Tests the grid that a ScrollList builds for itself, with items 100 wide, so column n starts at x
// = 100n.
class ListGridTest : public ListTest {
 protected:
  void SetUp() override {
    ListTest::SetUp();
    renderer = rt::make<Renderer>(100, 20);
    owner = rt::create<ScrollList>(rt::Dynamic(), renderer, 5, 3);
    grid = owner->list;
  }
  rt::Ref<Renderer> renderer;
  rt::Ref<ScrollList> owner;
  rt::Ref<ListGrid> grid;
};

TEST_F(ListGridTest, FinishedRowsRecordTheirBottoms) {
  grid->addItem(renderer, rt::Dynamic(20), 2);
  grid->addItem(renderer, rt::Dynamic(25), 2);
  // The third item in two columns opens a new row, and that is what records the first: its bottom
  // is the taller of 20 and 25. rowHeight restarts at 10.
  auto third = grid->addItem(renderer, rt::Dynamic(10), 2);
  ASSERT_EQ(grid->rows->length(), 1);
  EXPECT_EQ(grid->rows->get(0), 25);
  EXPECT_EQ(grid->curHeight, 25);
  EXPECT_EQ(grid->rowHeight, 10);
  EXPECT_EQ(third->get_x(), 0);
  EXPECT_EQ(third->get_y(), 25);
  EXPECT_EQ(grid->clickables->getCount(), 2);
}

TEST_F(ListGridTest, NullRendererAndSpansAdvanceCells) {
  EXPECT_FALSE(grid->addItem(nullptr, rt::Dynamic(), 1));
  // curCol is the last cell taken, and an empty cell counts like a filled one.
  EXPECT_EQ(grid->curCol, 0);
  EXPECT_FALSE(grid->addItem(nullptr, rt::Dynamic(), 1));  // finishes an empty row
  EXPECT_EQ(grid->rows->length(), 1);
  grid->clear();
  auto wide = grid->addItem(renderer, rt::Dynamic(20), 3, 2);
  // The wide item holds columns 0 and 1, so this one starts at 2 * 100. The row is full but not
  // yet recorded, as no further add has opened another.
  auto next = grid->addItem(renderer, rt::Dynamic(20), 3);
  EXPECT_EQ(wide->get_x(), 0);
  EXPECT_EQ(next->get_x(), 200);
  EXPECT_EQ(grid->rows->length(), 0);
}

TEST_F(ListGridTest, ShiftRowsDropsTheFirstRowAndClearResets) {
  grid->addItem(renderer, rt::Dynamic(12), 1);
  grid->addItem(renderer, rt::Dynamic(18), 1);
  auto last = grid->addItem(renderer, rt::Dynamic(7), 1);  // rows [12, 30], filling the third
  grid->shiftRows();
  ASSERT_EQ(grid->rows->length(), 1);
  // The dropped row was 12 high, so the remaining bottom moves from 30 to 18, and the last item's
  // y with it.
  EXPECT_EQ(grid->rows->get(0), 18);
  EXPECT_EQ(grid->curHeight, 18);
  EXPECT_EQ(grid->get_numChildren(), 2);
  EXPECT_EQ(last->get_y(), 18);
  grid->shiftRows();  // one finished row left: empties the grid
  EXPECT_EQ(grid->get_numChildren(), 0);
  EXPECT_EQ(grid->rows->length(), 0);
  // -1 means no cell is taken yet, so the next add lands in column 0.
  EXPECT_EQ(grid->curCol, -1);
  EXPECT_EQ(grid->clickables->getCount(), 0);
  auto first = grid->addItem(renderer, rt::Dynamic(5), 2);
  EXPECT_EQ(first->get_x(), 0);
  EXPECT_EQ(first->get_y(), 0);
}

TEST_F(ListGridTest, AKeptItemTakesTheNextCellWithTheNewDataHeight) {
  grid->addItem(renderer, rt::Dynamic(20), 2);
  auto kept = grid->addItem(renderer, rt::Dynamic(20), 2);  // at (100, 0)
  grid->clear();
  grid->addItem(renderer, rt::Dynamic(30), 2);
  EXPECT_EQ(grid->readdItem(renderer, nullptr, rt::Dynamic(40), 2)->get_x(), 100);  // none kept: a new one
  // The row before it has heights 30 and 40, so the kept item opens the next at y = 40. It counts
  // as 25 high from the new data, not the 20 it was made with.
  EXPECT_EQ(grid->readdItem(renderer, kept, rt::Dynamic(25), 2), kept);
  EXPECT_EQ(kept->get_x(), 0);
  EXPECT_EQ(kept->get_y(), 40);
  EXPECT_EQ(grid->getChildAt(2), kept);
  EXPECT_EQ(grid->rows->get(0), 40);
  EXPECT_EQ(grid->rowHeight, 25);
  EXPECT_EQ(grid->clickables->get(0)->get(1), kept);
}

}  // namespace
