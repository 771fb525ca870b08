#pragma once
// A grid of clickable controls, as a selection grid navigates it: columns
// numbered 0 .. getCount() - 1 from the left, each an array of controls
// (rt::Ref<rt::Object> offering Clickable) ordered top to bottom by the y of
// their bounds. A control wider than one column is the same object in each
// column it covers.
//
// Operations, in this order:
//   getCount()                  number of columns
//   getParent(column)           display container whose space the column's
//                               bounds are given in; null past the columns
//   get(column)                 the column's controls; null past the columns
//   clear()                     removes every column
//   addClickable(c, parent, span)  registers a control measured in `parent`,
//                               covering `span` consecutive columns
//   changeSelected(c, column)   the selection has just moved to c in column
//   inBounds(column, point)     whether a point in the column parent's space
//                               lies in the visible part of the column
//   getYOffset(column)          the row at the top of the visible part
//   setAddListener(f)           f (no arguments) runs after every addition
//   canSelect(column, c)        whether c (possibly null) may take the
//                               selection now
//
// Abstract; all operations are reachable by name
// ("com.tamsinvoll.controls.ClickableColumns").

#include <cstdint>

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"

namespace controls {

// One column of controls.
using ClickableList = rt::Array<rt::Ref<rt::Object>>;

class ClickableColumns : public rt::Object {
 public:
  virtual int32_t getCount() = 0;
  virtual rt::Ref<platform::display::DisplayObjectContainer> getParent(int32_t column) = 0;
  virtual rt::Ref<ClickableList> get(int32_t column) = 0;
  virtual void clear() = 0;
  virtual void addClickable(const rt::Ref<rt::Object>& clickable,
                            const rt::Ref<platform::display::DisplayObjectContainer>& parent, int32_t span) = 0;
  virtual void changeSelected(const rt::Ref<rt::Object>& clickable, int32_t column) = 0;
  virtual bool inBounds(int32_t column, const rt::Ref<platform::geom::Point>& point) = 0;
  virtual int32_t getYOffset(int32_t column) = 0;
  virtual void setAddListener(const rt::Ref<rt::Function>& listener) = 0;
  virtual bool canSelect(int32_t column, const rt::Ref<rt::Object>& clickable) = 0;

  RT_CLASS(ClickableColumns)
};

}  // namespace controls
