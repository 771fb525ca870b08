// The selection grid: first selection, moves (columns, wrap, edges, wide
// controls, row offsets, page keys), the move and select hooks, pointer
// hits (top edge), pointer down/move/up, select and cancel with owners,
// press against tap under autoAdvance, and the add hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GridFixture.hpp"
#include "controls/ArrayClickableColumns.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/ClickableWindow.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "runtime/Reflect.hpp"

using controls::ArrayClickableColumns;
using controls::ClickableHandler;
using controls::ClickableWindow;
using controls::test::Cell;
using rt::Ref;

namespace {

// A column set whose columns are scrolled by a fixed number of rows each.
class Offsets : public ArrayClickableColumns {
 public:
  std::vector<int32_t> offsets;
  int32_t getYOffset(int32_t column) override {
    return column < static_cast<int32_t>(offsets.size()) ? offsets[static_cast<size_t>(column)] : 0;
  }
};

class Owner : public ClickableWindow {
 public:
  Owner(std::vector<std::string>* log, bool selectable)
      : ClickableWindow(nullptr, nullptr, true, false, false), log(log), selectable(selectable) {}
  void onEmptySelect() override { log->push_back("empty"); }
  void onCancel() override { log->push_back("cancel"); }
  bool canSelect(const Ref<rt::Object>&) override { return selectable; }
  std::vector<std::string>* log;
  bool selectable;
};

class ClickableHandlerTest : public controls::test::GridTest {
 protected:
  // Columns at x 0, 20, 40: a0 a1 a2 | b0 b1 | c0 c1 c2, rows 20 apart.
  void grid(const Ref<controls::ClickableColumns>& cols) {
    for (int i = 0; i < 3; ++i) add(cols, "a" + std::to_string(i), 0, 20.0 * i);
    for (int i = 0; i < 2; ++i) add(cols, "b" + std::to_string(i), 20, 20.0 * i);
    for (int i = 0; i < 3; ++i) add(cols, "c" + std::to_string(i), 40, 20.0 * i);
  }
  // Runs moves ("R", "L", "U", "D", page keys "PU", "PD", "HOME", "END") and
  // gives the selection after each.
  std::vector<std::string> run(ClickableHandler& h, const std::vector<std::string>& moves) {
    std::vector<std::string> out;
    for (const std::string& m : moves) {
      if (m == "R") h.moveSelection(1, 0);
      if (m == "L") h.moveSelection(-1, 0);
      if (m == "U") h.moveSelection(0, -1);
      if (m == "D") h.moveSelection(0, 1);
      if (m == "PU") h.moveSelection(0, -10, true);
      if (m == "PD") h.moveSelection(0, 10, true);
      if (m == "HOME") h.moveSelection(-10, 0, true);
      if (m == "END") h.moveSelection(10, 0, true);
      out.push_back(sel(h));
    }
    return out;
  }
};

TEST_F(ClickableHandlerTest, Moves) {
  struct Case {
    const char* start;
    bool allowLoop;
    std::vector<std::string> moves;
    std::vector<std::string> want;
  };
  std::vector<Case> cases = {
      {"a0", true, {"R", "R", "R"}, {"b0", "c0", "c0"}},        // columns never wrap
      {"a0", true, {"L", "U", "D"}, {"a0", "a2", "a0"}},        // rows wrap both ways
      {"b1", true, {"D"}, {"a2"}},                              // a shorter column hands down to its left
      {"c2", true, {"D", "U"}, {"c0", "c2"}},
      {"b1", true, {"R", "L"}, {"c1", "b1"}},
      {"a0", false, {"U", "D", "D", "D", "L"}, {"a0", "a1", "a2", "a2", "a2"}},  // no wrapping
      {"a1", true, {"PD", "PU", "END", "HOME"}, {"a2", "a0", "c0", "a0"}},      // page keys clamp
      {"c2", true, {"HOME"}, {"a2"}},
      {"c2", true, {"L"}, {"b1"}},                              // past a shorter column's end: its last row
  };
  for (const Case& c : cases) {
    auto h = rt::make<ClickableHandler>(nullptr);
    grid(h->clickables);
    h->allowLoop = c.allowLoop;
    h->init();
    h->setSelectedItem(nullptr);  // not in the grid: nothing changes
    for (int32_t x = 0; x < h->clickables->getCount(); ++x)
      for (const Ref<rt::Object>& o : h->clickables->get(x)->items())
        if (dynamic_cast<Cell*>(o.get())->name == c.start) h->setSelectedItem(o);
    EXPECT_EQ(sel(*h), c.start);
    EXPECT_EQ(run(*h, c.moves), c.want) << c.start << " loop " << c.allowLoop;
    h->destroy();
  }
}

TEST_F(ClickableHandlerTest, FirstSelectionAndEmptyGrids) {
  auto h = rt::make<ClickableHandler>(nullptr);
  h->init();  // no columns: every move is ignored
  h->moveSelection(1, 0);
  EXPECT_EQ(sel(*h), "-");
  h->destroy();

  // An empty column 0 leaves nothing selected and the row at -1.
  auto offsets = rt::make<Offsets>();
  add(offsets, "b0", 20, 0);
  offsets->clickables->insert(0, rt::make<controls::ClickableList>());
  offsets->parents->insert(0, parent);
  auto e = rt::make<ClickableHandler>(nullptr, offsets);
  e->init();
  EXPECT_EQ(sel(*e), "-");
  EXPECT_EQ(e->sel_y, -1);
  e->destroy();

  // The first selection is at column 0's row offset, its last row past the end.
  auto o = rt::make<Offsets>();
  grid(o);
  o->offsets = {1};
  auto f = rt::make<ClickableHandler>(nullptr, o);
  f->init();
  EXPECT_EQ(sel(*f), "a1");
  f->destroy();
  o->offsets = {7};
  auto g = rt::make<ClickableHandler>(nullptr, o);
  g->init();
  EXPECT_EQ(sel(*g), "a2");
  g->destroy();
}

TEST_F(ClickableHandlerTest, RowOffsetsKeepTheScreenRow) {
  auto o = rt::make<Offsets>();
  for (int i = 0; i < 8; ++i) add(o, "a" + std::to_string(i), 0, 20.0 * i);
  for (int i = 0; i < 8; ++i) add(o, "b" + std::to_string(i), 20, 20.0 * i);
  o->offsets = {0, 5};
  auto h = rt::make<ClickableHandler>(nullptr, o);
  h->init();
  h->moveSelection(0, 1);
  EXPECT_EQ(run(*h, {"R", "L"}), (std::vector<std::string>{"b6", "a1"}));
}

TEST_F(ClickableHandlerTest, WideControlsAreLeftInOneStepAndEnteredAtTheirLeftColumn) {
  auto h = rt::make<ClickableHandler>(nullptr);
  for (int x = 0; x < 2; ++x) add(h->clickables, "n" + std::to_string(x), 20.0 * x, 0);
  Ref<Cell> wide = add(h->clickables, "w", 40, 0, 3, 60);
  add(h->clickables, "e", 100, 0);
  ASSERT_EQ(h->clickables->getCount(), 6);
  h->init();
  h->setSelectedItem(wide);
  EXPECT_EQ(h->sel_x, 2);
  EXPECT_EQ(run(*h, {"R", "L", "L"}), (std::vector<std::string>{"e", "w", "n1"}));
  h->moveSelection(1, 0);
  EXPECT_EQ(h->sel_x, 2);
}

TEST_F(ClickableHandlerTest, HooksAndRefusedCells) {
  int moves = 0, selects = 0;
  ClickableHandler::globalOnMove = rt::fn([&] { ++moves; });
  ClickableHandler::globalOnSelect = rt::fn([&] { ++selects; });
  auto h = rt::make<ClickableHandler>(nullptr);
  grid(h->clickables);
  h->init();  // the first selection plays no move hook
  EXPECT_EQ(moves, 0);
  h->moveSelection(-1, 0);  // at the edge: no change, no hook
  EXPECT_EQ(moves, 0);
  h->moveSelection(1, 0);
  EXPECT_EQ(moves, 1);
  auto* b1 = dynamic_cast<Cell*>(h->clickables->get(1)->get(1).get());
  b1->selectable = false;
  h->moveSelection(0, 1);  // onto a refused cell: nothing happens
  EXPECT_EQ(sel(*h), "b0");
  EXPECT_EQ(moves, 1);
  h->doClick();
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(dynamic_cast<Cell*>(h->selected.get())->clicks, 1);
}

TEST_F(ClickableHandlerTest, PointerHitsByTopEdgeAndBounds) {
  auto h = rt::make<ClickableHandler>(nullptr);
  add(h->clickables, "t0", 0, 0);
  add(h->clickables, "t1", 0, 10);
  add(h->clickables, "t2", 0, 30);
  parent->set_x(100);
  parent->set_y(50);
  struct Case {
    double x, y;
    std::string want;
  };
  for (const Case& c : std::vector<Case>{{105, 60, "t1"},   // exactly on t1's top edge
                                         {105, 59.5, "t0"},
                                         {105, 75, "-"},    // the gap between t1 and t2
                                         {105, 80, "t2"},
                                         {110, 55, "-"},    // right edge is outside
                                         {95, 55, "-"}}) {
    rt::Dynamic hit = h->getClickable(touch(orvexfl::TouchAdapter::TOUCH_DOWN, c.x, c.y));
    std::string got = hit.isNull() ? "-" : dynamic_cast<Cell*>(rt::Reflect::field(hit, "clickable").object())->name;
    EXPECT_EQ(got, c.want) << c.x << "," << c.y;
  }
  parent->set_visible(false);
  EXPECT_TRUE(h->getClickable(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 105, 55)).isNull());
}

