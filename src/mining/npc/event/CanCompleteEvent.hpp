#pragma once
// A trigger ("canComplete") that runs whenever the quest its element names
// (re-read at every test) can be completed by the player: tested on items
// reaching the storehouse inventory, quests added, state changes and coin
// changes, and once when made. It runs again on every such event while the
// quest stays completable.

#include "mining/npc/event/XmlEvent.hpp"

namespace mining::npc::event {

class CanCompleteEvent : public XmlEvent {
 public:
  RT_CLASS(CanCompleteEvent)

  CanCompleteEvent(rt::Ref<orvexfl::IXml> xml, rt::Ref<Player> player, rt::Ref<rt::DynStringMap> vars);
  explicit CanCompleteEvent(rt::EmptyTag) : XmlEvent(rt::EmptyTag{}) {}

  // Every listener (also called with null): runs when the state says the
  // quest can be completed.
  void update(const rt::Ref<rt::Event>& event);
  void kill() override;

 private:
  rt::Subscription items_, added_, changed_, coins_;
};

}  // namespace mining::npc::event
