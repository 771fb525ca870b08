/*
 * Supplies the inventory that the rename logic inherited from ItemRename works on, here the one of
 * the event's structure.
 */
#include "mining/network/event/SItemRename.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/structure/Structure.hpp"

namespace mining::network::event {

// Looked up on each call, so it follows the inventory the structure has at that moment; null when
// the structure did not resolve or keeps no inventory.
rt::Ref<item::Inventory> SItemRename::renamed() { return structure ? structure->inventory : nullptr; }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SItemRename, "com.tamsinvoll.mining.network.event.SItemRename",
            mining::network::event::StructureNetworkEvent)
void mining::network::event::SItemRename::__reflect(rt::ClassBuilder<SItemRename>& b) {
  using E = SItemRename;
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<mining::item::ItemInfo>, int32_t, rt::String, rt::String>()
      .field<rt::Ref<mining::item::ItemInfo>>("item", &E::item)
      .field<int32_t>("value", &E::value)
      .field<rt::String>("from", &E::from)
      .field<rt::String>("to", &E::to)
      .staticValue("CODE", E::CODE);
}
