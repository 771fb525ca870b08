/*
 * Runs an XML action when the carried inventory weighs more than the player's capacity. The
 * constructor subscribes item_added to the inventory and calls it once for a load already carried;
 * each later call weighs again, so the action repeats on further item events while the load stays
 * too heavy.
 */
#include "mining/npc/event/OverweightEvent.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemEvent.hpp"

namespace mining::npc::event {

OverweightEvent::OverweightEvent(rt::Ref<orvexfl::IXml> xml, rt::Ref<Player> player, rt::Ref<rt::DynStringMap> vars)
    : XmlEvent(std::move(xml), std::move(player), std::move(vars)) {
  if (!listening()) return;
  added_ = rt::Subscription(this->player->inventory, item::ItemEvent::ITEM_ADDED,
                            rt::bind(this, &OverweightEvent::item_added));
  item_added(nullptr);
}

void OverweightEvent::item_added(const rt::Ref<rt::Event>&) {
  if (!player || !player->inventory) return;
  // A player without a capacity value counts as having 0, so any positive weight is too much.
  const int32_t capacity = player->capacity ? player->capacity->get().toInt() : 0;
  // The limit itself is allowed: with capacity 50, a weight of 50 does nothing and 51 runs the
  // action.
  if (player->inventory->weight > capacity) execute();
}

void OverweightEvent::kill() {
  added_.clear();
  XmlEvent::kill();
}

}  // namespace mining::npc::event

RT_REGISTER(mining::npc::event::OverweightEvent, "com.tamsinvoll.mining.npc.event.OverweightEvent",
            mining::npc::event::XmlEvent)
void mining::npc::event::OverweightEvent::__reflect(rt::ClassBuilder<OverweightEvent>& b) {
  using E = OverweightEvent;
  b.ctor<rt::Ref<orvexfl::IXml>, rt::Ref<Player>, rt::Ref<rt::DynStringMap>>()
      .method("item_added", &E::item_added)
      .method("kill", &E::kill);
}
