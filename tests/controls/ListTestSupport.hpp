#pragma once
// Shared pieces of the list and scroll tests: a fresh stage and statics per
// test, a touch adapter, a row control that can be selected, and a renderer
// whose item height is the data value (null: the ordinary row height).

#include <gtest/gtest.h>

#include "controls/Clickable.hpp"
#include "controls/ListItemRenderer.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassInfo.hpp"

namespace controls::test {

// A row of a list: a plain sprite that is a Clickable with fixed bounds.
class Row : public platform::display::Sprite, public Clickable {
 public:
  Row(double x, double y, double w, double h) : w(w), h(h) {
    set_x(x);
    set_y(y);
  }
  rt::Ref<platform::geom::Rectangle> getPos() override {
    return rt::make<platform::geom::Rectangle>(get_x(), get_y(), w, h);
  }
  void onHover(bool b) override { hovered = b; }
  bool onClick() override {
    ++clicks;
    return true;
  }
  bool canSelect() override { return true; }
  double w, h;
  bool hovered = false;
  int clicks = 0;
};

// Items of `width` x (data as a number, or `rowHeight` for null); rows
// (Clickable) when `clickable`, else plain sprites; no item at all for the
// data -1.
class Renderer : public rt::Object, public ListItemRenderer {
 public:
  Renderer(double width, double rowHeight, bool clickable = true)
      : width(width), rowHeight(rowHeight), clickable(clickable) {}
  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& data, double x, double y) override {
    if (data.isNull() || data.toFloat() == -1) return nullptr;
    if (clickable) return rt::make<Row>(x, y, width, getHeight(data));
    auto s = rt::make<platform::display::Sprite>();
    s->set_x(x);
    s->set_y(y);
    return s;
  }
  void update(const rt::Ref<platform::display::DisplayObject>&, const rt::Dynamic&) override {}
  double getWidth() override { return width; }
  double getHeight(const rt::Dynamic& data) override {
    return data.isNull() || data.toFloat() < 0 ? rowHeight : data.toFloat();
  }
  double width, rowHeight;
  bool clickable;
};

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Lib::reset();
    rt::ClassInfo::resetAllStatics();
    orvexfl::WindowCount::window_ct = 0;
    adapter = rt::make<orvexfl::TouchAdapter>();
  }
  void TearDown() override {
    adapter = nullptr;
    rt::ClassInfo::resetAllStatics();
    orvexfl::WindowCount::window_ct = 0;
    platform::Lib::reset();
  }
  // Dispatches a touch event at a stage point; true when a listener stopped it.
  bool touch(rt::Atom type, double x, double y) {
    auto e = rt::make<orvexfl::events::TEvent>(type, 0, x, y, 0);
    adapter->dispatchEvent(e);
    return e->isImmediatePropagationStopped();
  }
  rt::Ref<orvexfl::TouchAdapter> adapter;
};

}  // namespace controls::test
