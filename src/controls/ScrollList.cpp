/*
 * Shows a grid of items through a viewport and keeps each row's visible flag in step with the
 * scroll position. Adding an item decides visibility for that item alone, scrolling rechecks the
 * rows near the strips that changed, and a new height or another grid rechecks every row. Wheel
 * events arrive from the stage, are tested against the list's area and end in updateScroll, as
 * ensureVisible does. The scroll bar may be null, so it is tested before each use.
 */
#include "controls/ScrollList.hpp"

#include <algorithm>
#include <cmath>

#include "controls/Clickable.hpp"
#include "controls/ClickableHandler.hpp"
#include "controls/DeferredItem.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/scroll/ScrollClickableColumns.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "orvexfl/WindowCount.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace controls {

// Scratch point shared by all lists; handleWheel makes it on first use and overwrites it on each
// call.
rt::Ref<platform::geom::Point> ScrollList::point;

namespace {

// Shows or hides an item; an item shown for the first time draws its
// deferred content.
void setShown(platform::display::DisplayObject& item, bool visible) {
  // Content is revealed before the flag is set, so an item never becomes visible while still
  // undrawn.
  if (visible)
    if (auto* d = dynamic_cast<DeferredItem*>(&item)) d->reveal();
  item.set_visible(visible);
}

}  // namespace

// The order matters: the viewport height is needed to build the grid, and the bar is made last
// because makeScrollbar is handed this list. Five rows of height 40 give a viewport of 200.
void ScrollList::construct(const rt::Dynamic& container, const rt::Ref<rt::Object>& r, int32_t rows, int32_t c) {
  cols = c;
  renderer = r;
  viewportHeight = rows * ListItemRenderer::heightOf(r, rt::Dynamic());
  rt::Ref<ScrollList> self(this);
  list = rt::make<ListGrid>(cols * ListItemRenderer::widthOf(r), viewportHeight, self, container, self);
  addChild(list);
  scrollbar = makeScrollbar();
  if (scrollbar) addChild(scrollbar);
}

rt::Ref<scroll::Scrollbar> ScrollList::makeScrollbar() { return rt::make<scroll::Scrollbar>(rt::Ref<ScrollList>(this)); }

// Drops any earlier wheel subscription first, then reads the window count afresh, so a list that
// joins the stage again gets the priority that fits its new place.
void ScrollList::init(const rt::Ref<rt::Event>&) {
  destroy(nullptr);
  window_ct = orvexfl::WindowCount::window_ct + 1;
  if (rt::Ref<platform::display::Stage> s = platform::Lib::stage())
    wheel_ = rt::Subscription(s, rt::Event::MOUSE_WHEEL, rt::self(this, &ScrollList::wheel), false, window_ct);
}

void ScrollList::destroy(const rt::Ref<rt::Event>&) { wheel_.clear(); }

double ScrollList::scrollPosition() const { return list ? -list->get_y() : 0; }
double ScrollList::contentHeight() const { return list ? list->contentHeight() : 0; }
double ScrollList::maxScroll() const { return contentHeight() - viewportHeight; }

rt::Ref<platform::display::DisplayObject> ScrollList::addItem(const rt::Dynamic& data) {
  return addMixedItem(data, renderer);
}

// The column width passed on comes from the list's own renderer, not from r, so mixed items keep
// to the same columns.
rt::Ref<platform::display::DisplayObject> ScrollList::addMixedItem(const rt::Dynamic& data,
                                                                  const rt::Ref<rt::Object>& r, int32_t count) {
  return shown(list->addItem(r, data, cols, count, ListItemRenderer::widthOf(renderer)));
}

rt::Ref<platform::display::DisplayObject> ScrollList::readdMixedItem(
    const rt::Ref<platform::display::DisplayObject>& item, const rt::Dynamic& data, const rt::Ref<rt::Object>& r,
    int32_t count) {
  return shown(list->readdItem(r, item, data, cols, count, ListItemRenderer::widthOf(renderer)));
}

