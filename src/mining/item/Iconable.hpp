#pragma once
// The row contract of the item lists: what a list or detail pane shows of an
// entry. Implementers name its class record in `.implements(...)`, so that
// `Std.is` answers for them; the lists reach the three operations by name.

#include "runtime/ClassBuilder.hpp"

namespace mining::item {

class Iconable {
 public:
  virtual ~Iconable() = default;

  // The row's observable name text.
  virtual rt::Dynamic getName() = 0;
  // The row's icon (a display object), or null.
  virtual rt::Dynamic createIcon() = 0;
  // The damage element shown with the row, or null.
  virtual rt::Dynamic getElement() = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<Iconable>& b);
};

}  // namespace mining::item
