#include "mining/ui/FuelWindow.hpp"

#include <algorithm>

#include "mining/item/BaseInventory.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/IFuelable.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<FuelWindow>>> FuelWindow::shown;
rt::Ref<rt::DynArray> FuelWindow::added;

FuelWindow::FuelWindow(const rt::Dynamic& inv, const rt::Dynamic& t, const rt::Dynamic& f, const rt::Dynamic& l,
                       const rt::Dynamic& p, const rt::Dynamic& name, const rt::Dynamic& x, const rt::Dynamic& e)
    : inventory(inv), title(t), fuelable(f), layer(l), player(p), fuelName(name), xml(x), extra(e) {
  if (shown) shown->push(rt::Ref<FuelWindow>(this));
}

void FuelWindow::close() {
  if (auto parent = get_parent()) parent->removeChild(rt::Ref<platform::display::DisplayObject>(this));
  rt::Ref<rt::Function> done = onClose;
  onClose = nullptr;
  if (done) done->call({});
}

void FuelWindow::addFuel(const rt::Dynamic& fuelable, const rt::Dynamic& inventory, const rt::Dynamic& recipe,
                         const rt::Dynamic& fuelName, const rt::Dynamic& onAdded) {
  if (!added) return;
  auto request = rt::make<rt::Anon>();
  request->set("fuelable", fuelable);
  request->set("inventory", inventory);
  request->set("recipe", recipe);
  request->set("fuelName", fuelName);
  request->set("onAdded", onAdded);
  added->push(rt::Dynamic(request));
}

void FuelWindow::settle(const rt::Ref<rt::Anon>& request, int32_t count) {
  if (!request || count <= 0) return;
  const rt::Dynamic holder = request->get("fuelable"), inventory = request->get("inventory"),
                    recipe = request->get("recipe");
  auto r = recipe.as<item::Recipe>();
  if (auto inv = inventory.as<item::BaseInventory>(); inv && r) inv->useIngredients(r, count);
  structure::IFuelable* fuel = structure::IFuelable::of(holder.as<rt::Object>());
  if (!fuel) return;
  fuel->playFuelSFX();
  const int64_t units = static_cast<int64_t>((r ? r->fuel : 0)) * count;
  fuel->addFuel(static_cast<int32_t>(std::clamp<int64_t>(units, 0, 0x7FFFFFFF)));
  const rt::Dynamic done = request->get("onAdded");
  if (auto f = done.as<rt::Function>()) {
    const rt::Dynamic args[] = {recipe};
    f->call(rt::Args(args, 1));
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::FuelWindow, "com.tamsinvoll.mining.ui.FuelWindow", platform::display::Sprite)
void mining::ui::FuelWindow::__reflect(rt::ClassBuilder<mining::ui::FuelWindow>& b) {
  using T = mining::ui::FuelWindow;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>(
       rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .field("inventory", &T::inventory)
      .field("title", &T::title)
      .field("fuelable", &T::fuelable)
      .field("layer", &T::layer)
      .field("player", &T::player)
      .field("fuelName", &T::fuelName)
      .field("xml", &T::xml)
      .field("extra", &T::extra)
      .field("onClose", &T::onClose)
      .method("close", &T::close)
      .staticMethod("addFuel", &T::addFuel)
      .staticMethod("settle", &T::settle)
      .staticField("shown", &T::shown)
      .staticField("added", &T::added);
}
