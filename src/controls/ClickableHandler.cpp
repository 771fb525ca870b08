/*
 * Keeps one cell of a column grid selected and activates it, driven by controller events, paging
 * keys and the pointer. Controller directions and paging keys go through moveSelection, pointer
 * events through hitTest, and both paths end in setSelected, which alone writes `selected`,
 * `sel_x` and `sel_y`. Activation from either side ends in doClick, which asks the column set and
 * then the owner before it clicks. Controller and key events arrive only between init and destroy,
 * while the pointer methods are called directly by whoever holds the handler.
 */
#include "controls/ClickableHandler.hpp"

#include <utility>

#include "controls/ArrayClickableColumns.hpp"
#include "controls/Clickable.hpp"
#include "controls/Controller.hpp"
#include "controls/Listener.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Member.hpp"
#include "runtime/Reflect.hpp"

namespace controls {

using platform::display::DisplayObjectContainer;

rt::Ref<rt::Function> ClickableHandler::globalOnSelect;
rt::Ref<rt::Function> ClickableHandler::globalOnCancel;
rt::Ref<rt::Function> ClickableHandler::globalOnMove;
// Scratch space shared by all handlers, made on first use. hitTest and up fill it with stage
// coordinates just before reading it, so it carries nothing from one call to the next.
rt::Ref<platform::geom::Point> ClickableHandler::point;

namespace {
const rt::Atom kUp("up"), kDown("down"), kLeft("left"), kRight("right"), kKey("key");

void clickableHandlerCallIfSet(const rt::Ref<rt::Function>& f) {
  if (f) rt::Ref<rt::Function>(f)->call(rt::Args());  // a copy: the hook may replace the static
}

int32_t lengthOf(const rt::Ref<ClickableList>& col) { return col ? col->length() : 0; }

// Null for a row out of range, including the -1 that callers compute as "last row" of an empty
// column.
rt::Ref<rt::Object> cell(const rt::Ref<ClickableList>& col, int32_t y) {
  return col && y >= 0 && y < col->length() ? col->get(y) : nullptr;
}
}  // namespace

ClickableHandler::ClickableHandler(const rt::Ref<rt::Object>& listener, const rt::Ref<ClickableColumns>& columns)
    : clickables(columns ? columns : rt::Ref<ClickableColumns>(rt::make<ArrayClickableColumns>())),
      listener_(listener) {
  clickables->setAddListener(rt::self(this, &ClickableHandler::addListener));
}

rt::String ClickableHandler::actionOf(const rt::Ref<rt::Event>& event) {
  if (!event) return rt::String();
  // A controller event carries the action in `key`; an event without one
  // (a plain event sent by code) names it by its type.
  if (!rt::Reflect::hasField(rt::Dynamic(event), kKey)) return event->type.str();
  // A `key` that is present but null gives a null string rather than the event's type, and
  // checkSelect ignores such an event.
  rt::Dynamic k = rt::Reflect::field(rt::Dynamic(event), kKey);
  return k.isNull() ? rt::String() : k.toString();
}

rt::Ref<rt::EventDispatcher> ClickableHandler::controller() { return Controller::instance; }

void ClickableHandler::init() {
  // Dropping the old subscriptions first keeps a second init from registering each handler twice.
  std::exchange(listening_, {});
  const int32_t priority = orvexfl::WindowCount::window_ct;
  if (rt::Ref<rt::EventDispatcher> c = controller()) {
    listening_.emplace_back(c, TAP, rt::self(this, &ClickableHandler::tap), false, priority);
    listening_.emplace_back(c, PRESS, rt::self(this, &ClickableHandler::press), false, priority);
    listening_.emplace_back(c, RELEASE, rt::self(this, &ClickableHandler::modal), false, priority);
  }
  if (rt::Ref<platform::display::Stage> s = platform::Lib::stage())
    listening_.emplace_back(s, rt::Event::KEY_DOWN, rt::self(this, &ClickableHandler::key), false, priority);
  // With nothing selected, moveSelection goes to firstSelection before it looks at the deltas, so
  // this starts in column 0, not column 1. With no columns it does nothing, and the next move
  // tries again.
  if (!selected) moveSelection(1, 0);
  isInit = true;
}

void ClickableHandler::destroy() {
  isInit = false;
  std::exchange(listening_, {});  // moved out first: a removal may run code that registers again
}

// Starts at the row offset of column 0, cut to its last row: offset 3 in a column of 2 rows gives
// row 1. An empty column gives row -1 and a null cell, which clears the selection.
void ClickableHandler::firstSelection() {
  rt::Ref<ClickableList> col = clickables->get(0);
  int32_t y = clickables->getYOffset(0);
  if (y >= lengthOf(col)) y = lengthOf(col) - 1;
  setSelected(cell(col, y), 0, y);
}

void ClickableHandler::moveSelection(int32_t dx, int32_t dy, bool clamp) {
  // Keeps the handler alive to the end of the call, since hover changes and the move hook may run
  // code that lets go of it.
  rt::Ref<ClickableHandler> hold(this);
  const int32_t n = clickables->getCount();
  if (n == 0) return;
  const bool noWrap = clamp || !allowLoop;
  // A selection that the column set no longer accepts is replaced by the first cell, and the
  // requested step is not applied.
  if (!selected || !clickables->canSelect(sel_x, selected)) return firstSelection();
  int32_t x = sel_x + dx;
  int32_t y = sel_y + dy;
  if (noWrap) {
    // Paging right by 10 from column 1 of 4 gives 11, cut to 3. Without clamping, a step off
    // either side drops the whole move.
    x = std::max(0, std::min(n - 1, x));
  } else if (x < 0 || x >= n) {
    return;
  }
  // Keeps the height on screen: from row 3 in a column with offset 2 to a column with offset 0,
  // the row becomes 3 + 0 - 2 = 1.
  if (x != sel_x) y += clickables->getYOffset(x) - clickables->getYOffset(sel_x);
  rt::Ref<ClickableList> col = clickables->get(x);
  // Up from row 0 of 5 gives -1, then 5 here, and the past-the-end step below turns that into row
  // 4. A sideways move whose offset shift makes the row negative is dropped unless rows are
  // clamped.
  if (y < 0) {
    if (noWrap)
      y = 0;
    else if (dy == -1)
      y = lengthOf(col);
    else
      return;
  }
  if (dx != 0) {
    const int32_t dir = dx > 0 ? 1 : -1;
    // A wide control fills the same row of several neighbouring columns. In a row A A B, a step
    // right from column 0 finds A again in column 1 and goes on to B in column 2.
    while (((dir == 1 && x < n - 1) || (dir == -1 && x > 0)) && y < lengthOf(col) && col->get(y) == selected) {
      x += dir;
      col = clickables->get(x);
    }
    // Going left meets a wide control at its right end, so walk on to its first column: in C C D,
    // a step left from D lands on column 0, not 1.
    if (dir == -1) {
      rt::Ref<rt::Object> target = cell(col, y);
      while (x > 0) {
        rt::Ref<ClickableList> prev = clickables->get(x - 1);
        if (y >= lengthOf(prev) || prev->get(y) != target) break;
        --x;
        col = prev;
      }
    }
  }
  if (y >= lengthOf(col)) {
    // Down past the end of a short column first tries the column to its left. With 4 rows in
    // column 0 and 2 in column 1, down from row 1 of column 1 goes to row 2 of column 0. This
    // comes before wrapping and also holds when wrapping is off.
    if (dy == 1 && x > 0 && y < lengthOf(clickables->get(x - 1))) {
      --x;
      col = clickables->get(x);
    } else if (!noWrap && dy == 1) {
      y = 0;
    } else {
      // Reached by page-down overshoot, by a sideways step into a shorter column and by the upward
      // wrap from above.
      y = lengthOf(col) - 1;
    }
  }
  rt::Ref<rt::Object> c = cell(col, y);
  if (clickables->canSelect(x, c) && setSelected(c, x, y) && isInit) clickableHandlerCallIfSet(globalOnMove);
}

// Returns true when the selected control changed, which includes clearing it. The same control at
// another place only updates the coordinates, with no hover change and no changeSelected. Clearing
// an existing selection leaves `sel_x` and `sel_y` at their old values, so read them only while
// `selected` is set.
bool ClickableHandler::setSelected(const rt::Ref<rt::Object>& clickable, int32_t column, int32_t row) {
  if (clickable != selected) {
    // `selected` is switched before the hover calls, so code they run already sees the new
    // control, though still the old coordinates.
    rt::Ref<rt::Object> old = std::exchange(selected, clickable);
    if (old) Clickable::hoverOf(old, false);
    if (clickable) {
      Clickable::hoverOf(clickable, true);
      sel_x = column;
      sel_y = row;
      changeSelected();
    }
    return true;
  }
  sel_x = column;
  sel_y = row;
  return false;
}

// Columns are searched from the left, so a wide control is selected at its first column. A control
// not in the grid leaves the selection as it was, and canSelect is not asked.
void ClickableHandler::setSelectedItem(const rt::Ref<rt::Object>& clickable) {
  const int32_t n = clickables->getCount();
  for (int32_t x = 0; x < n; ++x) {
    rt::Ref<ClickableList> col = clickables->get(x);
    for (int32_t y = 0; y < lengthOf(col); ++y)
      if (col->get(y) == clickable) {
        setSelected(clickable, x, y);
        return;
      }
  }
}

void ClickableHandler::changeSelected() { clickables->changeSelected(selected, sel_x); }

void ClickableHandler::doClick() {
  rt::Ref<ClickableHandler> hold(this);
  // A local reference, because the click may change `selected` or remove the control.
  rt::Ref<rt::Object> c = selected;
  if (!c || !clickables->canSelect(sel_x, c)) return;
  rt::Ref<rt::Object> l = get_listener();
  // An activation asks the owner; a grid without one accepts it.
  if (l && !Listener::canSelectOf(l, c)) return;
  if (Clickable::clickOf(c)) clickableHandlerCallIfSet(globalOnSelect);
}

void ClickableHandler::checkSelect(const rt::Ref<rt::Event>& event) {
  rt::Ref<ClickableHandler> hold(this);
  const rt::String action = actionOf(event);
  if (action.isNull()) return;
  // The owner is held only weakly by the handler, so this reference keeps it alive through the
  // hook and the callbacks.
  rt::Ref<rt::Object> l = get_listener();
  if (action == CANCEL.str()) {
    if (!l) return;
    clickableHandlerCallIfSet(globalOnCancel);
    Listener::cancelOf(l);
  } else if (action == SELECT.str()) {
    if (selected)
      doClick();
    else if (l && Listener::canSelectOf(l, nullptr))
      Listener::emptySelectOf(l);
  }
}

void ClickableHandler::tap(const rt::Ref<rt::Event>& event) {
  // Stopped before the `pressed` test, so a swallowed tap does not reach later listeners either.
  event->stopImmediatePropagation();
  if (pressed) return;
  const rt::String action = actionOf(event);
  if (action == kDown.str())
    moveSelection(0, 1);
  else if (action == kLeft.str())
    moveSelection(-1, 0);
  else if (action == kRight.str())
    moveSelection(1, 0);
  else if (action == kUp.str())
    moveSelection(0, -1);
  else if (autoAdvance)
    checkSelect(event);
}

void ClickableHandler::press(const rt::Ref<rt::Event>& event) {
  event->stopImmediatePropagation();
  // With autoAdvance, tap handles the action instead, so one push does not act twice.
  if (!pressed && !autoAdvance) checkSelect(event);
}

void ClickableHandler::modal(const rt::Ref<rt::Event>& event) { event->stopImmediatePropagation(); }

// Other keys return before the event is stopped and stay available to other listeners. End and
// Home move by at most ten columns, so a grid of more than eleven can take several presses.
void ClickableHandler::key(const rt::Ref<platform::events::KeyboardEvent>& event) {
  int32_t dx = 0, dy = 0;
  switch (event->keyCode) {
    case 33: dy = -10; break;  // Page Up
    case 34: dy = 10; break;   // Page Down
    case 35: dx = 10; break;   // End
    case 36: dx = -10; break;  // Home
    default: return;
  }
  moveSelection(dx, dy, true);
  event->stopImmediatePropagation();
  event->preventDefault();
}

// Binary search that needs the column sorted by top edge, ascending. Returns the first index whose
// top is not above `y`, or the length if there is none; with equal tops it may return any of them.
// For tops 0, 20, 40 and y = 25, mid 1 moves `lo` to 2, then 40 ends the search at 2.
int32_t ClickableHandler::lower_bound(const rt::Ref<ClickableList>& column, double y) {
  int32_t lo = 0;
  int32_t count = lengthOf(column);
  while (count > 0) {
    const int32_t half = count / 2;
    const int32_t mid = lo + half;
    const double top = Clickable::posOf(column->get(mid))->y;
    if (y > top) {
      lo = mid + 1;
      count = count - half - 1;
    } else if (y == top) {
      return mid;
    } else {
      count = half;
    }
  }
  return lo;
}

// The first column from the left that contains the point wins. `out` is written only on a hit.
bool ClickableHandler::hitTest(const rt::Ref<orvexfl::events::TEvent>& event, Hit& out) {
  if (!point) point = rt::make<platform::geom::Point>();
  const int32_t n = clickables->getCount();
  for (int32_t x = 0; x < n; ++x) {
    rt::Ref<DisplayObjectContainer> parent = clickables->getParent(x);
    if (!parent || !parent->get_visible()) continue;
    point->x = event->stageX;
    point->y = event->stageY;
    rt::Ref<platform::geom::Point> p = parent->globalToLocal(point);
    if (!clickables->inBounds(x, p)) continue;
    rt::Ref<ClickableList> col = clickables->get(x);
    // The last control whose top is at or above the point: a point exactly on a
    // top edge hits that control, whatever lower_bound's equal case answered.
    int32_t i = lower_bound(col, p->y);
    while (i < lengthOf(col) && Clickable::posOf(col->get(i))->y <= p->y) ++i;
    // No control starts at or above the point, or the column is empty. Otherwise the candidate is
    // i - 1: for tops 0, 20, 40 and y = 20, the loop ends at 2, giving control 1.
    if (i < 1) continue;
    rt::Ref<rt::Object> c = col->get(i - 1);
    if (Clickable::posOf(c)->contains(p->x, p->y)) {
      out = {c, x, i - 1};
      return true;
    }
  }
  return false;
}

rt::Dynamic ClickableHandler::getClickable(const rt::Ref<orvexfl::events::TEvent>& event) {
  Hit h;
  if (!hitTest(event, h)) return rt::Dynamic();
  return rt::Dynamic(rt::anon({{"x", rt::Dynamic(h.x)}, {"y", rt::Dynamic(h.y)}, {"clickable", rt::Dynamic(h.clickable)}}));
}

// Selects without asking canSelect; permission is checked in doClick on release. `pressed` is what
// up compares with and what makes tap ignore repeats.
void ClickableHandler::down(const rt::Ref<orvexfl::events::TEvent>& event) {
  rt::Ref<ClickableHandler> hold(this);
  Hit h;
  if (hitTest(event, h)) {
    setSelected(h.clickable, h.x, h.y);
    pressed = h.clickable;
    return;
  }
  setSelected(nullptr, 0, 0);
  rt::Ref<rt::Object> l = get_listener();
  if (l && Listener::canSelectOf(l, nullptr)) Listener::emptySelectOf(l);
}

void ClickableHandler::move(const rt::Ref<orvexfl::events::TEvent>& event) { reset(event); }

// Dragging off a pressed control clears `selected` but not `pressed`, so a release there does not
// click, while dragging back selects it again and a release does. The move hook is not played on
// this path.
void ClickableHandler::reset(const rt::Ref<orvexfl::events::TEvent>& event) {
  Hit h;
  if (hitTest(event, h))
    setSelected(h.clickable, h.x, h.y);
  else
    setSelected(nullptr, 0, 0);
}

void ClickableHandler::up(const rt::Ref<orvexfl::events::TEvent>& event) {
  rt::Ref<ClickableHandler> hold(this);
  // Cleared before any early return or click, so taps work again however the release ends.
  rt::Ref<rt::Object> p = std::exchange(pressed, nullptr);
  if (!p || p != selected) return;
  if (!point) point = rt::make<platform::geom::Point>();
  point->x = event->stageX;
  point->y = event->stageY;
  rt::Ref<DisplayObjectContainer> parent = clickables->getParent(sel_x);
  if (!parent) return;
  rt::Ref<platform::geom::Point> local = parent->globalToLocal(point);
  // Tested at the release point itself, since no move event need have come since the pointer left
  // the control.
  if (Clickable::posOf(p)->contains(local->x, local->y)) doClick();
}

// Finds the selected control again after the column set has changed: a row inserted above row 1
// moves the selection to row 2, without a new hover or notification. If the control is gone, the
// selection is cleared.
void ClickableHandler::addListener() {
  if (!selected) return;
  const int32_t n = clickables->getCount();
  for (int32_t x = 0; x < n; ++x) {
    rt::Ref<ClickableList> col = clickables->get(x);
    for (int32_t y = 0; y < lengthOf(col); ++y)
      if (col->get(y) == selected) {
        setSelected(selected, x, y);
        return;
      }
  }
  setSelected(nullptr, 0, 0);
}

}  // namespace controls

