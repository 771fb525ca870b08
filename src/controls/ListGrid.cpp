/*
 * Fills cells from left to right with a cursor made of curCol, curHeight and rowHeight, which
 * place() advances for both adding methods; they differ only in whether an earlier item is reused.
 * A row's bottom enters `rows` when the next cell wraps, so until then the row being filled is
 * known by rowHeight alone. clear() resets cursor, children and column set together, while
 * shiftRows() takes the first row's height off the remaining bottoms, curHeight and the children.
 */
#include "controls/ListGrid.hpp"

#include "controls/Clickable.hpp"
#include "controls/ListItemRenderer.hpp"
#include "controls/ScrollList.hpp"
#include "controls/scroll/ScrollClickableColumns.hpp"
#include "platform/geom/Rectangle.hpp"

namespace controls {

namespace {

// Either test is enough: an item that Clickable::of does not answer for still counts when
// Clickable's class record accepts it as an instance.
bool isClickable(const rt::Ref<platform::display::DisplayObject>& item) {
  return Clickable::of(item) || Clickable::__staticClass().isInstance(item.get());
}

}  // namespace

ListGrid::ListGrid(double width, double height, const rt::Ref<platform::display::DisplayObject>& mask,
                   const rt::Dynamic& container, const rt::Ref<ScrollList>& owner)
    : ScissorSprite(width, height, mask, container) {
  clickables = rt::make<scroll::ScrollClickableColumns>(owner);
}

// Binary search for the first bottom not below y + 0.01, so `rows` must stay ascending. With
// bottoms 20, 40, 60, y = 40 searches for 40.01 and gives row 2, since an edge belongs to the row
// beneath it; y = 39.98 gives row 1. Past the last bottom the result is the length of `rows`, the
// row being filled.
int32_t ListGrid::rowAt(double y) const {
  const double r = y + 0.01;
  const rt::Array<double>& a = *rows;
  int32_t lo = 0, n = a.length();
  while (n > 0) {
    const int32_t half = n >> 1;
    if (r > a.get(lo + half)) {
      lo += half + 1;
      n -= half + 1;
    } else {
      n = half;
    }
  }
  return lo;
}

rt::Ref<platform::display::DisplayObject> ListGrid::addItem(const rt::Ref<rt::Object>& renderer,
                                                           const rt::Dynamic& data, int32_t cols, int32_t count,
                                                           double width) {
  return place(renderer, nullptr, data, cols, count, width);
}

rt::Ref<platform::display::DisplayObject> ListGrid::readdItem(const rt::Ref<rt::Object>& renderer,
                                                             const rt::Ref<platform::display::DisplayObject>& item,
                                                             const rt::Dynamic& data, int32_t cols, int32_t count,
                                                             double width) {
  return place(renderer, item, data, cols, count, width);
}

rt::Ref<platform::display::DisplayObject> ListGrid::place(const rt::Ref<rt::Object>& renderer,
                                                         const rt::Ref<platform::display::DisplayObject>& kept,
                                                         const rt::Dynamic& data, int32_t cols, int32_t count,
                                                         double width) {
  // curCol starts at -1, so the first cell lands in column 0 without closing a row. With 3
  // columns, curHeight 40 and rowHeight 20, the call that raises curCol to 3 pushes 60 and starts
  // again at column 0.
  curCol += 1;
  if (curCol >= cols) {
    curCol = 0;
    curHeight += rowHeight;
    rows->push(curHeight);
    rowHeight = 0;
  }
  // Leaving only after the cursor has moved is what makes an empty cell take its place; it adds
  // nothing to the row's height.
  if (!renderer) return nullptr;
  // A C++ renderer is called directly (one cast a cell; a list of
  // thousands of rows feels each lookup).
  ListItemRenderer* native = ListItemRenderer::of(renderer);
  if (width < 0) width = native ? native->getWidth() : ListItemRenderer::widthOf(renderer);
  const double h = native ? native->getHeight(data) : ListItemRenderer::heightOf(renderer, data);
  // The row height has to grow before the item is made, because cellInView() reads it for the
  // cell's lower edge.
  if (h > rowHeight) rowHeight = h;
  rt::Ref<platform::display::DisplayObject> item = kept;
  if (item) {
    // A kept item shows the new data at the new cell, as a fresh one would;
    // a clickable's place (fixed when it was made) moves with it.
    ListItemRenderer::updateOf(renderer, item, data);
    // The move is kept as a difference because the clickable's rectangle needs the same shift:
    // from (0, 40) to column 1 of width 50 at height 60 is dx = 50, dy = 20.
    const double dx = curCol * width - item->get_x(), dy = curHeight - item->get_y();
    item->set_x(item->get_x() + dx);
    item->set_y(item->get_y() + dy);
    if (dx != 0 || dy != 0)
      if (isClickable(item))
        if (rt::Ref<platform::geom::Rectangle> r = Clickable::posOf(item)) {
          r->x += dx;
          r->y += dy;
        }
  } else if (native && !cellInView()) {
    // A cell outside the viewport may wait with its drawing until the list
    // shows it (DeferredItem::reveal).
    item = native->createHidden(data, curCol * width, curHeight);
  } else if (native) {
    item = native->create(data, curCol * width, curHeight);
  } else {
    item = ListItemRenderer::createOf(renderer, data, curCol * width, curHeight);
  }
  // A renderer that makes nothing still uses up this one cell and its height, but the spanned
  // cells after it are not taken.
  if (item) {
    addChild(item);
    if (clickables && isClickable(item))
      clickables->addClickable(item, rt::Ref<platform::display::DisplayObjectContainer>(this), count);
    // Spanned cells wrap like others: a count of 2 starting in the last column closes the row and
    // takes column 0 of the next.
    for (int32_t i = 1; i < count; ++i) addItem(nullptr, rt::Dynamic(), cols);
  }
  return item;
}

bool ListGrid::cellInView() const {
  // The scroll list's own test (ScrollList::shown): the clip is the viewport.
  const double y = get_y();
  // With a clip 100 high and the grid at y = -50, a row 20 high at 40 shows (from -10 to 10), one
  // at 160 starts at 110 and does not. Both comparisons are strict, so a row that only touches an
  // edge counts as outside.
  return _height > y + curHeight && y + curHeight + rowHeight > 0;
}

void ListGrid::clear() {
  curHeight = 0;
  rowHeight = 0;
  // Back to -1 rather than 0, or the next item would go to column 1.
  curCol = -1;
  rows->resize(0);
  removeChildren();
  if (clickables) clickables->clear();
}

void ListGrid::shiftRows() {
  if (rows->length() <= 1) {
    clear();
    return;
  }
  // Row 0 starts at 0, so its bottom is also its height. Bottoms 20, 50, 80 become 30, 60 and
  // curHeight goes from 80 to 60, still equal to the last bottom.
  const double h = rows->shift();
  for (int32_t i = 0; i < rows->length(); ++i) rows->set(i, rows->get(i) - h);
  curHeight -= h;
  if (get_numChildren() > 0) removeChildAt(0);
  for (int32_t i = 0; i < get_numChildren(); ++i) {
    rt::Ref<platform::display::DisplayObject> c = getChildAt(i);
    c->set_y(c->get_y() - h);
  }
}

}  // namespace controls

RT_REGISTER(controls::ListGrid, "com.tamsinvoll.controls.ListGrid", orvexfl::ScissorSprite)
void controls::ListGrid::__reflect(rt::ClassBuilder<ListGrid>& b) {
  using G = ListGrid;
  // A method pointer carries no default arguments, so the optional values for addItem repeat the
  // header's count = 1 and width = -1 and must change with them.
  b.ctor<double, double, rt::Ref<platform::display::DisplayObject>, rt::Dynamic, rt::Ref<ScrollList>>()
      .field("clickables", &G::clickables)
      .field("rows", &G::rows)
      .field("curHeight", &G::curHeight)
      .field("rowHeight", &G::rowHeight)
      .field("curCol", &G::curCol)
      .method("addItem", &G::addItem, rt::opt(1), rt::opt(-1.0))
      .method("clear", &G::clear)
      .method("shiftRows", &G::shiftRows);
}
