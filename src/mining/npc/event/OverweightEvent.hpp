#pragma once
// A trigger ("overweight") that runs whenever the player's carried
// inventory weighs more than the player's carrying capacity: tested on every
// change of that inventory and once when made, so without "once" it runs on
// every item gained while the player stays over.

#include "mining/npc/event/XmlEvent.hpp"

namespace mining::npc::event {

class OverweightEvent : public XmlEvent {
 public:
  RT_CLASS(OverweightEvent)

  OverweightEvent(rt::Ref<orvexfl::IXml> xml, rt::Ref<Player> player, rt::Ref<rt::DynStringMap> vars);
  explicit OverweightEvent(rt::EmptyTag) : XmlEvent(rt::EmptyTag{}) {}

  // "item_added" of the inventory (also called with null).
  void item_added(const rt::Ref<rt::Event>& event);
  void kill() override;

 private:
  rt::Subscription added_;
};

}  // namespace mining::npc::event
