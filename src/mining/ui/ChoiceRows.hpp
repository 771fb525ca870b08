#pragma once
// What the choice windows (Choice, ScrollChoice) do alike, whatever window
// base they list their rows in: the row renderer made before the window and
// told its handler after, the function stored per row id, the one choice a
// window takes, and the cancel that closes only a window with a darkened
// backdrop or a close button on top. A plain helper: the windows keep the
// state (their reflected fields and their `chosen` flag) and pass it in.
//
// Rows of the same id share the function stored last for it, unless the
// window keeps each row's own function (`ownRowFunctions`, as the script
// menu does, whose repeated choices may all show one text): every row button
// reports which row it is, and picking a row then runs that row's function.

#include <cstdint>
#include <functional>

#include "controls/ClickableWindow.hpp"
#include "controls/ItemHandler.hpp"
#include "mining/ui/StringRenderer.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/Array.hpp"
#include "runtime/StringMap.hpp"

namespace mining::ui {

class ChoiceRows {
 public:
  // A StringRenderer of `section` rows `width` wide, for a window under
  // construction (its base needs the renderer before the window exists);
  // adoptRenderer then hands it the window as its handler.
  static rt::Ref<rt::Object> pendingRenderer(const rt::String& section, double width);
  static void adoptRenderer(const rt::Ref<rt::Object>& window);

  // Adds one row per id through `addItem` (which gives the row it made) and
  // returns the map of each id to functions[i] (null when `functions` is
  // shorter or null); a later row of the same id replaces the earlier one's
  // function. `rowFunctions` receives functions[i] in row order, and each
  // row button of `window` reports its row along with its id.
  static rt::Ref<rt::StringMap<rt::Dynamic>> addRows(
      const rt::Ref<rt::Object>& window, const rt::Ref<rt::DynArray>& ids, const rt::Ref<rt::DynArray>& functions,
      const std::function<rt::Ref<platform::display::DisplayObject>(const rt::Dynamic&)>& addItem,
      rt::Ref<rt::DynArray>& rowFunctions);

  // After the window's own init: without autoSelect no row starts selected.
  static void initSelection(controls::ClickableWindow& window, bool autoSelect);

  // The row `id` chosen: with a function, it becomes the window's close
  // callback, `chosen` is set and the window closes; without one (or once
  // chosen already) nothing happens. The function is the picked row's own
  // (from `rowFunctions`) when `ownRows` is set and a row reported itself,
  // else the one `functionMap` holds for the id.
  static void select(controls::ClickableWindow& window, const rt::Ref<rt::StringMap<rt::Dynamic>>& functionMap,
                     const rt::Ref<rt::DynArray>& rowFunctions, bool ownRows, const rt::Dynamic& id, bool& chosen);

  // Closes the window on cancel unless chosen, when it darkens its backdrop
  // or its top-most child is a close button.
  static void cancel(controls::ClickableWindow& window, bool chosen);

  // Picks row i as a click would (through handler.onSelect); whether that
  // made the choice.
  static bool choose(controls::ItemHandler& handler, const rt::Ref<rt::DynArray>& ids, int32_t i, const bool& chosen);

 private:
  static rt::Ref<StringRenderer> pending_;

 public:
  // The row being picked while a row button (or `choose`) reports it; -1
  // outside such a report.
  static int32_t picking_;
};

}  // namespace mining::ui
