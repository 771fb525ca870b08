#pragma once
// The modal window showing a fixed grid of list items (choices, options, key
// bindings) with an optional close button. The items lie in a ListSprite at
// the window's origin, offset 4 pixels right and down; the background, made
// by `factory` before any item is added, is cols x item width + 8 by rows x
// ordinary row height + 8, a 4-pixel margin all round. The close button
// stands at (background width, 0) and, being right of every item column,
// forms the last column of the window's plain column set.
//
// addItem(item, span = 1, renderer = null) adds one item through the list
// sprite with the window's selection handler and returns the made object.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "controls/ListSprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"

namespace controls {

class ListWindow : public ClickableWindow {
 public:
  RT_CLASS(ListWindow)

  // `factory` is a DrawableFactory, `renderer` a ListItemRenderer object.
  ListWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& factory,
             const rt::Ref<rt::Object>& renderer, int32_t rows, int32_t cols, bool darken = true, bool animate = true,
             bool closeable = true, double xalign = 0.5, double yalign = 0.5, int32_t offsetY = 0);

  rt::Ref<ListSprite> sprite;

  rt::Ref<platform::display::DisplayObject> addItem(const rt::Dynamic& item, int32_t span = 1,
                                                    const rt::Ref<rt::Object>& renderer = nullptr);

  // The background's size for a renderer, rows and columns: the item grid plus 8 each way.
  static double widthFor(const rt::Ref<rt::Object>& renderer, int32_t cols);
  static double heightFor(const rt::Ref<rt::Object>& renderer, int32_t rows);
};

}  // namespace controls