// Must run straight after the grid's add, since it takes the item's row from the grid's curHeight
// and rowHeight. With a viewport of 100 and the grid at y = -50, a row starting at 150 lands
// exactly on the lower edge and is hidden.
rt::Ref<platform::display::DisplayObject> ScrollList::shown(const rt::Ref<platform::display::DisplayObject>& item) {
  if (item) {
    const double y = list->get_y();
    const double top = list->curHeight, bottom = list->curHeight + list->rowHeight;
    setShown(*item, viewportHeight > y + top && y + bottom > 0);
  }
  if (scrollbar && bulk_ == 0) scrollbar->update();
  return item;
}

// The grid's rows array holds the bottom of each finished row, so row r lies between entries r - 1
// and r. A missing entry falls back to the content height, which covers the row still being
// filled: with rows 20 and 50 and content 80, row 2 spans 50 to 80.
void ScrollList::updateRowVisible(int32_t r) {
  const rt::Array<double>& rows = *list->rows;
  const double content = contentHeight();
  const double top = r - 1 < 0 ? 0 : (r - 1 < rows.length() ? rows.get(r - 1) : content);
  const double bottom = r < 0 ? 0 : (r < rows.length() ? rows.get(r) : content);
  const double y = list->get_y();
  const bool visible = viewportHeight > y + top && y + bottom > 0;
  const int32_t n = list->get_numChildren();
  // Children are taken row by row, cols to a row; the last row may be short, hence the test
  // against n.
  for (int32_t i = r * cols; i < r * cols + cols && i < n; ++i)
    if (i >= 0) setShown(*list->getChildAt(i), visible);
}

// Does not limit the position: callers clamp it first. With knob false the scroll bar is left as
// it is.
void ScrollList::updateScroll(double position, bool knob) {
  const double p = std::floor(position + 0.5);
  const double old = scrollPosition();
  if (p == old) return;
  list->set_y(-p);
  if (knob && scrollbar) scrollbar->update();
  // Only rows in the strips that left or entered the view can change. With a viewport of 100,
  // going from 0 to 30 checks 0..30 and 100..130; a jump from 0 to 250 checks 0..100 and 250..350
  // and skips the rows between, which were hidden before and stay so.
  const double lo = std::min(old, p), hi = std::max(old, p);
  const double bands[2][2] = {{lo, std::min(hi, lo + viewportHeight)},
                              {std::max(lo + viewportHeight, hi), hi + viewportHeight}};
  for (const auto& band : bands) {
    const int32_t last = list->rowAt(band[1]);
    for (int32_t r = list->rowAt(band[0]); r <= last; ++r) updateRowVisible(r);
  }
}

// Takes bounds in grid coordinates and scrolls no further than needed. With a viewport of 100 at
// position 0, bounds from 120 to 150 give a target of 50, which puts their bottom on the lower
// edge.
void ScrollList::ensureVisible(const rt::Ref<platform::geom::Rectangle>& bounds) {
  if (!bounds) return;
  const double top = list->get_y() + bounds->y;
  double target;
  if (viewportHeight < bounds->height + top)
    target = bounds->y + bounds->height - viewportHeight;
  else if (top < 0)
    target = bounds->y;
  else
    return;
  // The upper limit is applied last, so a negative maxScroll wins over 0: content 60 in a viewport
  // of 100 gives -40.
  target = std::min(std::max(target, 0.0), maxScroll());
  updateScroll(target);
}

void ScrollList::setHeight(double h) {
  if (h == viewportHeight) return;
  viewportHeight = h;
  list->_height = h;
  // Pulls the position back when the taller viewport would run past the content: content 300 at
  // position 200 with a new height of 150 moves to 150.
  const double s = std::min(scrollPosition(), contentHeight() - h);
  if (scrollbar) scrollbar->updateHeight();
  list->set_y(-s);
  if (scrollbar) scrollbar->update();
  for (int32_t r = 0, n = list->rows->length(); r <= n; ++r) updateRowVisible(r);
}

