#pragma once
// Joins column sets managed elsewhere (a scrolling list's, say) with the
// owner's own controls into one column set. `columns` holds the members at
// the odd indexes 1, 3, 5, ... and gap slots at the even ones, null until a
// control is sorted into them (an ArrayClickableColumns is then made there).
// `leftPos` are the split positions, increasing: a control whose x is at
// most split i goes into gap slot 2i; one right of every split into the
// last gap. The compound's columns are the members' columns one after
// another, left to right (gap 0, member 0, gap 2, member 1, ...).
//
// Construction (children, leftPos): columns = [null, child 0, null, child 1,
// ..., null]; leftPos is kept as given (not copied); no add listener.
// getColumn(column) → {child, column, index} or null past the last member;
// the forwarding operations use it with indexes below getCount().

#include "controls/ClickableColumns.hpp"

namespace controls {

class CompoundClickableColumns : public ClickableColumns {
 public:
  RT_CLASS(CompoundClickableColumns)

  CompoundClickableColumns(const rt::Ref<rt::Array<rt::Ref<ClickableColumns>>>& children,
                           const rt::Ref<rt::Array<double>>& leftPos);
  explicit CompoundClickableColumns(rt::EmptyTag) {}

  rt::Ref<rt::Array<rt::Ref<ClickableColumns>>> columns;
  rt::Ref<rt::Array<double>> leftPos;
  rt::Ref<rt::Function> listener;

  // The member and its own column index for a global column, or none.
  struct Entry {
    ClickableColumns* child = nullptr;
    int32_t column = 0;
    int32_t index = -1;
  };
  Entry locate(int32_t column);
  // The same as an anonymous record {child, column, index}, or null.
  rt::Dynamic getColumn(int32_t column);

  int32_t getCount() override;
  rt::Ref<platform::display::DisplayObjectContainer> getParent(int32_t column) override;
  rt::Ref<ClickableList> get(int32_t column) override;
  void clear() override;
  void addClickable(const rt::Ref<rt::Object>& clickable,
                    const rt::Ref<platform::display::DisplayObjectContainer>& parent, int32_t span = 1) override;
  void changeSelected(const rt::Ref<rt::Object>& clickable, int32_t column) override;
  bool inBounds(int32_t column, const rt::Ref<platform::geom::Point>& point) override;
  int32_t getYOffset(int32_t column) override;
  void setAddListener(const rt::Ref<rt::Function>& listener) override;
  bool canSelect(int32_t column, const rt::Ref<rt::Object>& clickable) override;
};

}  // namespace controls
