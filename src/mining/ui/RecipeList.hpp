#pragma once
// A crafting window in which choosing a recipe pays its ingredients (for one
// craft) and hands the recipe back to whoever opened the window, instead of
// making the recipe's item. An optional first row stands for choosing no
// recipe; an "enabled" condition dims recipe rows (a dimmed row closes the
// window when chosen; the "none" row is never dimmed); a filter hides rows.
//
// Built with rt::create: construct(recipes, onCraftFunc, title, inventory,
// container, player, none = null, filter = null, enabled = null). No tabs,
// extra rows, owner hooks or fuel name.
//
// Choosing: a dimmed row closes; the "none" row calls back with null and
// closes; a recipe that cannot be paid warns and keeps the window open;
// otherwise the ingredients are paid, the achievement gained, the recipe
// handed back (a null callback is skipped), the window closes and the local
// player gains 2 experience points. Nothing is made here.

#include "mining/ui/CraftingWindow.hpp"

namespace mining::ui {

class RecipeList : public CraftingWindow {
 public:
  RT_CLASS(RecipeList)

  RecipeList();
  explicit RecipeList(rt::EmptyTag);
  ~RecipeList() override;

  void construct(const rt::Dynamic& recipes, const rt::Ref<rt::Function>& onCraftFunc, const rt::Dynamic& title,
                 const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<rt::Object>& container,
                 const rt::Ref<rt::Object>& player, const rt::String& none = rt::String(),
                 const rt::Ref<rt::Function>& filter = nullptr, const rt::Ref<rt::Function>& enabled = nullptr);

  // ---- fields, in declaration order ----
  // Receives the chosen recipe, or null for the "none" row.
  rt::Ref<rt::Function> onCraftFunc;
  // Recipe -> Bool: whether a row can be chosen; null enables every row.
  rt::Ref<rt::Function> enabled;

  bool isEnabled(const rt::Dynamic& recipe) override;
  void onSelect(const rt::Dynamic& recipe) override;
  // Pays one craft and hands the recipe back (nothing for count < 1 or a
  // refused payment).
  void _doCraft(const rt::Ref<item::Recipe>& recipe, int32_t count);

  // While a test has set it, every recipe list built is appended here.
  static rt::Ref<rt::Array<rt::Ref<RecipeList>>> built;
};

}  // namespace mining::ui
