#pragma once
// The plain column set: builds its columns from the controls' positions as
// they are added.
//
// Invariants: every column holds at least one control (a column comes into
// being with its first control; only clear removes columns); a column's x is
// the getPos().x of its first control, columns are in increasing x and a
// control joins a column only when its x equals that column's exactly;
// within a column the controls are in increasing y (inserted at
// ClickableHandler::lower_bound); a control covering several columns is the
// same object in each; parents[i] is the parent given when column i was made.
//
// addClickable(c, parent, span): walking from the left, the first column
// whose x is greater than c's gets a new column inserted before it, one with
// equal x takes c at its lower_bound row; with neither c starts a new last
// column. fireAdd then fills the span - 1 further columns (inserting into
// existing ones by y, making new ones with the same parent past the end)
// and calls the add listener.
//
// changeSelected does nothing, inBounds is always true, getYOffset always 0,
// canSelect asks the control's own canSelect; for no control (a move into an
// empty column) it answers false, so such a move is refused.

#include <vector>

#include "controls/ClickableColumns.hpp"

namespace controls {

class ArrayClickableColumns : public ClickableColumns {
 public:
  RT_CLASS(ArrayClickableColumns)

  ArrayClickableColumns();
  explicit ArrayClickableColumns(rt::EmptyTag) {}

  rt::Ref<rt::Array<rt::Ref<ClickableList>>> clickables;
  rt::Ref<rt::Array<rt::Ref<platform::display::DisplayObjectContainer>>> parents;
  rt::Ref<rt::Function> listener;

  int32_t getCount() override;
  rt::Ref<platform::display::DisplayObjectContainer> getParent(int32_t column) override;
  rt::Ref<ClickableList> get(int32_t column) override;
  void clear() override;
  void addClickable(const rt::Ref<rt::Object>& clickable,
                    const rt::Ref<platform::display::DisplayObjectContainer>& parent, int32_t span = 1) override;
  void setAddListener(const rt::Ref<rt::Function>& listener) override;
  void fireAdd(const rt::Ref<rt::Object>& clickable, const rt::Ref<platform::display::DisplayObjectContainer>& parent,
               int32_t column, int32_t span);

  void changeSelected(const rt::Ref<rt::Object>& clickable, int32_t column) override;
  bool inBounds(int32_t column, const rt::Ref<platform::geom::Point>& point) override;
  int32_t getYOffset(int32_t column) override;
  bool canSelect(int32_t column, const rt::Ref<rt::Object>& clickable) override;
};

}  // namespace controls