// The strings are the names reflection looks up, so renaming a C++ member must leave its string
// alone for callers that go by name.
RT_REGISTER(controls::ClickableHandler, "com.tamsinvoll.controls.ClickableHandler", rt::Object)
void controls::ClickableHandler::__reflect(rt::ClassBuilder<ClickableHandler>& b) {
  using H = ClickableHandler;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<ClickableColumns>>(rt::opt(rt::Dynamic()))
      .field("clickables", &H::clickables)
      .field("isInit", &H::isInit)
      .field("allowLoop", &H::allowLoop)
      .property("listener", &H::get_listener, &H::set_listener)
      .field("autoAdvance", &H::autoAdvance)
      .field("pressed", &H::pressed)
      .field("selected", &H::selected)
      .field("sel_x", &H::sel_x)
      .field("sel_y", &H::sel_y)
      .staticField("globalOnSelect", &H::globalOnSelect)
      .staticField("globalOnCancel", &H::globalOnCancel)
      .staticField("globalOnMove", &H::globalOnMove)
      .staticField("point", &H::point)
      .method("init", &H::init)
      .method("destroy", &H::destroy)
      .method("moveSelection", &H::moveSelection, rt::opt(false))
      .method("setSelected", &H::setSelected)
      .method("setSelectedItem", &H::setSelectedItem)
      .method("changeSelected", &H::changeSelected)
      .method("doClick", &H::doClick)
      .method("checkSelect", &H::checkSelect)
      .method("tap", &H::tap)
      .method("press", &H::press)
      .method("modal", &H::modal)
      .method("key", &H::key)
      .method("down", &H::down)
      .method("move", &H::move)
      .method("up", &H::up)
      .method("reset", &H::reset)
      .method("getClickable", &H::getClickable)
      .method("addListener", &H::addListener)
      .staticMethod("lower_bound", &H::lower_bound);
}
