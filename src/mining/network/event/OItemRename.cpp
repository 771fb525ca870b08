/*
 * Finds the inventory a rename works on and registers the event's fields for reflection.
 */
#include "mining/network/event/OItemRename.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/network/event/OItemEvent.hpp"

namespace mining::network::event {

// Shares the lookup of the item count event, so renames and counts reach the same inventory. The
// result is null without an object or a watched inventory, so callers must check it.
rt::Ref<item::Inventory> OItemRename::renamed() { return OItemEvent::watchedInventory(object); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::OItemRename, "com.tamsinvoll.mining.network.event.OItemRename",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::OItemRename::__reflect(rt::ClassBuilder<OItemRename>& b) {
  using E = OItemRename;
  b.ctor<rt::Ref<mining::world::Object>, rt::Ref<mining::item::ItemInfo>, int32_t, rt::String, rt::String>()
      .field<rt::Ref<mining::item::ItemInfo>>("item", &E::item)
      .field<int32_t>("value", &E::value)
      .field<rt::String>("from", &E::from)
      .field<rt::String>("to", &E::to)
      .staticValue("CODE", E::CODE);
}
