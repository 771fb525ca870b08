/*
 * Moves a recipe list name and a recipe between games as two strings, which write and read must
 * take in the same order. The recipe is looked up by id on arrival, so after read the event refers
 * to the receiving game's own recipe object.
 */
#include "mining/network/event/RecipeListEvent.hpp"

namespace mining::network::event {

void RecipeListEvent::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  out->writeStr(structure);
  out->writeStr(recipe ? recipe->id : rt::String());
}

void RecipeListEvent::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  structure = in->readStr();
  const rt::String id = in->readStr();
  recipe = id.isNull() ? nullptr : item::Recipe::get(id);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RecipeListEvent, "com.tamsinvoll.mining.network.event.RecipeListEvent",
            mining::network::event::NetworkEvent)
void mining::network::event::RecipeListEvent::__reflect(rt::ClassBuilder<RecipeListEvent>& b) {
  b.field("structure", &RecipeListEvent::structure).field("recipe", &RecipeListEvent::recipe);
}
