#include "mining/ui/RecipeRendererFuelButton.hpp"

#include <algorithm>
#include <cmath>

#include "mining/ui/RecipeRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "platform/display/Sprite.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui::_RecipeRenderer {

void FuelButton::construct(const rt::Ref<rt::Object>& handler, const rt::Ref<item::BaseInventory>& inv,
                           const rt::Ref<item::Recipe>& r, const rt::String& fuel, int32_t width, double x, double y) {
  fuelName = fuel;
  ListButton::construct(handler, inv, r, width, static_cast<int32_t>(RecipeRenderer::lineHeight()), x, y);
  updateEnabled();
}

void FuelButton::updateEnabled() {
  // The handler is asked only when the inventory can pay the recipe once.
  const bool enabled =
      recipe && inventory && inventory->canCraft(localPlayer(), recipe) && handlerEnables(rt::Dynamic(recipe));
  setEnabledLook(enabled);
}

rt::Dynamic FuelButton::createIcon() {
  rt::Ref<npc::Requirement> first = recipe && recipe->requires_ ? recipe->requires_->get(0) : nullptr;
  if (first) {
    // A fuel row is one line high: the ingredient's icon is drawn at half
    // size in the middle of a tile-wide slot and of the line (a whole tile
    // reached into the next row), so the label keeps its place after it.
    if (auto icon = first->createIcon().as<platform::display::DisplayObject>()) {
      const double scale = RecipeRenderer::INGREDIENT_ICON_SCALE;
      const double lh = RecipeRenderer::lineHeight();
      icon->set_scaleX(scale);
      icon->set_scaleY(scale);
      icon->set_x(std::floor(tiles::Tile::SIZE * (1 - scale) * 0.5));
      icon->set_y(std::max(0.0, std::floor((lh - tiles::Tile::SIZE * scale) * 0.5)));
      auto slot = rt::make<platform::display::Sprite>();
      slot->addChild(icon);
      return rt::Dynamic(slot);
    }
  }
  return rt::Dynamic(rt::make<platform::display::Sprite>());
}

rt::Dynamic FuelButton::getName() {
  return rt::Dynamic(orvex::common::Lang::getText("common", rt::String("add_") +
                                                                (fuelName.isNull() ? rt::String("fuel") : fuelName)));
}

rt::String FuelButton::getCount() { return recipe ? rt::String::fromInt(recipe->fuel) : rt::String(); }

}  // namespace mining::ui::_RecipeRenderer

RT_REGISTER(mining::ui::_RecipeRenderer::FuelButton, "com.tamsinvoll.mining.ui._RecipeRenderer.FuelButton",
            mining::ui::_RecipeRenderer::ListButton)
void mining::ui::_RecipeRenderer::FuelButton::__reflect(rt::ClassBuilder<FuelButton>& b) {
  using F = FuelButton;
  b.construct<rt::Ref<rt::Object>, rt::Ref<item::BaseInventory>, rt::Ref<item::Recipe>, rt::String, int32_t, double,
              double>()
      .field("fuelName", &F::fuelName)
      .method("updateEnabled", &F::updateEnabled)
      .method("createIcon", &F::createIcon)
      .method("getName", &F::getName)
      .method("getCount", &F::getCount);
}
