#pragma once
// The column set of a scroll list's grid: every row stays selectable, also
// when scrolled out of view (canSelect is always true); a change of
// selection scrolls the list until the selected control is in view
// (changeSelected -> list.ensureVisible(control.getPos())); the first
// visible row of a column (getYOffset) is the first row whose bottom lies at
// least 0.01 below the viewport's top; a point in grid coordinates is in
// bounds when it lies in the viewport (both vertical edges excluded) and
// left of the list's columns plus the scroll bar less 3 pixels. The columns
// themselves are kept as by the plain column set.

#include <cstdint>

#include "controls/ArrayClickableColumns.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace controls {
class ScrollList;
}

namespace controls::scroll {

class ScrollClickableColumns : public ArrayClickableColumns {
 public:
  RT_CLASS(ScrollClickableColumns)

  explicit ScrollClickableColumns(const rt::Ref<ScrollList>& list);
  explicit ScrollClickableColumns(rt::EmptyTag) : ArrayClickableColumns(rt::EmptyTag{}) {}

  // The list owns the grid that owns this set: held weakly.
  rt::WeakRef<ScrollList> list;
  rt::Ref<ScrollList> get_list() const;
  rt::Ref<ScrollList> set_list(const rt::Ref<ScrollList>& v);

  void changeSelected(const rt::Ref<rt::Object>& clickable, int32_t column) override;
  bool inBounds(int32_t column, const rt::Ref<platform::geom::Point>& point) override;
  int32_t getYOffset(int32_t column) override;
  bool canSelect(int32_t column, const rt::Ref<rt::Object>& clickable) override;
};

}  // namespace controls::scroll
