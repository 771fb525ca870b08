#include "mining/structure/IFuelable.hpp"

#include "mining/Main.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Trace.hpp"

void mining::structure::IFuelable::placeRecipeResult(const rt::Ref<rt::Object>& holder, const rt::Dynamic& xml,
                                                     const rt::Ref<item::Recipe>& recipe) {
  static const rt::Atom kSpawn("_spawnVehicle");
  rt::Ref<mining::Main> app = mining::Main::running();
  bool found = false;
  rt::ByName::callInterim(rt::Dynamic(ui::CraftingWindow::__staticClass().value()), kSpawn,
                          {rt::Dynamic(app ? app->player : nullptr), xml, rt::Dynamic(holder), rt::Dynamic(recipe)},
                          &found);
  if (!found)
    RT_TRACE(rt::Dynamic(rt::String("Placing what recipe ") + (recipe ? recipe->id : rt::String("null")) +
                         " makes is not available yet"));
}

const rt::Atom mining::structure::IFuelable::UPDATE_FUEL("update_fuel");

RT_REGISTER(mining::structure::IFuelable, "com.tamsinvoll.mining.structure.IFuelable", rt::Object)
void mining::structure::IFuelable::__reflect(rt::ClassBuilder<IFuelable>&) {}
