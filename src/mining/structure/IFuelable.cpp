/*
 * Holds what fuel holders of either kind share: the name of their stock event, the class record,
 * and the placing of a recipe's result.
 */
#include "mining/structure/IFuelable.hpp"

#include "mining/Main.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/seam/StationRecipes.hpp"

bool mining::structure::IFuelable::placeRecipeResult(const rt::Ref<rt::Object>& holder, const rt::Dynamic& xml,
                                                     const rt::Ref<item::Recipe>& recipe) {
  // The crafting window's placement: beside the holder, after its
  // "spawnX"/"spawnY"/"spawnArea" and through its "craftObject" event.
  rt::Ref<mining::Main> app = mining::Main::running();
  // Without a running game the player handed on is null.
  return mining::seam::StationRecipes::spawn(rt::Dynamic(app ? app->player : nullptr), xml, rt::Dynamic(holder),
                                             rt::Dynamic(recipe));
}

const rt::Atom mining::structure::IFuelable::UPDATE_FUEL("update_fuel");

// Nothing is bound here: implementing classes bind the operations on their own tables through
// bindOperations.
RT_REGISTER(mining::structure::IFuelable, "com.tamsinvoll.mining.structure.IFuelable", rt::Object)
void mining::structure::IFuelable::__reflect(rt::ClassBuilder<IFuelable>&) {}
