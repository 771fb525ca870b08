#pragma once
// The modal window whose content is one scroll list, at (4, 4), with an
// optional close button at (getWidth(), 0). Its column set joins the list
// grid's scroll-aware columns with gap columns for the window's own buttons
// (split at the list's y, 4): a button at x 4 or less goes before the list,
// every other one after it. The window is 4 pixels wider than the list's
// right edge (columns plus the scroll bar, less 3) and 4 taller than the
// viewport.
//
// makeDrawable, getWidth and getHeight size the background. The background
// is made before the window base is built, so during construction this
// class's own versions run (a C++ constructor cannot reach overrides); a
// subclass that sizes itself differently calls makeDrawable again and sets
// its `bg` itself.
//
// switchList(grid) shows another grid, scrolled to its top, and selects the
// control now under the old selection's centre on the screen (or none); a
// selected close button stays selected.

#include <cstdint>
#include <functional>

#include "controls/ClickableWindow.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace controls::scroll {

class ScrollWindow : public ClickableWindow {
 public:
  RT_CLASS(ScrollWindow)

  // `factory` is a DrawableFactory, `renderer` a ListItemRenderer object.
  ScrollWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& factory,
               const rt::Ref<rt::Object>& renderer, int32_t rows, int32_t cols, double xalign = 0.5,
               double yalign = 0.5, bool isModal = true, bool darken = true, bool animate = true,
               bool closeable = true);

  rt::Ref<ScrollList> list;

  rt::Ref<ClickableColumns> createClickables() override;
  virtual rt::Ref<rt::Object> makeDrawable(const rt::Ref<rt::Object>& factory);
  virtual rt::Ref<platform::display::DisplayObject> addItem(const rt::Dynamic& item);
  virtual double getWidth();
  virtual double getHeight();
  void switchList(const rt::Ref<ListGrid>& grid);
  // Empties the list and fills it again with `addRows`, keeping the scroll
  // offset (clamped to the new content) and the selection at the same place.
  void rebuildRows(const std::function<void()>& addRows);

 private:
  // Makes the list and the background before the window base is built.
  static rt::Ref<rt::Object> prepare(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& factory,
                                     const rt::Ref<rt::Object>& renderer, int32_t rows, int32_t cols);
  static double widthOf(const ScrollList& list);
  static double heightOf(const ScrollList& list);
};

}  // namespace controls::scroll
