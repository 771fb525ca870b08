/*
 * Extends the recipe cost with a fuel line for smelting. The override runs through the callback
 * from the inherited showCost, so setRecipe works unchanged and has already set Recipe::fuelName
 * when this code reads it.
 */
#include "mining/ui/details/SmeltRecipeDetails.hpp"

#include "mining/item/ItemInfo.hpp"
#include "mining/item/SmeltItem.hpp"
#include "mining/ui/RecipeRenderer.hpp"
#include "orvex/common/Lang.hpp"

namespace mining::ui::details {

SmeltRecipeDetails::SmeltRecipeDetails(bool includeCost, const rt::Ref<orvex::common::mutables::Mutable>& divider)
    : RecipeDetails(includeCost, divider) {}

double SmeltRecipeDetails::_showCost(const rt::Ref<item::Recipe>& recipe, const rt::Ref<item::BaseInventory>& inventory,
                                     const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width,
                                     double x, double y) {
  y = RecipeDetails::_showCost(recipe, inventory, sprite, width, x, y);
  if (!recipe || !sprite) return y;
  // The same test that makes the base return before its header. Keep the two alike, or the header
  // appears twice or not at all.
  if (!recipe->requires_ || recipe->requires_->length() == 0) y = addDivider(sprite, width, y);
  const bool makes = (recipe->creates && recipe->creates->item) || recipe->object;
  if (!makes) return y;
  const int32_t cost = item::SmeltItem::getFuelCost(recipe);
  // The header stays even when no fuel line follows.
  if (cost <= 0) return y;
  rt::Ref<orvex::common::mutables::Mutable> name;
  const rt::String& fuel = item::Recipe::fuelName;
  if (fuel.isNull()) {
    name = orvex::common::Lang::getText("common", "fuel");
  } else {
    // A name that does not resolve as a text reference is looked up as an id in "common".
    name = orvex::common::Lang::getTextFromTitle(fuel);
    if (!name) name = orvex::common::Lang::getText("common", fuel);
  }
  // The returned y lies below the fuel line, so further lines can follow.
  return item::ItemInfo::_addLine(sprite, width, x, y, rt::Dynamic(name), rt::String::fromInt(cost), true, 0x000000,
                                  0.5);
}

}  // namespace mining::ui::details

RT_REGISTER(mining::ui::details::SmeltRecipeDetails, "com.tamsinvoll.mining.ui.details.SmeltRecipeDetails",
            mining::ui::details::RecipeDetails)
void mining::ui::details::SmeltRecipeDetails::__reflect(rt::ClassBuilder<SmeltRecipeDetails>& b) {
  using D = SmeltRecipeDetails;
  b.ctor<bool, rt::Ref<orvex::common::mutables::Mutable>>(rt::opt(rt::Ref<orvex::common::mutables::Mutable>()))
      .method("_showCost", &D::_showCost);
}
