#pragma once
// Draws items for the game's lower folders (item definitions, crops, farm
// items, recipes) where a window lays them out, without their including the
// widgets that draw them: an item row (its icon and name), the same centred,
// an unfinished recipe's icon (its ingredients stacked), and a block of the
// game's rich text. The user-interface layer installs the calls when its
// `ui/WindowNames.cpp` is loaded (the engine library is linked whole, so
// every program and test has them); before that nothing is drawn, rows take
// no height and the icon is null.

#include <cstdint>

#include "platform/display/DisplayObject.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/String.hpp"

namespace mining::seam {

class ItemPictures {
 public:
  using Container = rt::Ref<platform::display::DisplayObjectContainer>;

  struct Calls {
    double (*addItem)(const Container& target, const rt::Dynamic& item, double x, double y, int32_t colour,
                      int32_t small);
    double (*addItemCentered)(const Container& target, const rt::Dynamic& item, double x, double y, double width);
    rt::Ref<platform::display::DisplayObject> (*incompleteIcon)(const rt::Ref<rt::Object>& recipe);
    double (*addText)(const Container& target, double wrapWidth, const rt::String& markup, int32_t colour,
                      double scale, double x, double y);
  };
  static void install(const Calls& calls) noexcept { calls_ = calls; }

  // The item's row (icon, then name) at (x, y); the y below it (y when
  // nothing is drawn).
  static double addItem(const Container& target, const rt::Dynamic& item, double x = 0, double y = 0,
                        int32_t colour = 0, int32_t small = 0);
  // The row centred in `width` from x (with width 0, on x); the y below it.
  static double addItemCentered(const Container& target, const rt::Dynamic& item, double x = 0, double y = 0,
                                double width = 0);
  // The icon of a recipe that is not finished (null without one).
  static rt::Ref<platform::display::DisplayObject> incompleteIcon(const rt::Ref<rt::Object>& recipe);
  // The markup as a rich-text block wrapped at wrapWidth, in the colour,
  // scaled and placed at (x, y); the block's unscaled text height (0 when
  // nothing is drawn).
  static double addText(const Container& target, double wrapWidth, const rt::String& markup, int32_t colour,
                        double scale, double x, double y);

 private:
  static constinit inline Calls calls_{};
};

}  // namespace mining::seam
