/*
 * Replays a quest completion on the local state, then raises the matching notice.
 */
#include "mining/network/event/CompleteQuest.hpp"

#include "mining/Main.hpp"
#include "mining/network/event/StateValueEvent.hpp"

namespace mining::network::event {

void CompleteQuest::execute(IConnection*) {
  if (rt::Ref<State> state = StateValueEvent::localState()) {
    // With no running app the player is passed as null and the completion is still attempted.
    rt::Ref<Main> app = Main::running();
    state->completeQuest(app ? app->player : nullptr, quest, false, nullptr, 0, false);
  }
  // Outside the condition, so the notice is raised even without a local state.
  notice(rt::String("complete_quest"));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::CompleteQuest, "com.tamsinvoll.mining.network.event.CompleteQuest",
            mining::network::event::QuestNoticeEvent)
void mining::network::event::CompleteQuest::__reflect(rt::ClassBuilder<CompleteQuest>& b) {
  b.ctor<>().staticValue("CODE", CompleteQuest::CODE);
}
