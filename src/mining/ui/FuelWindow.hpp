#pragma once
// The fuel window of a fuel holder (`IFuelable`): the fuel recipes it takes
// and a gauge; `addFuel` feeds a holder with one fuel recipe from an
// inventory.
//
// Interim: a recording stand-in. Nothing is drawn and no fuel is chosen;
// the window keeps what it was opened with and answers `close` (off the
// parent, then `onClose` once). While a test has set `shown`, every window
// made is appended there; while it has set `added`, every `addFuel` call is
// appended there as {fuelable, inventory, recipe, fuelName, onAdded}, and
// `settle(request, count)` then feeds the holder as the real window would
// once the player chose the count.

#include "platform/display/Sprite.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class FuelWindow : public platform::display::Sprite {
 public:
  RT_CLASS(FuelWindow)

  FuelWindow(const rt::Dynamic& inventory, const rt::Dynamic& title, const rt::Dynamic& fuelable,
             const rt::Dynamic& layer, const rt::Dynamic& player, const rt::Dynamic& fuelName, const rt::Dynamic& xml,
             const rt::Dynamic& extra);
  explicit FuelWindow(rt::EmptyTag) {}

  rt::Dynamic inventory;
  rt::Dynamic title;
  rt::Dynamic fuelable;
  rt::Dynamic layer;
  rt::Dynamic player;
  rt::Dynamic fuelName;
  rt::Dynamic xml;
  rt::Dynamic extra;
  rt::Ref<rt::Function> onClose;

  // Off the parent, then onClose (taken and cleared first).
  void close();

  // Feeds the holder with the recipe: recorded in `added` while a test has
  // set it (nothing else happens until `settle`).
  static void addFuel(const rt::Dynamic& fuelable, const rt::Dynamic& inventory, const rt::Dynamic& recipe,
                      const rt::Dynamic& fuelName, const rt::Dynamic& onAdded);
  // Completes a recorded request for `count` units: the recipe's
  // ingredients taken count times from the inventory, the holder's
  // playFuelSFX and addFuel(recipe fuel x count), then onAdded(recipe).
  static void settle(const rt::Ref<rt::Anon>& request, int32_t count);

  static rt::Ref<rt::Array<rt::Ref<FuelWindow>>> shown;
  static rt::Ref<rt::DynArray> added;
};

}  // namespace mining::ui
