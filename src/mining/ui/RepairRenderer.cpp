/*
 * Makes the rows of a repair list and refreshes them on request, leaving the checks, the payment
 * and the mending to the rows. Each row gets a reference to this factory and reads the inventory,
 * the mended object and the pane through it, so replacing one of them here reaches the rows
 * already made.
 */
#include "mining/ui/RepairRenderer.hpp"

#include "mining/ui/RepairRendererListButton.hpp"

namespace mining::ui {

RepairRenderer::RepairRenderer(const rt::Ref<details::RecipeDetails>& details, const rt::Ref<world::Object>& object,
                               const rt::Ref<item::BaseInventory>& inv)
    : inventory(inv), details_(details), object_(object) {}

rt::Ref<platform::display::DisplayObject> RepairRenderer::create(const rt::Dynamic& item, double x, double y) {
  // A row keeps this factory alive, while the factory keeps no list of its rows, so the two form
  // no cycle.
  return rt::make<_RepairRenderer::ListButton>(item.as<item::ItemCt>(), rt::Ref<RepairRenderer>(this), x, y);
}

void RepairRenderer::update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic&) {
  if (rt::Ref<_RepairRenderer::ListButton> b = rt::as<_RepairRenderer::ListButton>(row)) b->updateEnabled();
}

double RepairRenderer::getWidth() { return WIDTH; }

double RepairRenderer::getHeight(const rt::Dynamic&) { return _RepairRenderer::ListButton::getHeight(); }

}  // namespace mining::ui

RT_REGISTER(mining::ui::RepairRenderer, "com.tamsinvoll.mining.ui.RepairRenderer", rt::Object)
void mining::ui::RepairRenderer::__reflect(rt::ClassBuilder<RepairRenderer>& b) {
  using R = RepairRenderer;
  b.ctor<rt::Ref<details::RecipeDetails>, rt::Ref<world::Object>, rt::Ref<item::BaseInventory>>()
      .property("details", &R::get_details, &R::set_details)
      .property("object", &R::get_object, &R::set_object)
      .field("inventory", &R::inventory);
  controls::ListItemRenderer::reflectOn(b);
}
