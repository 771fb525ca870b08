/*
 * Gives selection-grid tests small cells to select and a way to read what happened to them. A test
 * registers cells through add, feeds a handler events built by touch and action, then checks sel
 * or the text log. Cells made by add write to the fixture's one log, so hovers and clicks of
 * different cells form a single ordered sequence.
 */
#pragma once
// Shared pieces of the selection-grid tests: a plain control with fixed
// bounds that records its hover and click calls, and a fixture with a fresh
// stage, touch adapter and statics.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Clickable.hpp"
#include "controls/ClickableHandler.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassInfo.hpp"

namespace controls::test {

class Cell : public rt::Object, public Clickable {
 public:
  Cell(std::string name, double x, double y, double w = 10, double h = 10)
      : name(std::move(name)), pos(rt::make<platform::geom::Rectangle>(x, y, w, h)) {}
  rt::Ref<platform::geom::Rectangle> getPos() override { return pos; }
  // A cell named "a" logs "a+" when hovered and "a-" when left; a click logs "a!".
  void onHover(bool h) override {
    hovered = h;
    if (log) log->push_back(name + (h ? "+" : "-"));
  }
  bool onClick() override {
    ++clicks;
    if (log) log->push_back(name + "!");
    return true;
  }
  bool canSelect() override { return selectable; }

  std::string name;
  rt::Ref<platform::geom::Rectangle> pos;
  bool hovered = false;
  bool selectable = true;
  int clicks = 0;
  // Not owned. Stays null for a cell built without add, which then updates just its own fields.
  std::vector<std::string>* log = nullptr;
};

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Lib::reset();
    rt::ClassInfo::resetAllStatics();
    adapter = rt::make<orvexfl::TouchAdapter>();
    // Assigned after the statics are reset, so that the reset cannot undo it.
    orvexfl::TouchAdapter::instance = adapter;
    parent = rt::make<platform::display::Sprite>();
    platform::Lib::current()->addChild(parent);
  }
  void TearDown() override {
    parent = nullptr;
    adapter = nullptr;
    rt::ClassInfo::resetAllStatics();
    platform::Lib::reset();
  }
  rt::Ref<Cell> add(const rt::Ref<ClickableColumns>& cols, const std::string& name, double x, double y,
                    int32_t span = 1, double w = 10) {
    auto c = rt::make<Cell>(name, x, y, w);
    c->log = &log;
    cols->addClickable(c, parent, span);
    return c;
  }
  // The name of the selected cell, "-" for none.
  static std::string sel(const ClickableHandler& h) {
    // The cast gives null both for no selection and for a selected object that is not a Cell, so
    // "-" covers the two.
    auto* c = dynamic_cast<Cell*>(h.selected.get());
    return c ? c->name : "-";
  }
  static rt::Ref<orvexfl::events::TEvent> touch(rt::Atom type, double x, double y, int32_t id = 0) {
    return rt::make<orvexfl::events::TEvent>(type, id, x, y, 0);
  }
  static rt::Ref<rt::Event> action(const char* name) { return rt::make<rt::Event>(rt::Atom(name)); }

  rt::Ref<orvexfl::TouchAdapter> adapter;
  rt::Ref<platform::display::Sprite> parent;
  std::vector<std::string> log;
};

}  // namespace controls::test
