#pragma once
// The recipe pane of smelting windows: the RecipeDetails cost, the header
// also for a recipe without requirements, and for a recipe that makes an
// item or an object the fuel a smelting costs ("fuel_cost", 5 when absent;
// no line at 0) as "<fuel name>: <cost>" in small black text. The fuel name
// is `Recipe.fuelName` resolved as a text reference (else that id of
// section "common"), or "fuel" of section "common" while it is unset.

#include "mining/ui/details/RecipeDetails.hpp"

namespace mining::ui::details {

class SmeltRecipeDetails : public RecipeDetails {
 public:
  RT_CLASS(SmeltRecipeDetails)

  explicit SmeltRecipeDetails(bool includeCost, const rt::Ref<orvex::common::mutables::Mutable>& divider = nullptr);
  explicit SmeltRecipeDetails(rt::EmptyTag) : RecipeDetails(rt::EmptyTag{}) {}

  double _showCost(const rt::Ref<item::Recipe>& recipe, const rt::Ref<item::BaseInventory>& inventory,
                   const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width, double x,
                   double y) override;
};

}  // namespace mining::ui::details
