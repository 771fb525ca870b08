#pragma once
// The uncraft station window: a tabbed list of the player's items that some
// recipe creates, taking them apart into that recipe's item ingredients.
//
// Construction (player, layer, inventory, title, handleRecipe, filter):
// every registered recipe is looked at once, in registry order; a recipe is
// the one undone for its item when it creates exactly one item, has
// requirements, no earlier recipe was taken for that item and the filter
// (a function of the recipe; null accepts all) answers true. A recipe whose
// created item has no definition is logged with its id and left out.
// Later registrations do not reach an open window.
//
// Choosing an item asks for a count (up to the number of that variant held;
// exactly one without asking while "no_count" is on or Shift is held);
// `doUncraft` removes that many of the exact variant (value and custom name)
// from the entry's inventory and, only when the removal succeeded, either
// hands (recipe, count) to `handleRecipe` or adds the recipe's item
// ingredients, count times, to the same inventory. A count of 0 or less, or
// more than is held, takes nothing and gives nothing; when the inventory
// refuses an ingredient, the taken items go back and nothing is given.
//
// The details pane shows no price and, below the item, the "requires" block
// of its recipe.

#include "mining/ui/TabbedItemList.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"

namespace mining::item {
class Recipe;
}

namespace mining::ui {

class UncraftWindow : public TabbedItemList {
 public:
  RT_CLASS(UncraftWindow)

  UncraftWindow(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& layer,
                const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<orvex::common::mutables::Mutable>& title,
                const rt::Ref<rt::Function>& handleRecipe, const rt::Ref<rt::Function>& filter);

  // Item id -> the recipe undone for it.
  rt::Ref<rt::StringMap<rt::Ref<item::Recipe>>> recipes;
  rt::Ref<rt::Function> handleRecipe;

  bool isRecipe(const rt::Ref<item::ItemInfo>& info);
  bool includeCost() override;
  void onSelect(const rt::Dynamic& row) override;
  void doUncraft(const rt::Ref<item::ItemParent>& item, const rt::Ref<item::Recipe>& recipe, int32_t count);
  double showAdditional(const rt::Ref<item::ItemInfo>& info,
                        const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width, double x,
                        double y);

  // The recipe map the constructor builds (exposed for reuse and tests).
  static rt::Ref<rt::StringMap<rt::Ref<item::Recipe>>> collect(const rt::Ref<rt::Function>& filter);

 private:
  // Adds the recipe's item ingredients, count times, to inv; undoes the
  // whole taking apart when inv refuses one of them.
  void giveBack(const rt::Ref<item::BaseInventory>& inv, const rt::Ref<item::ItemParent>& entry,
                const rt::Ref<item::Recipe>& recipe, int32_t count);
  UncraftWindow(const rt::Ref<rt::StringMap<rt::Ref<item::Recipe>>>& map, const rt::Ref<Player>& player,
                const rt::Ref<rt::Object>& layer, const rt::Ref<item::BaseInventory>& inventory,
                const rt::Ref<orvex::common::mutables::Mutable>& title, const rt::Ref<rt::Function>& handleRecipe);
};

}  // namespace mining::ui
