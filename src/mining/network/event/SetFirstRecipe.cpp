/*
 * Hands the received structure and recipe to the local game state, which does the reordering
 * itself; when there is no local state, the event changes nothing.
 */
#include "mining/network/event/SetFirstRecipe.hpp"

#include "mining/network/event/StateValueEvent.hpp"

namespace mining::network::event {

void SetFirstRecipe::execute(IConnection*) {
  if (rt::Ref<State> state = StateValueEvent::localState()) state->setFirstRecipe(structure, recipe);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SetFirstRecipe, "com.tamsinvoll.mining.network.event.SetFirstRecipe",
            mining::network::event::RecipeListEvent)
void mining::network::event::SetFirstRecipe::__reflect(rt::ClassBuilder<SetFirstRecipe>& b) {
  b.ctor<>().staticValue("CODE", SetFirstRecipe::CODE);
}
