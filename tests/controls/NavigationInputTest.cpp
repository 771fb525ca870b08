// Keys through the whole input path: raw key events reach the logical
// controller, which taps and presses its actions; the selection grid of the
// window opened last hears them first and stops them, so the older window's
// grid stays where it was. The default keyboard bindings are used (arrow
// keys move, Enter selects).

#include <gtest/gtest.h>

#include <string>

#include "controls/ArrayClickableColumns.hpp"
#include "controls/Clickable.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/Controller.hpp"
#include "controls/InputFixture.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Rectangle.hpp"

namespace {

class Row : public rt::Object, public controls::Clickable {
 public:
  explicit Row(double y) : pos(rt::make<platform::geom::Rectangle>(0, y, 10, 10)) {}
  rt::Ref<platform::geom::Rectangle> getPos() override { return pos; }
  void onHover(bool) override {}
  bool onClick() override {
    ++clicks;
    return true;
  }
  bool canSelect() override { return true; }
  rt::Ref<platform::geom::Rectangle> pos;
  int clicks = 0;
};

struct Grid {
  rt::Ref<controls::ArrayClickableColumns> cols = rt::make<controls::ArrayClickableColumns>();
  rt::Ref<controls::ClickableHandler> handler;
  rt::Ref<Row> rows[3];
  explicit Grid(const rt::Ref<platform::display::Sprite>& parent) {
    for (int i = 0; i < 3; ++i) {
      rows[i] = rt::make<Row>(i * 10.0);
      cols->addClickable(rows[i], parent, 1);
    }
    handler = rt::make<controls::ClickableHandler>(nullptr, cols);
  }
  int selectedRow() const {
    for (int i = 0; i < 3; ++i)
      if (handler->selected.get() == rows[i].get()) return i;
    return -1;
  }
};

class NavigationInputTest : public inputtest::InputFixture {};

constexpr int32_t KEY_DOWN_ARROW = 40, KEY_ENTER = 13;

TEST_F(NavigationInputTest, TheTopmostWindowsGridTakesTheKeysAndTheOlderOneKeepsItsSelection) {
  auto controller = makeController();
  auto parent = rt::make<platform::display::Sprite>();
  platform::Lib::current()->addChild(parent);

  Grid older(parent), newer(parent);
  orvexfl::WindowCount::window_ct = 0;
  older.handler->init();
  orvexfl::WindowCount::window_ct = 1;  // a window opened on top
  newer.handler->init();
  ASSERT_EQ(older.selectedRow(), 0);
  ASSERT_EQ(newer.selectedRow(), 0);

  keyDown(KEY_DOWN_ARROW);
  keyUp(KEY_DOWN_ARROW);
  keyDown(KEY_DOWN_ARROW);
  keyUp(KEY_DOWN_ARROW);
  EXPECT_EQ(newer.selectedRow(), 2);
  EXPECT_EQ(older.selectedRow(), 0);

  keyDown(KEY_ENTER);
  keyUp(KEY_ENTER);
  EXPECT_EQ(newer.rows[2]->clicks, 1);
  EXPECT_EQ(older.rows[0]->clicks, 0);

  // The top window goes: its grid stops listening and the older one hears the keys.
  newer.handler->destroy();
  orvexfl::WindowCount::window_ct = 0;
  keyDown(KEY_DOWN_ARROW);
  keyUp(KEY_DOWN_ARROW);
  EXPECT_EQ(older.selectedRow(), 1);
  EXPECT_EQ(newer.selectedRow(), 2);
  older.handler->destroy();
}

}  // namespace
