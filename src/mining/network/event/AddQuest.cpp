/*
 * Replays a quest taken elsewhere in two independent steps: the local state, when there is one,
 * gets the quest, and the notice is raised even without a state.
 */
#include "mining/network/event/AddQuest.hpp"

#include "mining/Main.hpp"
#include "mining/network/event/StateValueEvent.hpp"

namespace mining::network::event {

void AddQuest::execute(IConnection*) {
  if (rt::Ref<State> state = StateValueEvent::localState()) state->addQuest(quest);
  notice(rt::String("add_quest"));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::AddQuest, "com.tamsinvoll.mining.network.event.AddQuest",
            mining::network::event::QuestNoticeEvent)
void mining::network::event::AddQuest::__reflect(rt::ClassBuilder<AddQuest>& b) {
  b.ctor<>().staticValue("CODE", AddQuest::CODE);
}
