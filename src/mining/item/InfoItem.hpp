#pragma once
// The row contract of lists and detail panes that also show an entry's
// information lines (tooltips, recipe details): the three `Iconable`
// operations and `addInfo`. Implementers name this class record in
// `.implements(...)`; it implements `Iconable` in turn, so `Std.is` answers
// for both.

#include "mining/item/Iconable.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace mining::item {

class InfoItem : public Iconable {
 public:
  // Draws the entry's information lines into the target at (x, y) within
  // the width; returns the y below them.
  virtual double addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                         double y) = 0;

  static rt::ClassInfo& __staticClass();
  static void __reflect(rt::ClassBuilder<InfoItem>& b);
};

}  // namespace mining::item
