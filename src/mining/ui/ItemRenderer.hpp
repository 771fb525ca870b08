#pragma once
// Draws entries (item definitions and the like) in lists and titles.
//
// Interim: `addItemCentered` only, which draws the entry's icon (its
// "getIcon" when it has one) and its name centred on x, without the element's
// mark; every call is recorded in `centered` while a test has set it.

#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class ItemRenderer : public rt::Object {
 public:
  RT_CLASS(ItemRenderer)

  // Icon and name of `entry` centred on cx, from y down; returns the y below.
  static double addItemCentered(const rt::Ref<platform::display::DisplayObjectContainer>& c, const rt::Dynamic& entry,
                                double cx, double y, const rt::Dynamic& extra = rt::Dynamic());

  static rt::Ref<rt::Array<rt::Dynamic>> centered;  // the entries drawn, when set

 private:
  ItemRenderer() = default;
};

}  // namespace mining::ui
