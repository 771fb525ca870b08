/*
 * Passes the received `structure` and recipe to the local state; without a local state the event
 * does nothing, and unlike the quest events it raises no notice.
 */
#include "mining/network/event/AddRecipe.hpp"

#include "mining/network/event/StateValueEvent.hpp"

namespace mining::network::event {

void AddRecipe::execute(IConnection*) {
  if (rt::Ref<State> state = StateValueEvent::localState()) state->addRecipe(structure, recipe);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::AddRecipe, "com.tamsinvoll.mining.network.event.AddRecipe",
            mining::network::event::RecipeListEvent)
void mining::network::event::AddRecipe::__reflect(rt::ClassBuilder<AddRecipe>& b) {
  b.ctor<>().staticValue("CODE", AddRecipe::CODE);
}
