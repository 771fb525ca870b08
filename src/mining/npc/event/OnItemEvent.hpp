#pragma once
// A trigger ("onItem") that runs when items of one definition arrive in the
// player's carried inventory (never for removals or other items).

#include "mining/item/ItemInfo.hpp"
#include "mining/npc/event/XmlEvent.hpp"

namespace mining::npc::event {

class OnItemEvent : public XmlEvent {
 public:
  RT_CLASS(OnItemEvent)

  OnItemEvent(rt::Ref<orvexfl::IXml> xml, rt::Ref<Player> player, rt::Ref<rt::DynStringMap> vars,
              rt::Ref<item::ItemInfo> item);
  explicit OnItemEvent(rt::EmptyTag) : XmlEvent(rt::EmptyTag{}) {}

  rt::Ref<item::ItemInfo> item;

  // "item_added" of the inventory: runs for a gain (positive delta) of `item`.
  void update(const rt::Ref<rt::Event>& event);
  void kill() override;

 private:
  rt::Subscription added_;
};

}  // namespace mining::npc::event
