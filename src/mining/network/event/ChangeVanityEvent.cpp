/*
 * Carries the content of one vanity slot from game to game. The item travels as definition id,
 * value and custom name, and read builds a new item from them for fire to force into the player's
 * slot. write and read must keep the same field order.
 */
#include "mining/network/event/ChangeVanityEvent.hpp"

#include "mining/Player.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/WireU16.hpp"

namespace mining::network::event {

void ChangeVanityEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  out->writeStr(slot);
  if (!item) {
    // A null id ends the body, so nothing may follow it: read returns as soon as the look-up finds
    // no definition.
    out->writeStr(rt::String());
    return;
  }
  out->writeStr(item->info ? item->info->id : rt::String());
  WireU16::write(out, item->value, "ChangeVanityEvent", "value");
  out->writeStr(item->getNameStr());
}

void ChangeVanityEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  slot = in->readStr();
  // Cleared first so that the early return below leaves no item.
  item = nullptr;
  rt::Ref<item::ItemInfo> info = item::ItemInfo::_get(in->readStr());
  if (!info) return;
  // Read into a local first, because C++ leaves the order of call arguments open and the value
  // precedes the name in the body.
  const int32_t value = in->readUInt16();
  item = rt::make<item::Item>(info, value, in->readStr());
}

void ChangeVanityEvent::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  if (player->vanity) player->vanity->forceEquip(slot, rt::Dynamic(player), item);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ChangeVanityEvent, "com.tamsinvoll.mining.network.event.ChangeVanityEvent",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::ChangeVanityEvent::__reflect(rt::ClassBuilder<ChangeVanityEvent>& b) {
  using E = ChangeVanityEvent;
  b.ctor<>().field("slot", &E::slot).field("item", &E::item).staticValue("CODE", E::CODE);
}
