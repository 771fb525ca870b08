#pragma once
// The background of a window made of two framed panels side by side: the
// left panel (leftWidth x height) at (0, 0) and the right one (rightWidth x
// height) overlapping it by one pixel, at (leftWidth - 1, 0), so that the
// two frames share their seam. Both panels come from the given drawable
// factory (a DrawableFactory, or any object with a "create(width, height)"
// method); a null factory throws "Null Object Reference". The compound is as
// wide as the right edge of its wider-reaching panel and as high as height.
//
// Used by the windows that show a list or grid on the left and a details
// pane on the right (the quest log, the equipment window).

#include "runtime/Object.hpp"

namespace mining::ui {

class TwoPanelFrame {
 public:
  static rt::Ref<rt::Object> make(const rt::Ref<rt::Object>& factory, double leftWidth, double rightWidth,
                                  double height);
};

}  // namespace mining::ui
