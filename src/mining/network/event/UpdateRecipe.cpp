/*
 * Passes a station's recipe between games by id and sets it on the local station. `read` turns the
 * id back into a recipe, `isValid` judges the result, and `execute` applies it.
 */
#include "mining/network/event/UpdateRecipe.hpp"

#include "mining/item/Recipe.hpp"
#include "mining/structure/EnchantRecipe.hpp"

namespace mining::network::event {

UpdateRecipe::UpdateRecipe(rt::Ref<structure::EnchantRecipe> station, rt::Ref<item::Recipe> r)
    : StructureNetworkEvent(std::move(station)), recipe(std::move(r)) {}

bool UpdateRecipe::isValid() { return rt::as<structure::EnchantRecipe>(structure) != nullptr && recipe != nullptr; }

void UpdateRecipe::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  StructureNetworkEvent::write(out, users);
  out->writeStr(recipe ? recipe->id : rt::String());
}

void UpdateRecipe::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  StructureNetworkEvent::read(in, users);
  const rt::String id = in->readStr();
  // A null id skips the lookup, so an absent recipe is not looked up as an unknown one.
  recipe = id.isNull() ? nullptr : item::Recipe::get(id);
}

void UpdateRecipe::execute(IConnection*) {
  // Only the station is checked here; it is `isValid` that rejects a null recipe, so it has to be
  // asked before this runs.
  if (auto station = rt::as<structure::EnchantRecipe>(structure)) station->set_recipe(recipe);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::UpdateRecipe, "com.tamsinvoll.mining.network.event.UpdateRecipe",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::UpdateRecipe::__reflect(rt::ClassBuilder<UpdateRecipe>& b) {
  using E = UpdateRecipe;
  b.ctor<rt::Ref<mining::structure::EnchantRecipe>, rt::Ref<mining::item::Recipe>>()
      .field("recipe", &E::recipe)
      .staticValue("CODE", E::CODE);
}
