/*
 * Runs an XML action when one particular quest is completed. The constructor subscribes update to
 * the state's completion event and makes no first test, so a quest completed earlier does not
 * count. update compares the event's quest with the stored one, and kill ends the listening.
 */
#include "mining/npc/event/OnCompleteEvent.hpp"

#include "mining/State.hpp"
#include "orvexfl/events/ObjectEvent.hpp"

namespace mining::npc::event {

OnCompleteEvent::OnCompleteEvent(rt::Ref<orvexfl::IXml> xml, rt::Ref<Player> player, rt::Ref<rt::DynStringMap> vars,
                                 rt::Ref<Quest> quest)
    : XmlEvent(std::move(xml), std::move(player), std::move(vars)) {
  if (listening())
    completed_ = rt::Subscription(this->player->state, rt::Atom(State::COMPLETE_QUEST),
                                  rt::bind(this, &OnCompleteEvent::update));
  this->quest = std::move(quest);
}

void OnCompleteEvent::update(const rt::Ref<rt::Event>& event) {
  auto e = rt::as<orvexfl::events::ObjectEvent>(event);
  // The match is by object identity, so the event must carry the very quest object held here. An
  // event of another type casts to null and is ignored.
  if (e && quest && e->data.object() == quest.get()) execute();
}

void OnCompleteEvent::kill() {
  completed_.clear();
  XmlEvent::kill();
}

}  // namespace mining::npc::event

RT_REGISTER(mining::npc::event::OnCompleteEvent, "com.tamsinvoll.mining.npc.event.OnCompleteEvent",
            mining::npc::event::XmlEvent)
void mining::npc::event::OnCompleteEvent::__reflect(rt::ClassBuilder<OnCompleteEvent>& b) {
  using E = OnCompleteEvent;
  b.ctor<rt::Ref<orvexfl::IXml>, rt::Ref<Player>, rt::Ref<rt::DynStringMap>, rt::Ref<Quest>>()
      .field("quest", &E::quest)
      .method("update", &E::update)
      .method("kill", &E::kill);
}
