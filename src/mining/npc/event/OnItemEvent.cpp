/*
 * Runs an XML action when the player's carried inventory gains the watched item. The constructor
 * subscribes update to the inventory's item event without testing what is already carried, and
 * update filters by item and by sign of the change.
 */
#include "mining/npc/event/OnItemEvent.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemEvent.hpp"

namespace mining::npc::event {

OnItemEvent::OnItemEvent(rt::Ref<orvexfl::IXml> xml, rt::Ref<Player> player, rt::Ref<rt::DynStringMap> vars,
                         rt::Ref<item::ItemInfo> item)
    : XmlEvent(std::move(xml), std::move(player), std::move(vars)) {
  if (listening())
    added_ = rt::Subscription(this->player->inventory, item::ItemEvent::ITEM_ADDED, rt::bind(this, &OnItemEvent::update));
  this->item = std::move(item);
}

void OnItemEvent::update(const rt::Ref<rt::Event>& event) {
  auto e = rt::as<item::ItemEvent>(event);
  // A gain of 3 runs the action once, not three times; a delta of 0 or -3 does nothing. With a
  // null item no event matches.
  if (e && item && e->item == item && e->delta > 0) execute();
}

void OnItemEvent::kill() {
  added_.clear();
  XmlEvent::kill();
}

}  // namespace mining::npc::event

RT_REGISTER(mining::npc::event::OnItemEvent, "com.tamsinvoll.mining.npc.event.OnItemEvent",
            mining::npc::event::XmlEvent)
void mining::npc::event::OnItemEvent::__reflect(rt::ClassBuilder<OnItemEvent>& b) {
  using E = OnItemEvent;
  b.ctor<rt::Ref<orvexfl::IXml>, rt::Ref<Player>, rt::Ref<rt::DynStringMap>, rt::Ref<item::ItemInfo>>()
      .field("item", &E::item)
      .method("update", &E::update)
      .method("kill", &E::kill);
}
