#pragma once
// The details pane beside recipe lists, WIDTH (104) pixels wide: the
// recipe's title and own text (the Details base), the sell price of what it
// makes when `includeCost` is set, then its cost: the `divider` header
// (centred, dark blue; "requires" of section "common" by default) and one
// line per requirement with its icon and name and, for a count above 0, the
// count at the right: held "/" needed with an inventory (red while short,
// black otherwise; the held amount shortened by Utils.largeNumberFormat),
// the needed count alone in black without one. A hidden requirement the
// player has none of, and for an item has never seen, reads "unknown_reqs"
// of section "quests" instead of icon and name, and still shows its count.
//
// setRecipe redraws every time (held counts change while the same recipe is
// shown). While it draws, `Recipe.fuelName` names the fuel of recipes
// without a title of their own; it is restored on every way out, also when
// drawing throws.

#include <cstdint>

#include "mining/item/BaseInventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/ui/Details.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui::details {

class RecipeDetails : public Details {
 public:
  RT_CLASS(RecipeDetails)

  static constexpr int32_t WIDTH = 104;

  explicit RecipeDetails(bool includeCost, const rt::Ref<orvex::common::mutables::Mutable>& divider = nullptr);
  explicit RecipeDetails(rt::EmptyTag) : Details(rt::EmptyTag{}) {}

  bool includeCost = false;
  rt::Ref<orvex::common::mutables::Mutable> divider;

  void setRecipe(const rt::Ref<item::Recipe>& recipe, const rt::Ref<item::BaseInventory>& inventory,
                 const rt::String& fuelName = rt::String());
  // The cost lines as a Details additional function (sprite, width, x, y) -> y.
  rt::Ref<rt::Function> showCost(const rt::Ref<item::Recipe>& recipe, const rt::Ref<item::BaseInventory>& inventory);
  virtual double _showCost(const rt::Ref<item::Recipe>& recipe, const rt::Ref<item::BaseInventory>& inventory,
                           const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width, double x,
                           double y);
  void setItem(const rt::Dynamic& item);
  double itemAdditional(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width, double x,
                        double y);
  rt::Ref<item::ItemInfo> getItemInfo();

  // The header line (divider) at y; the next y.
  double addDivider(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width, double y);
};

}  // namespace mining::ui::details
