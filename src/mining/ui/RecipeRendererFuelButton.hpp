#pragma once
// The one-line row of a recipe that only yields fuel: the first
// requirement's icon (an empty sprite without one), the text "add_" +
// `fuelName` of section "common" ("add_fuel" without a fuel name) and the
// fuel units at the top right. It can be chosen when the inventory can pay
// the recipe once and then the handler agrees.

#include "mining/ui/RecipeRendererListButton.hpp"

namespace mining::ui::_RecipeRenderer {

class FuelButton : public ListButton {
 public:
  RT_CLASS(FuelButton)

  FuelButton() = default;
  // (handler, inventory, recipe, fuelName, width, x, y).
  void construct(const rt::Ref<rt::Object>& handler, const rt::Ref<item::BaseInventory>& inventory,
                 const rt::Ref<item::Recipe>& recipe, const rt::String& fuelName, int32_t width, double x, double y);

  rt::String fuelName;

  void updateEnabled() override;
  rt::Dynamic createIcon() override;
  rt::Dynamic getName() override;
  rt::String getCount() override;
};

}  // namespace mining::ui::_RecipeRenderer
