#pragma once
// The content of a scroll list: a clipped sprite that lays display items out
// in a given number of columns, row after row, keeps the bottom edge of every
// finished row in `rows` (ascending) so that the list can find rows by
// position, and registers its clickable items with its own scroll-aware
// column set (`clickables`), so that a change of selection scrolls the list.
//
// The content height is curHeight + rowHeight. Row r spans from its top (0
// for row 0, else rows[r - 1]) to its bottom (rows[r], or the content height
// for the row being filled).
//
// addItem(renderer, data, cols, count = 1, width = -1) takes the next cell:
// a finished row (curCol reaching cols) appends its bottom to `rows`; a null
// renderer leaves the cell empty (how spanned cells are taken); otherwise the
// item is made at (curCol * width, curHeight) (width < 0: the renderer's),
// added last, registered when it is a Clickable, and count - 1 more cells are
// taken. A C++ renderer's cell that starts outside the viewport (the clip,
// at the grid's current y) is made with createHidden, so its content may
// wait until the scroll list shows it. clear() empties the grid; shiftRows() drops the first row of a
// one-column grid (child 0 goes, the rest move up) without telling the
// column set.

#include <cstdint>

#include "controls/scroll/ScrollClickableColumns.hpp"
#include "orvexfl/ScissorSprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace controls {

class ScrollList;

class ListGrid : public orvexfl::ScissorSprite {
 public:
  RT_CLASS(ListGrid)

  // `mask` and `owner` are the scroll list (held weakly by the clip and the
  // column set); `container` the frame-buffer sprite the list draws into, or null.
  ListGrid(double width, double height, const rt::Ref<platform::display::DisplayObject>& mask,
           const rt::Dynamic& container, const rt::Ref<ScrollList>& owner);
  explicit ListGrid(rt::EmptyTag) {}

  rt::Ref<scroll::ScrollClickableColumns> clickables;
  rt::Ref<rt::Array<double>> rows = rt::make<rt::Array<double>>();
  double curHeight = 0;
  double rowHeight = 0;
  int32_t curCol = -1;

  // `renderer` is a ListItemRenderer object or null.
  rt::Ref<platform::display::DisplayObject> addItem(const rt::Ref<rt::Object>& renderer, const rt::Dynamic& data,
                                                    int32_t cols, int32_t count = 1, double width = -1);
  // As addItem, but the cell takes `item`, an item the renderer made before
  // (taken out of a grid by clear()): the renderer updates it with `data` and
  // it moves to the cell, so a list rebuilt over mostly the same data keeps
  // its items instead of making them anew. A null `item` makes a new one.
  rt::Ref<platform::display::DisplayObject> readdItem(const rt::Ref<rt::Object>& renderer,
                                                      const rt::Ref<platform::display::DisplayObject>& item,
                                                      const rt::Dynamic& data, int32_t cols, int32_t count = 1,
                                                      double width = -1);
  void clear();
  void shiftRows();

  double contentHeight() const { return curHeight + rowHeight; }
  // The index of the row containing y: the number of finished-row bottoms
  // below y + 0.01 (0 for any y above the first bottom).
  int32_t rowAt(double y) const;

 private:
  // Whether the cell being filled shows through the clip at the grid's y.
  bool cellInView() const;
  rt::Ref<platform::display::DisplayObject> place(const rt::Ref<rt::Object>& renderer,
                                                  const rt::Ref<platform::display::DisplayObject>& kept,
                                                  const rt::Dynamic& data, int32_t cols, int32_t count, double width);
};

}  // namespace controls
