#pragma once
// A trigger ("onComplete") that runs when the player's state completes one
// quest. Made with a null quest (an id without a definition) it never runs.

#include "mining/npc/Quest.hpp"
#include "mining/npc/event/XmlEvent.hpp"

namespace mining::npc::event {

class OnCompleteEvent : public XmlEvent {
 public:
  RT_CLASS(OnCompleteEvent)

  OnCompleteEvent(rt::Ref<orvexfl::IXml> xml, rt::Ref<Player> player, rt::Ref<rt::DynStringMap> vars,
                  rt::Ref<Quest> quest);
  explicit OnCompleteEvent(rt::EmptyTag) : XmlEvent(rt::EmptyTag{}) {}

  rt::Ref<Quest> quest;

  // "complete_quest" of the state: runs when the completed quest is `quest`.
  void update(const rt::Ref<rt::Event>& event);
  void kill() override;

 private:
  rt::Subscription completed_;
};

}  // namespace mining::npc::event
