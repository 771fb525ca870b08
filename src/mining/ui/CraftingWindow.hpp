#pragma once
// The crafting window: the recipes a station, an item or an event script
// offers, in a list of recipe rows (optionally under category tabs) with a
// details pane on the right, a title label above and a close button at the
// top right. Choosing a row makes the recipe from the list's inventory. The
// window is the item handler of its rows (isEnabled, onHover, onSelect).
//
// Built in two steps (rt::create: a blank window, then `construct`), so that
// construction reaches a subclass's `addItems` and `getDrawable`:
//   construct(showTabs, recipes, title, inventory, container, showCoins,
//             additional, owner, onCraft, spawnVehicleFunc, fuelName,
//             xAlign = 0.2, yAlign = 0.5, none = null, filter = null)
// `make` builds the window of a station's or item's definition.
//
// The statics are the game's crafting service and work without a window:
// `getRecipes` collects what a definition offers, `craft` checks and asks
// the count, `doCraft` pays and makes, `_onCraft` and `_spawnVehicle` are
// the owner hooks that `make` installs (and that fuel holders and lairs
// call to place what a recipe builds).
//
// Paying is safe: ingredients are taken only when the whole craft can be
// paid, an inventory that refuses the made items gets the ingredients back
// (with the warning, and no popup or experience), a vehicle's or object's
// place is settled before anything is taken (a placer that still reports
// false gets them back), and a recipe that makes nothing here is refused.
//
// While a test has set `opened`, every window built is appended to it.

#include <cstdint>

#include "controls/ClickableWindow.hpp"
#include "controls/ItemHandler.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "orvex/common/Pair.hpp"

namespace orvexfl {
class IXml;
}
namespace mining::item {
class BaseInventory;
class ItemCategory;
class ItemInfo;
class Recipe;
}  // namespace mining::item
namespace mining::world {
class Area;
}

namespace mining::ui {

class CraftingList;
class InventoryTabs;
namespace details {
class RecipeDetails;
}

class CraftingWindow : public controls::ClickableWindow, public controls::ItemHandler {
 public:
  RT_CLASS(CraftingWindow)

  // A blank window; `construct` builds it.
  CraftingWindow();
  explicit CraftingWindow(rt::EmptyTag);
  ~CraftingWindow() override;

  // (showTabs, recipes iterator, title, inventory, container, showCoins,
  // additional "listItem" elements or null, owner, onCraft(recipe or null)
  // -> Bool or null, spawnVehicleFunc(recipe) or null, fuelName, xAlign,
  // yAlign, none: the text of a first "no recipe" row or null, filter
  // (recipe -> Bool, null lists all)).
  void construct(bool showTabs, const rt::Dynamic& recipes, const rt::Dynamic& title,
                 const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<rt::Object>& container, bool showCoins,
                 const rt::Dynamic& additional, const rt::Dynamic& owner, const rt::Ref<rt::Function>& onCraft,
                 const rt::Ref<rt::Function>& spawnVehicleFunc, const rt::String& fuelName, double xAlign = 0.2,
                 double yAlign = 0.5, const rt::String& none = rt::String(),
                 const rt::Ref<rt::Function>& filter = nullptr);

  // ---- fields, in declaration order ----
  // The recipe list; its `inventory` is what crafting uses.
  rt::Ref<CraftingList> list;
  // The category tabs, or null.
  rt::Ref<InventoryTabs> tabs;
  // The pane of the hovered or last crafted recipe.
  rt::Ref<details::RecipeDetails> details;
  // The owner's hook: called with null after the first craft (true closes
  // the window), and with the first crafted recipe when the window closes.
  rt::Ref<rt::Function> onCraft;
  // Places the world object a recipe builds, or null.
  rt::Ref<rt::Function> spawnVehicleFunc;
  // Every row the list received while the window was built: (item, renderer).
  rt::Ref<rt::Array<rt::Ref<orvex::common::Pair>>> items;

  // What the window was made with (the title, the inventory, the container,
  // and for `make` the player, the definition and its owner). The container
  // is held weakly: the window sits inside it.
  rt::Dynamic title;
  rt::Dynamic inventory;
  rt::Dynamic get_layer() const { return rt::Dynamic(layer_.lock()); }
  void set_layer(const rt::Dynamic& l) { layer_ = l.as<rt::Object>(); }
  rt::Dynamic player;
  rt::Dynamic xml;
  rt::Dynamic item;

  // ---- overridable operations, in slot order ----
  // The window background.
  virtual rt::Ref<rt::Object> getDrawable();
  // A subclass's own rows, added before the recipe rows (nothing here).
  virtual void addItems();
  // Crafts the recipe (`craft` with `handleCraft` as the hook).
  void onSelect(const rt::Dynamic& recipe) override;
  // Shows the recipe in the pane, centred on the window.
  void onHover(const rt::Dynamic& recipe) override;
  // Every row is enabled.
  bool isEnabled(const rt::Dynamic& recipe) override;
  virtual double getWidth();

  rt::Ref<controls::ClickableColumns> createClickables() override;
  // The selection grid's start, then, when the window opens with nothing
  // selected, the focus on the first recipe row (`focusFirstRow`).
  void init(const rt::Ref<rt::Event>& event) override;

