/*
 * Connects the recipe rows of a portal window to its details pane and its fuel source. Hovering
 * passes the recipe, the inventory and the fuel name to the pane; selecting passes them to
 * FuelWindow::addFuel, whose callback, fuelAdded, refreshes the window. Each method that needs the
 * window locks the weak reference first and does nothing if it is gone.
 */
#include "mining/ui/PortalWindowRecipeHandler.hpp"

#include "mining/item/BaseInventory.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/ui/FuelWindow.hpp"
#include "mining/ui/PortalWindow.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "runtime/BoundMethod.hpp"

namespace mining::ui::_PortalWindow {

// The fuel name is read once here; set_wnd does not read it again. The window owns this handler,
// so a strong reference back would keep both alive for good.
RecipeHandler::RecipeHandler(const rt::Ref<PortalWindow>& wnd, const rt::Ref<item::BaseInventory>& inv)
    : inv(inv), wnd_(rt::Ref<rt::Object>(wnd)) {
  if (wnd)
    if (structure::IFuelable* fuel = structure::IFuelable::of(wnd->fuelable)) fuelName = fuel->getFuelName();
}

rt::Ref<PortalWindow> RecipeHandler::get_wnd() const { return rt::as<PortalWindow>(wnd_.lock()); }

void RecipeHandler::set_wnd(const rt::Ref<PortalWindow>& w) { wnd_ = rt::Ref<rt::Object>(w); }

// Answers true whatever the row holds; onSelect sorts out which recipes act.
bool RecipeHandler::isEnabled(const rt::Dynamic&) { return true; }

void RecipeHandler::onHover(const rt::Dynamic& recipe) {
  rt::Ref<PortalWindow> wnd = get_wnd();
  // The window makes its pane after the recipe rows, so a live window may still have none.
  if (wnd && wnd->details) wnd->details->setRecipe(recipe.as<item::Recipe>(), inv, fuelName);
}

void RecipeHandler::onSelect(const rt::Dynamic& value) {
  rt::Ref<item::Recipe> recipe = value.as<item::Recipe>();
  rt::Ref<PortalWindow> wnd = get_wnd();
  // Only fuel recipes (they create nothing) act here.
  if (!recipe || recipe->creates || !wnd) return;
  FuelWindow::addFuel(rt::Dynamic(wnd->fuelable), rt::Dynamic(inv), rt::Dynamic(recipe), rt::Dynamic(fuelName),
                      rt::Dynamic(rt::bind(rt::Ref<RecipeHandler>(this), &RecipeHandler::fuelAdded)));
}

// The pane is emptied and then filled again through onHover with the same recipe, so it shows the
// counts left after refuelling. The added count is not needed, as everything is read afresh.
void RecipeHandler::fuelAdded(const rt::Ref<item::Recipe>& recipe, int32_t) {
  rt::Ref<PortalWindow> wnd = get_wnd();
  if (!wnd) return;
  wnd->update();
  if (wnd->details) wnd->details->setInfo(rt::Dynamic(), nullptr);
  onHover(rt::Dynamic(recipe));
}

}  // namespace mining::ui::_PortalWindow

RT_REGISTER(mining::ui::_PortalWindow::RecipeHandler, "com.tamsinvoll.mining.ui._PortalWindow.RecipeHandler",
            rt::Object)
void mining::ui::_PortalWindow::RecipeHandler::__reflect(rt::ClassBuilder<RecipeHandler>& b) {
  using C = RecipeHandler;
  b.ctor<rt::Ref<PortalWindow>, rt::Ref<item::BaseInventory>>()
      .implements(controls::ItemHandler::__staticClass())
      .property("wnd", &C::get_wnd, &C::set_wnd)
      .field("inv", &C::inv)
      .field("fuelName", &C::fuelName)
      .method("onSelect", &C::onSelect)
      .method("onHover", &C::onHover)
      .method("isEnabled", &C::isEnabled)
      .method("fuelAdded", &C::fuelAdded);
}
