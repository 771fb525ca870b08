// The plain and compound column sets: column order by x, row order by y,
// spans, out-of-range columns, clear, the add hook and gap placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GridFixture.hpp"
#include "controls/ArrayClickableColumns.hpp"
#include "controls/CompoundClickableColumns.hpp"
#include "runtime/Reflect.hpp"

using controls::ArrayClickableColumns;
using controls::ClickableColumns;
using controls::CompoundClickableColumns;
using controls::test::Cell;
using rt::Ref;

namespace {

class ClickableColumnsTest : public controls::test::GridTest {
 protected:
  static std::vector<std::string> names(ClickableColumns& cols) {
    std::vector<std::string> out;
    for (int32_t x = 0; x < cols.getCount(); ++x) {
      std::string col;
      for (const Ref<rt::Object>& o : cols.get(x)->items()) col += dynamic_cast<Cell*>(o.get())->name;
      out.push_back(col);
    }
    return out;
  }
};

TEST_F(ClickableColumnsTest, ColumnsByXRowsByYAndSpans) {
  auto cols = rt::make<ArrayClickableColumns>();
  int adds = 0;
  cols->setAddListener(rt::fn([&] { ++adds; }));
  add(cols, "p", 10, 20);
  add(cols, "q", 50, 0);
  add(cols, "r", 10, 0);
  add(cols, "s", 30, 0);
  EXPECT_EQ(names(*cols), (std::vector<std::string>{"rp", "s", "q"}));
  auto other = rt::make<platform::display::Sprite>();
  auto left = rt::make<Cell>("l", 0, 0);
  cols->addClickable(left, other, 1);
  EXPECT_EQ(cols->getParent(0).get(), other.get());
  EXPECT_EQ(cols->getParent(1).get(), parent.get());
  add(cols, "w", 50, 10, 3);
  EXPECT_EQ(names(*cols), (std::vector<std::string>{"l", "rp", "s", "qw", "w", "w"}));
  EXPECT_EQ(cols->getParent(5).get(), parent.get());
  EXPECT_EQ(adds, 6);
  EXPECT_EQ(cols->get(6), nullptr);
  EXPECT_EQ(cols->getParent(-1), nullptr);
  cols->clear();
  EXPECT_EQ(cols->getCount(), 0);
  add(cols, "n", 0, 0);
  EXPECT_EQ(names(*cols), (std::vector<std::string>{"n"}));
  EXPECT_EQ(adds, 7);
  EXPECT_FALSE(cols->canSelect(0, nullptr));
}

TEST_F(ClickableColumnsTest, LowerBound) {
  auto col = rt::make<controls::ClickableList>();
  for (double y : {0.0, 10.0, 10.0, 30.0}) col->push(rt::make<Cell>("c", 0, y));
  struct Case {
    double y;
    int32_t want;
  };
  for (const Case& c : std::vector<Case>{{-5, 0}, {0, 0}, {5, 1}, {10, 2}, {20, 3}, {30, 3}, {40, 4}})
    EXPECT_EQ(controls::ClickableHandler::lower_bound(col, c.y), c.want) << c.y;
  EXPECT_EQ(controls::ClickableHandler::lower_bound(rt::make<controls::ClickableList>(), 3), 0);
}

TEST_F(ClickableColumnsTest, CompoundSortsOwnControlsIntoGaps) {
  auto member = rt::make<ArrayClickableColumns>();
  add(member, "m", 100, 0);
  add(member, "n", 120, 0);
  auto children = rt::make<rt::Array<Ref<ClickableColumns>>>(std::vector<Ref<ClickableColumns>>{member});
  auto splits = rt::make<rt::Array<double>>(std::vector<double>{50});
  auto comp = rt::make<CompoundClickableColumns>(children, splits);
  EXPECT_EQ(comp->getCount(), 2);
  rt::Dynamic first = comp->getColumn(0);
  EXPECT_EQ(rt::Reflect::field(first, "index").toInt(), 1);
  EXPECT_EQ(rt::Reflect::field(first, "column").toInt(), 0);
  EXPECT_TRUE(comp->getColumn(2).isNull());

  int adds = 0;
  comp->setAddListener(rt::fn([&] { ++adds; }));
  add(comp, "g", 50, 0);   // on the split: the gap before the member
  add(comp, "f", 10, 0);
  add(comp, "z", 300, 0);  // right of every split: the last gap
  EXPECT_EQ(names(*comp), (std::vector<std::string>{"f", "g", "m", "n", "z"}));
  EXPECT_EQ(adds, 3);
  add(member, "o", 140, 0);  // the listener reached the member too
  EXPECT_EQ(adds, 4);
  comp->clear();
  EXPECT_EQ(comp->getCount(), 0);
  EXPECT_EQ(comp->columns->length(), 3);
}

}  // namespace