// The new grid goes in as child 0, beneath the bar, and starts at the top. Null or the current
// grid changes nothing.
void ScrollList::switchList(const rt::Ref<ListGrid>& g) {
  if (!g || g == list) return;
  if (list) removeChild(list);
  list = g;
  addChildAt(g, 0);
  g->set_y(0);
  if (scrollbar) scrollbar->update();
  for (int32_t r = 0, n = g->rows->length(); r <= n; ++r) updateRowVisible(r);
}

void ScrollList::wheel(const rt::Ref<platform::events::MouseEvent>& e) {
  // A list that joined at window count 2 holds 3 and gives up the wheel once the count reaches 4.
  // The event is not stopped here, so other listeners still get it.
  if (window_ct < orvexfl::WindowCount::window_ct) return;
  if (handleWheel(e->stageX, e->stageY, e->delta)) {
    e->stopImmediatePropagation();
    e->preventDefault();
  }
}

// Returns true when the pointer is over the list, even if nothing moves; the caller then stops the
// event.
bool ScrollList::handleWheel(double sx, double sy, double delta) {
  if (!point) point = rt::make<platform::geom::Point>();
  point->x = sx;
  point->y = sy;
  rt::Ref<platform::geom::Point> local = globalToLocal(point);
  const double right = cols * ListItemRenderer::widthOf(renderer) + scroll::Scrollbar::uiWidth() - 3;
  if (local->x < 0 || local->y < 0 || local->x >= right || local->y >= viewportHeight) return false;
  if (contentHeight() <= viewportHeight) return true;
  // Only the direction of delta counts, not its size: at position 40 with rows of 30, any positive
  // delta leads to 25.
  const double sign = delta > 0 ? 1 : (delta < 0 ? -1 : 0);
  double target = scrollPosition() - sign * ListItemRenderer::heightOf(renderer, rt::Dynamic()) * 0.5;
  target = std::min(std::max(target, 0.0), maxScroll());
  updateScroll(target);
  return true;
}

rt::Ref<platform::geom::Point> ScrollList::preSwitch(const rt::Ref<ClickableHandler>& handler) {
  if (!handler || !handler->selected) return nullptr;
  rt::Ref<platform::geom::Rectangle> r = Clickable::posOf(handler->selected);
  if (!r) return nullptr;
  auto centre = rt::make<platform::geom::Point>(r->x + r->width * 0.5, r->y + r->height * 0.5);
  rt::Ref<platform::display::DisplayObjectContainer> parent =
      handler->clickables ? handler->clickables->getParent(handler->sel_x) : nullptr;
  // Without a parent container the centre is returned unconverted.
  return parent ? parent->localToGlobal(centre) : centre;
}

}  // namespace controls

RT_REGISTER(controls::ScrollList, "com.tamsinvoll.controls.ScrollList", orvexfl::InitSprite)
void controls::ScrollList::__reflect(rt::ClassBuilder<ScrollList>& b) {
  using S = ScrollList;
  b.construct<rt::Dynamic, rt::Ref<rt::Object>, int32_t, int32_t>()
      .field("list", &S::list)
      .field("scrollbar", &S::scrollbar)
      .field("viewportHeight", &S::viewportHeight)
      .field("cols", &S::cols)
      .field("renderer", &S::renderer)
      .field("window_ct", &S::window_ct)
      .staticField("point", &S::point)
      .staticMethod("preSwitch", &S::preSwitch)
      .method("makeScrollbar", &S::makeScrollbar)
      .method("init", &S::init)
      .method("destroy", &S::destroy)
      .method("addItem", &S::addItem)
      .method("addMixedItem", &S::addMixedItem, rt::opt(1))
      .method("updateScroll", &S::updateScroll, rt::opt(true))
      .method("ensureVisible", &S::ensureVisible)
      .method("setHeight", &S::setHeight)
      .method("switchList", &S::switchList)
      .method("updateRowVisible", &S::updateRowVisible)
      .method("wheel", &S::wheel)
      .method("handleWheel", &S::handleWheel);
}
