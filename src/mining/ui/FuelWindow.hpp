#pragma once
// The fuel window of a fuel-burning object (`IFuelable`): a crafting window
// over the object's recipes, where a recipe that creates nothing is a fuel
// recipe: choosing it turns items of the paying inventory into fuel instead
// of crafting. The fuel gauge (`Fuel`) stands beside the window on a panel
// of its own.
//
// Built in two steps (rt::create: a blank window, then `construct`):
//   construct(inventory, title, structure, layer, player, fuelName, xml,
//             extra = null)
// `extra` recipes are listed before the definition's own "recipe" children.
//
// The statics are the shared refuelling service, used by the smelter, power
// plant, lair, vehicle equipment and portal windows:
// - `addFuel(fuelable, inventory, recipe, fuelName, callback)` refuses a full
//   object (the "warning" popup "max_" + fuel name) or a recipe the inventory
//   cannot pay ("ingredients"), else asks the count (an `ItemCountPrompt` of
//   0..largest, starting at the count that fits without loss) or, with
//   `Main.NO_COUNT` or Shift, burns exactly one;
// - `doFuel(fuelable, inventory, recipe, callback, count)` pays `count` runs
//   and adds `recipe.fuel x count` (the object caps it), then calls
//   callback(recipe, count);
// - `getMaxFuel(fuelName)` is the "full" text;
// - `addFuelDisplay(window, fuelable, fuelName)` puts a gauge beside any
//   clickable window and returns it (null when `fuelable` is no IFuelable).
// Nothing is ever burnt for no fuel: a recipe worth 0 fuel units or less is
// refused as full, and a count of 0 or an inventory that can no longer pay
// takes nothing.
//
// While a test has set `shown`, every window built is appended to it.

#include <cstdint>

#include "mining/ui/CraftingWindow.hpp"
#include "mining/ui/Fuel.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class FuelWindow : public CraftingWindow {
 public:
  RT_CLASS(FuelWindow)

  // A blank window; `construct` builds it.
  FuelWindow();
  explicit FuelWindow(rt::EmptyTag);

  // (inventory that pays, title, the fuel-burning object, the container the
  // window is shown in, the operating player, the fuel's text id or null,
  // the object's definition element, further recipes or null).
  void construct(const rt::Dynamic& inventory, const rt::Dynamic& title, const rt::Dynamic& structure,
                 const rt::Dynamic& layer, const rt::Dynamic& player, const rt::Dynamic& fuelName,
                 const rt::Dynamic& xml, const rt::Dynamic& extra = rt::Dynamic());

  // ---- fields, in declaration order ----
  // The object being fuelled.
  rt::Ref<rt::Object> structure;
  // The fuel's text id ("fuel" when the opener gives none).
  rt::String fuelName;
  // The gauge beside the window.
  rt::Ref<Fuel> gauge;
  // The further recipes the window was opened with (null: none).
  rt::Dynamic extra;

  // Fuel recipes refuel; any other recipe crafts through the base.
  void onSelect(const rt::Dynamic& recipe) override;
  // The details pane shows the recipe with the fuel name.
  void onHover(const rt::Dynamic& recipe) override;
  // After a refuel: the rows recount, the pane shows the recipe again.
  void fuelAdded(const rt::Dynamic& recipe, const rt::Dynamic& count = rt::Dynamic());

  // ---- the refuelling service ----
  static void addFuel(const rt::Dynamic& fuelable, const rt::Dynamic& inventory, const rt::Dynamic& recipe,
                      const rt::Dynamic& fuelName, const rt::Dynamic& callback);
  static void doFuel(const rt::Dynamic& fuelable, const rt::Dynamic& inventory, const rt::Dynamic& recipe,
                     const rt::Dynamic& callback, int32_t count);
  static rt::Ref<orvex::common::mutables::Mutable> getMaxFuel(const rt::Dynamic& fuelName);
  static rt::Ref<Fuel> addFuelDisplay(const rt::Ref<rt::Object>& window, const rt::Ref<rt::Object>& fuelable,
                                      const rt::Dynamic& fuelName);

  // The counts addFuel offers for a recipe worth `fuel` units into `room`
  // free units when the inventory pays `affordable` runs: {largest,
  // suggested}. The last run may overfill (its excess is lost); the
  // suggested count wastes nothing (it may be 0). A recipe worth 0 or less
  // offers {0, 0}.
  struct Counts {
    int32_t largest = 0;
    int32_t suggested = 0;
  };
  static Counts countsFor(int32_t room, int32_t fuel, int32_t affordable);

  // The gauge panel's width (the gauge and its margins).
  static constexpr int32_t PANEL_WIDTH = 100;
  // The width of the gauge's text line.
  static constexpr int32_t GAUGE_WIDTH = 92;

  static rt::Ref<rt::Array<rt::Ref<FuelWindow>>> shown;
};

}  // namespace mining::ui
