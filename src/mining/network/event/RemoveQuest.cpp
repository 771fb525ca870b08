/*
 * Carries a quest as an object in memory and as its id on the wire, so after `read` the event
 * holds the receiving game's own quest, and `execute` needs only its id.
 */
#include "mining/network/event/RemoveQuest.hpp"

#include "mining/network/event/QuestNoticeEvent.hpp"
#include "mining/network/event/StateValueEvent.hpp"

namespace mining::network::event {

void RemoveQuest::execute(IConnection*) {
  // `quest` is dereferenced unchecked, so `isValid` must have passed first; without a local state
  // nothing is removed.
  if (rt::Ref<State> state = StateValueEvent::localState()) state->removeQuest(quest->id);
}

void RemoveQuest::write(const rt::Ref<rt::io::Output>& out, const Users&) { QuestNoticeEvent::writeQuest(out, quest); }

void RemoveQuest::read(const rt::Ref<rt::io::Input>& in, const Users&) { quest = QuestNoticeEvent::readQuest(in); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::RemoveQuest, "com.tamsinvoll.mining.network.event.RemoveQuest",
            mining::network::event::NetworkEvent)
void mining::network::event::RemoveQuest::__reflect(rt::ClassBuilder<RemoveQuest>& b) {
  b.ctor<>().field("quest", &RemoveQuest::quest).staticValue("CODE", RemoveQuest::CODE);
}
