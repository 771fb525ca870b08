/*
 * Puts one scroll list in a window whose background must be sized from that list before the window
 * base exists. The constructor's argument list therefore runs prepare, which makes the list,
 * leaves it in pendingList and returns the background; the constructor body then takes the list
 * over and builds the clickables again. Later size queries go through the same static size
 * functions. switchList and rebuildRows share one order: note the selection's centre, change the
 * content, then reset the clickables at that point.
 */
#include "controls/scroll/ScrollWindow.hpp"

#include <algorithm>

#include <utility>

#include "controls/ClickableHandler.hpp"
#include "controls/CloseButton.hpp"
#include "controls/CompoundClickableColumns.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/scroll/Scrollbar.hpp"
#include "orvexfl/DrawableFactory.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace controls::scroll {

namespace {
// The list made for the window under construction, between prepare and the constructor's body.
rt::Ref<ScrollList> pendingList;

// A native DrawableFactory is called directly; any other object must offer a "create" field, which
// is called by name with the same two sizes. A null factory throws.
rt::Ref<rt::Object> scrollWindowDrawableOf(const rt::Ref<rt::Object>& factory, double w, double h) {
  if (!factory) rt::throwString("Null Object Reference");
  if (auto* f = dynamic_cast<orvexfl::DrawableFactory*>(factory.get())) return f->create(w, h);
  return rt::Reflect::callField(rt::Dynamic(factory), "create", {rt::Dynamic(w), rt::Dynamic(h)}).as<rt::Object>();
}
}  // namespace

// With the list at x 4, two columns of pitch 100 and a bar 20 wide, this gives 4 + 200 + 20 - 3 +
// 4 = 225.
double ScrollWindow::widthOf(const ScrollList& l) {
  return l.get_x() + l.cols * ListItemRenderer::widthOf(l.renderer) + Scrollbar::uiWidth() - 3 + 4;
}

double ScrollWindow::heightOf(const ScrollList& l) { return l.get_y() + l.viewportHeight + 4; }

rt::Ref<rt::Object> ScrollWindow::prepare(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& factory,
                                          const rt::Ref<rt::Object>& renderer, int32_t rows, int32_t cols) {
  rt::Ref<ScrollList> l = rt::create<ScrollList>(rt::Dynamic(container), renderer, rows, cols);
  // The position has to be set before the sizes are taken, since widthOf and heightOf start from
  // the list's x and y.
  l->set_x(4);
  l->set_y(4);
  // The base is not built yet, so the list member cannot be assigned here.
  pendingList = l;
  return scrollWindowDrawableOf(factory, widthOf(*l), heightOf(*l));
}

ScrollWindow::ScrollWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& factory,
                           const rt::Ref<rt::Object>& renderer, int32_t rows, int32_t cols, double xalign,
                           double yalign, bool isModal, bool darken, bool animate, bool closeable)
    : ClickableWindow(container, prepare(container, factory, renderer, rows, cols), isModal, darken, animate, xalign,
                      yalign) {
  // The exchange also empties pendingList, so the static does not keep the list alive after the
  // window is gone.
  list = std::exchange(pendingList, nullptr);
  resetClickables();  // now with this class's column set
  addChild(list);
  if (closeable) {
    auto button = rt::make<CloseButton>(rt::Dynamic(rt::Ref<ScrollWindow>(this)), getWidth(), 0);
    addChild(button);
    clickables->clickables->addClickable(button, rt::Ref<platform::display::DisplayObjectContainer>(this), 1);
  }
}

rt::Ref<ClickableColumns> ScrollWindow::createClickables() {
  // Without a list there are no grid columns to join, so the base's own set serves.
  if (!list) return ClickableWindow::createClickables();
  auto members = rt::make<rt::Array<rt::Ref<ClickableColumns>>>();
  members->push(list->list->clickables);
  auto splits = rt::make<rt::Array<double>>();
  splits->push(list->get_x());
  return rt::make<CompoundClickableColumns>(members, splits);
}

rt::Ref<rt::Object> ScrollWindow::makeDrawable(const rt::Ref<rt::Object>& factory) {
  return scrollWindowDrawableOf(factory, getWidth(), getHeight());
}

rt::Ref<platform::display::DisplayObject> ScrollWindow::addItem(const rt::Dynamic& item) {
  return list->addMixedItem(item, list->renderer);
}

// Reads the list member, so it is usable only after the constructor body has set it; prepare calls
// widthOf on its local list instead.
double ScrollWindow::getWidth() { return widthOf(*list); }
double ScrollWindow::getHeight() { return heightOf(*list); }

void ScrollWindow::switchList(const rt::Ref<ListGrid>& grid) {
  if (!grid || grid == list->list) return;
  // Must come before the list changes, while the old selection can still be located.
  rt::Ref<platform::geom::Point> centre = ScrollList::preSwitch(clickables);
  list->switchList(grid);
  if (auto compound = rt::as<CompoundClickableColumns>(clickables->clickables)) {
    // The grid's columns are the compound's member at index 1, after the gap column for x 4 or
    // less.
    compound->columns->set(1, grid->clickables);
    compound->setAddListener(compound->listener);
  }
  if (centre) clickables->reset(rt::make<orvexfl::events::TEvent>(rt::Atom(""), 0, centre->x, centre->y, 0));
}

void ScrollWindow::rebuildRows(const std::function<void()>& addRows) {
  rt::Ref<platform::geom::Point> centre = clickables ? ScrollList::preSwitch(clickables) : nullptr;
  // Read before the clear, which takes away the content this offset refers to.
  double y = list->scrollPosition();
  list->list->clear();
  addRows();
  // The inner min may go negative when the content is shorter than the viewport, so the max with 0
  // comes last. An offset of 120 with content 260 and viewport 200 becomes 60; with content 150 it
  // becomes 0.
  y = std::max(0.0, std::min(y, list->contentHeight() - list->viewportHeight));
  // When the offset is already right, only the bar has to follow the new content height.
  if (y == list->scrollPosition()) {
    if (list->scrollbar) list->scrollbar->update();
  } else {
    list->updateScroll(y);
  }
  if (centre && clickables) clickables->reset(rt::make<orvexfl::events::TEvent>(rt::Atom(""), 0, centre->x, centre->y, 0));
}

}  // namespace controls::scroll

RT_REGISTER(controls::scroll::ScrollWindow, "com.tamsinvoll.controls.scroll.ScrollWindow", controls::ClickableWindow)
void controls::scroll::ScrollWindow::__reflect(rt::ClassBuilder<ScrollWindow>& b) {
  using W = ScrollWindow;
  // These six defaults repeat the ones in the constructor's declaration, in the same order, for
  // calls made through reflection; change both together.
  b.ctor<rt::Ref<rt::Object>, rt::Ref<rt::Object>, rt::Ref<rt::Object>, int32_t, int32_t, double, double, bool, bool,
         bool, bool>(rt::opt(0.5), rt::opt(0.5), rt::opt(true), rt::opt(true), rt::opt(true), rt::opt(true))
      .field("list", &W::list)
      .method("createClickables", &W::createClickables)
      .method("makeDrawable", &W::makeDrawable)
      .method("addItem", &W::addItem)
      .method("getWidth", &W::getWidth)
      .method("getHeight", &W::getHeight)
      .method("switchList", &W::switchList);
}