  double getHeight();
  // Moves the focus off the category tabs onto the list's first row: the
  // tabs stand left of the list, so the grid's own first pick is the "all"
  // tab, where "select" would only list every recipe again. On the first
  // row, "select" crafts it at once. Nothing happens without tabs, without
  // rows, or when the focus is on something else.
  void focusFirstRow();
  // Rebuilds the list with the rows of the category (null: all).
  void setTab(const rt::Ref<item::ItemCategory>& tab);
  bool hasItem(const rt::Ref<item::ItemCategory>& category);
  // The hook `onSelect` hands to `craft`: the owner's hook once, then the
  // pane shows the crafted recipe.
  void handleCraft(const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<item::Recipe>& recipe,
                   int32_t count);

  // ---- the crafting service ----
  // (title, inventory, container, player, definition, owner, xAlign, yAlign):
  // the window over the definition's "recipe" children, with tabs, its
  // "listItem" rows and the owner hooks `_onCraft` and `_spawnVehicle`. The
  // caller shows it.
  static rt::Ref<CraftingWindow> make(const rt::Dynamic& title, const rt::Dynamic& inventory,
                                      const rt::Dynamic& container, const rt::Dynamic& player, const rt::Dynamic& xml,
                                      const rt::Dynamic& owner, double xAlign = 0.2, double yAlign = 0.5);

  // The recipes a station's definition lists for the player, in order: for
  // each child element named `elementName` ("recipe" when null), with "type"
  // every recipe `Recipe::getByType` gives for it (objects included unless
  // the child's "includeObjects" is "false"), with "id" the recipe of that
  // id when the child's own "available" script (if any) gives true (a
  // failing script is logged as "Script Error: ..."). Scripts see the
  // player's script variables. An iterator (hasNext/next) over the recipes.
  static rt::Ref<rt::Object> getRecipes(const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                                        const rt::String& elementName = rt::String());
  // The fuel units one unit of the item yields at the station: the `fuel`
  // of the first recipe `getRecipes` would list (for the "recipe" children)
  // whose fuel is at least 1 and whose first requirement is that item; 0
  // when there is none. The station's candidate recipes are indexed by item
  // once per definition and registry state, so only the scripts of the
  // item's own candidates run, in order, until one admits its recipe.
  static int32_t getFuelForItem(const rt::Ref<rt::Object>& player, const rt::Ref<orvexfl::IXml>& xml,
                                const rt::Ref<item::ItemInfo>& item);

  // Checks the recipe against the inventory and the local player: refused
  // (warning) when nothing can be made; a recipe with a "craft" script runs
  // it and makes one when it completes; otherwise a count prompt (0..max,
  // starting at 1) unless counts are off ("no_count"), Shift is held or the
  // recipe places an object, which make exactly one.
  // onCraft(inventory, recipe, count) runs after a successful craft.
  static void craft(const rt::Ref<rt::Function>& onCraft, const rt::Ref<item::BaseInventory>& inventory,
                    const rt::Ref<item::Recipe>& recipe, const rt::Ref<rt::Function>& spawnVehicleFunc);
  // Makes the recipe `count` times (nothing for count < 1). True when
  // something was made or placed.
  static bool doCraft(const rt::Ref<rt::Function>& onCraft, const rt::Ref<item::BaseInventory>& inventory,
                      const rt::Ref<item::Recipe>& recipe, const rt::Ref<rt::Function>& spawnVehicleFunc,
                      int32_t count);
  // The owner's craft hook: with null, whether its first "craft" element is
  // "immediate"; with a recipe, runs the owner's "craft" event (false).
  static bool _onCraft(const rt::Dynamic& player, const rt::Dynamic& xml, const rt::Dynamic& owner,
                       const rt::Dynamic& recipe);
  // Places the object the recipe builds beside the owner (its "spawnX",
  // "spawnY", "spawnArea"), through the owner's "craftObject" event when it
  // has one. True when the object was made (it is added to its area at
  // once or when the event completes).
  static bool _spawnVehicle(const rt::Dynamic& player, const rt::Dynamic& xml, const rt::Dynamic& owner,
                            const rt::Dynamic& recipe);
  // The area `_spawnVehicle` places into: "spawnArea" among the player's
  // areas, else the player's vehicle's area, else the player's; a live one
  // only (the player's own when the named one is not live), or null.
  static rt::Ref<world::Area> spawnArea(const rt::Dynamic& player, const rt::Dynamic& xml, const rt::Dynamic& owner);
  // The placement hook of a window made by `make`: `_spawnVehicle` for the
  // player, definition and owner (player and owner held weakly). `doCraft`
  // asks it for the place before paying.
  static rt::Ref<rt::Function> spawnHook(const rt::Dynamic& player, const rt::Dynamic& xml, const rt::Dynamic& owner);
  // Calls first, then second when it is not null.
  static void closeFunc(const rt::Ref<rt::Function>& first, const rt::Ref<rt::Function>& second);
  // Adds to the list the recorded rows that belong to the tab (null: all).
  static void addCurrent(const rt::Ref<rt::Array<rt::Ref<orvex::common::Pair>>>& items, const rt::Ref<item::ItemCategory>& tab,
                         const rt::Ref<CraftingList>& list);
  // The refusal: the "warning" sound and the red "ingredients" popup.
  static void showRefusal();

  static rt::Ref<rt::Array<rt::Ref<CraftingWindow>>> opened;

 protected:
  // Places the blank-built base as a modal, darkened window sliding in over
  // the container, with the background at the placement fractions.
  void placeWindow(const rt::Ref<rt::Object>& container, const rt::Ref<rt::Object>& background, double xAlign,
                   double yAlign);

 private:
  rt::WeakRef<rt::Object> layer_;
  double xAlign_ = 0.2;
  double yAlign_ = 0.5;
};

}  // namespace mining::ui
