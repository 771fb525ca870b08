#pragma once
// The window of a time-based processing station (the smelter structure, the
// placed smelting object, an event script's "smelter" window): the station's
// recipe list on the left, its processing queue (`SmeltList`) on the right,
// a fuel gauge under the queue when the station burns fuel, and a details
// pane that shows the hovered recipe beside the list it belongs to.
//
// Construction (inventory, title, queue, layer, includeCost, station xml,
// station, list items, x = 0.5, y = 0.5, fuelName = "fuel"): the recipes
// are those `CraftingWindow::getRecipes` lists for the local player and the
// station xml; "collectComplete" = "false" on the station xml removes the
// collect-all row of the queue list. The window is modal, darkened and
// slides in at the fractional position, 6 pixels left of it. The opener
// adds it to the layer.
//
// The window is the item handler of its recipe list: selecting a recipe
// that creates nothing and builds nothing fuels the station
// (`FuelWindow::addFuel`); any other recipe asks for a count (unless counts
// are off, Shift is held or the recipe builds an object) and queues that
// many runs, paid from the inventory first. A recipe the inventory cannot
// pay even once is refused with the "warning" sound and the red
// "ingredients" popup.
//
// While the window is open in a single-player game (neither hosting nor
// joined) and a modal window pauses the world, its frame step advances the
// queue by the frame's delta; otherwise the station's own tick does.
//
// Lifetime: the window holds the station and the queue only through its
// lists; nothing it registers outlives its time on the stage. While a test
// has set `shown`, every window made is appended there.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "controls/ItemHandler.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace orvexfl {
class IXml;
}
namespace platform::display {
class DisplayObject;
}
namespace mining::item {
class BaseInventory;
class Recipe;
class SmeltQueue;
}  // namespace mining::item

namespace mining::ui {

class CraftingList;
class SmeltList;
namespace details {
class SmeltRecipeDetails;
}

class SmeltWindow : public controls::ClickableWindow, public controls::ItemHandler {
 public:
  RT_CLASS(SmeltWindow)

  SmeltWindow(const rt::Ref<item::BaseInventory>& inventory, const rt::Dynamic& title,
              const rt::Ref<item::SmeltQueue>& queue, const rt::Ref<rt::Object>& layer, bool includeCost,
              const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<rt::Object>& station, const rt::Dynamic& listItems,
              double x = 0.5, double y = 0.5, const rt::String& fuelName = rt::String());
  explicit SmeltWindow(rt::EmptyTag);
  ~SmeltWindow() override;

  // ---- fields, in declaration order ----
  rt::Ref<SmeltList> smeltList;
  rt::Ref<CraftingList> recipeList;
  rt::Ref<details::SmeltRecipeDetails> details;
  // The id in section "common" of the fuel's name ("fuel" when none given).
  rt::String fuelName;
  // The label under the gauge that a station with a speed multiplier sets
  // (its text, then the multiplier), empty without one.
  rt::String multiplierLabel;

  // ---- the recipe list's handler ----
  void onSelect(const rt::Dynamic& recipe) override;
  void onHover(const rt::Dynamic& recipe) override;
  bool isEnabled(const rt::Dynamic& recipe) override;

  // Pays count runs of the recipe and queues them (nothing for count < 1 or
  // when the inventory cannot pay).
  void doCraft(const rt::Ref<item::Recipe>& recipe, int32_t count);
  // Fuelling's completion: refreshes the rows and the pane.
  void fuelAdded(const rt::Dynamic& recipe, const rt::Dynamic& count);
  // Shows a queue entry's recipe beside the queue list (null hides it).
  void showSmeltItem(const rt::Dynamic& recipe);
  // Shows the multiplier label (a station's "multiplierTitle" and value).
  void setMultiplierLabel(const rt::String& text);

  rt::Ref<controls::ClickableColumns> createClickables() override;
  void advanceFrame(double delta) override;
  // The frame step's queue advance alone (what advanceFrame does after the
  // animation base): only in a paused single-player world.
  void step(double delta);

  // The queue and the inventory the window works on (those of its queue list).
  rt::Ref<item::SmeltQueue> queue() const;
  rt::Ref<item::BaseInventory> inventory() const;
  // The station the window was opened for (held weakly), or null.
  rt::Ref<rt::Object> station() const { return station_.lock(); }

  // Layout sizes: the two lists' widths and viewport heights.
  double recipeWidth() const;
  double queueWidth() const;
  double recipeHeight() const;
  double queueHeight() const;

  static rt::Ref<rt::Array<rt::Ref<SmeltWindow>>> shown;

 private:
  // After queueing or fuelling: the rows recounted, the pane shown anew.
  void refresh(const rt::Ref<item::Recipe>& recipe);
  rt::Ref<platform::display::DisplayObject> multiplierText_;
  rt::WeakRef<rt::Object> station_;
};

}  // namespace mining::ui