TEST_F(ClickableHandlerTest, PointerDownMoveUp) {
  std::vector<std::string> owner;
  auto w = rt::make<Owner>(&owner, true);
  grid(w->clickables->clickables);
  ClickableHandler& h = *w->clickables;
  // Press and release on a0: selected, then clicked.
  h.down(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 5, 5));
  EXPECT_EQ(sel(h), "a0");
  h.tap(action("down"));  // a tap while the pointer holds a control changes nothing
  EXPECT_EQ(sel(h), "a0");
  h.up(touch(orvexfl::TouchAdapter::TOUCH_UP, 6, 6));
  EXPECT_EQ(log, (std::vector<std::string>{"a0+", "a0!"}));
  // Dragged off to b0 before the release: the selection follows, nothing is clicked.
  log.clear();
  h.down(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 5, 25));
  h.move(touch(orvexfl::TouchAdapter::TOUCH_MOVE, 25, 5));
  h.up(touch(orvexfl::TouchAdapter::TOUCH_UP, 25, 5));
  EXPECT_EQ(log, (std::vector<std::string>{"a0-", "a1+", "a1-", "b0+"}));
  EXPECT_FALSE(h.pressed);
  // A press on no control clears the selection and tells the owner.
  h.down(touch(orvexfl::TouchAdapter::TOUCH_DOWN, 15, 5));
  EXPECT_EQ(sel(h), "-");
  EXPECT_EQ(owner, (std::vector<std::string>{"empty"}));
}

