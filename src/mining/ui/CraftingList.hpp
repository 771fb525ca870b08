#pragma once
// The scrolling recipe list of the crafting windows and the windows built
// like them: a one-column ScrollList of RecipeRenderer rows over an
// inventory, about 100 pixels high (the whole number of rows nearest 100),
// with optional extra rows described by XML elements (XmlItemRenderer)
// listed first, across the full width.
//
// addItems lists every recipe once per id (fuel recipes are "fuel_" + item
// id and repair recipes name their variant, so each variant keeps its own
// row), skipping those the filter rejects, and records in `types` the
// category index of each created item (the vehicle category for a recipe
// that only places an object) for the window's tabs; `types` stays null
// while no listed recipe creates anything. A broken recipe (no id, a
// created item that is not registered, an empty requirement) is logged with
// its id and left out.
//
// Refresh: between init and destroy the list follows the inventory's
// "item_added" event (held through a subscription bound weakly to the
// list), and every row is refreshed in place (counts recoloured, opacity
// reset) on that event, at init and when an extra row's script completes.
// Nothing else refreshes it and no row is added or removed by a refresh.
//
// setItems refills the list in place, keeping the scroll position (clamped
// to the new content) and re-selecting the control nearest the old
// selection. While `items` is set every row added is also appended to it as
// a Pair (data, renderer).

#include <cstdint>

#include "controls/ClickableHandler.hpp"
#include "controls/ScrollList.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "mining/ui/XmlItemRenderer.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvex/common/Pair.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {


class CraftingList : public controls::ScrollList {
 public:
  RT_CLASS(CraftingList)

  // Two-phase: rt::create<CraftingList>(window, inventory, container, fuelName, none).
  CraftingList() = default;
  void construct(const rt::Ref<rt::Object>& window, const rt::Ref<item::BaseInventory>& inventory,
                 const rt::Dynamic& container, const rt::String& fuelName, const rt::String& none);

  rt::Ref<item::BaseInventory> inventory;
  rt::Ref<XmlItemRenderer> additionalRenderer;
  rt::Ref<rt::IntMap<bool>> types;
  rt::Ref<rt::Array<rt::Ref<orvex::common::Pair>>> items;

  // The list's own row renderer.
  rt::Ref<RecipeRenderer> recipeRenderer() const;

  // recipes: an iterator (hasNext/next) of recipes; additional: an iterator
  // of XML elements or null; filter: Recipe -> Bool or null.
  void addItems(const rt::Dynamic& recipes, const rt::Ref<details::RecipeDetails>& details,
                const rt::Dynamic& additional, const rt::Ref<rt::Object>& owner,
                const rt::Ref<rt::Function>& filter);
  rt::Ref<platform::display::DisplayObject> addMixedItem(const rt::Dynamic& data,
                                                         const rt::Ref<rt::Object>& renderer,
                                                         int32_t count = 1) override;
  // Replaces the rows with those `adder` (called with this list) adds.
  void setItems(const rt::Ref<rt::Function>& adder, const rt::Ref<controls::ClickableHandler>& handler);
  // Refreshes every row in place; the event is not used.
  void update(const rt::Ref<rt::Event>& event);
  void onXmlComplete();

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;

  // Adds one full-width row per element of `additional` whose "if" script
  // (if any) gives exactly true; the renderer made for them, or null when
  // none passed. Variables are made once, on first need, unless given.
  static rt::Ref<XmlItemRenderer> addAdditional(const rt::Ref<controls::ScrollList>& list,
                                                const rt::Ref<details::RecipeDetails>& details, double width,
                                                const rt::Dynamic& additional, const rt::Ref<rt::Object>& owner,
                                                const rt::Ref<rt::Function>& onComplete,
                                                const rt::Ref<rt::DynStringMap>& variables);
  // Adds each recipe with the list's renderer, in order, unchecked.
  static void _addItems(const rt::Dynamic& recipes, const rt::Ref<controls::ScrollList>& list);

  // The whole number of rows of that height nearest 100 pixels (at least 1).
  static int32_t visibleRows(double rowHeight);
  // Why a recipe cannot be listed ("" when it can): used by addItems.
  static rt::String brokenReason(const rt::Ref<item::Recipe>& recipe);
  // The column set of a window whose only selectable part is this list: the
  // rows' columns after one split at 0; null while the rows are not made.
  rt::Ref<controls::ClickableColumns> windowColumns();

 private:
  rt::Subscription itemAdded_;
};

}  // namespace mining::ui
