#pragma once
// Draws entries (item definitions and the like) in lists and titles.
//
// Interim: `addItemCentered`, which draws the entry's icon (its "getIcon"
// when it has one) and its name centred on x, and `addItem`, which draws an
// `Iconable` entry's icon and name as one row from a point; neither draws the
// element's mark or fits the name. Every call is recorded in `centered` /
// `rows` while a test has set it.

#include "platform/display/DisplayObjectContainer.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class ItemRenderer : public rt::Object {
 public:
  RT_CLASS(ItemRenderer)

  // Icon and name of `entry` centred on cx, from y down; returns the y below.
  static double addItemCentered(const rt::Ref<platform::display::DisplayObjectContainer>& c, const rt::Dynamic& entry,
                                double cx, double y, const rt::Dynamic& extra = rt::Dynamic());

  // A row of `entry` (an `Iconable`, else asked by name) at (x, y): its icon
  // (16 pixels wide) and its name to the right of it; returns the row.
  static rt::Ref<platform::display::Sprite> addItem(const rt::Ref<platform::display::DisplayObjectContainer>& c,
                                                    const rt::Dynamic& entry, double x, double y);

  static rt::Ref<rt::Array<rt::Dynamic>> centered;  // the entries drawn, when set
  static rt::Ref<rt::Array<rt::Dynamic>> rows;      // the entries of addItem, when set

 private:
  ItemRenderer() = default;
};

}  // namespace mining::ui