TEST_F(ClickableHandlerTest, SelectAndCancel) {
  struct Case {
    const char* action;
    bool selectable;
    bool withSelected;
    std::vector<std::string> want;
  };
  std::vector<Case> cases = {
      {"select", true, false, {"empty"}},
      {"select", false, false, {}},
      {"select", true, true, {"a0!", "hook:select"}},
      {"select", false, true, {}},
      {"cancel", false, false, {"hook:cancel", "cancel"}},
      {"up", true, false, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    auto w = rt::make<Owner>(&got, c.selectable);
    log.clear();
    ClickableHandler::globalOnSelect = rt::fn([&] { got.push_back("hook:select"); });
    ClickableHandler::globalOnCancel = rt::fn([&] { got.push_back("hook:cancel"); });
    if (c.withSelected) {
      Ref<Cell> a = add(w->clickables->clickables, "a0", 0, 0);
      a->log = &got;
      w->clickables->setSelected(a, 0, 0);
      got.clear();
    }
    w->clickables->checkSelect(action(c.action));
    EXPECT_EQ(got, c.want) << c.action << " selectable " << c.selectable;
  }
  // Without an owner a cancel does not play the cancel hook.
  int cancels = 0;
  ClickableHandler::globalOnCancel = rt::fn([&] { ++cancels; });
  rt::make<ClickableHandler>(nullptr)->checkSelect(action("cancel"));
  EXPECT_EQ(cancels, 0);
}

TEST_F(ClickableHandlerTest, PressAndTapFollowAutoAdvance) {
  for (bool autoAdvance : {false, true}) {
    std::vector<std::string> got;
    auto w = rt::make<Owner>(&got, true);
    w->clickables->autoAdvance = autoAdvance;
    Ref<rt::Event> press = action("select"), tap = action("select");
    w->clickables->press(press);
    w->clickables->tap(tap);
    w->clickables->tap(action("left"));  // a direction never advances
    EXPECT_EQ(got, (std::vector<std::string>{"empty"})) << autoAdvance;
    EXPECT_TRUE(press->isImmediatePropagationStopped() && tap->isImmediatePropagationStopped());
  }
}

TEST_F(ClickableHandlerTest, PageKeysStopOnlyTheirOwnKeys) {
  auto h = rt::make<ClickableHandler>(nullptr);
  grid(h->clickables);
  h->init();
  auto key = [](int32_t code) {
    return rt::make<platform::events::KeyboardEvent>(rt::Event::KEY_DOWN, true, true, 0, code);
  };
  Ref<platform::events::KeyboardEvent> end = key(35), other = key(40);
  h->key(end);
  h->key(other);
  EXPECT_EQ(sel(*h), "c0");
  EXPECT_TRUE(end->isImmediatePropagationStopped() && end->isDefaultPrevented());
  EXPECT_FALSE(other->isImmediatePropagationStopped() || other->isDefaultPrevented());
}

TEST_F(ClickableHandlerTest, AdditionsAfterAClearDropTheOldSelection) {
  auto h = rt::make<ClickableHandler>(nullptr);
  grid(h->clickables);
  h->init();
  h->moveSelection(1, 0);
  EXPECT_EQ(sel(*h), "b0");
  add(h->clickables, "z", -20, 0);  // a new first column: the selection moves along
  EXPECT_EQ(h->sel_x, 2);
  h->clickables->clear();
  EXPECT_EQ(sel(*h), "b0");  // clearing leaves the selection alone
  log.clear();
  add(h->clickables, "n", 0, 0);
  EXPECT_EQ(sel(*h), "-");
  EXPECT_EQ(log, (std::vector<std::string>{"b0-"}));
}

}  // namespace
