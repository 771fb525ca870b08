/*
 * Moves a custom name from one value to another for items of one definition and value. The item
 * reference goes through PItemEvent's helpers, so both events resolve definitions alike, and fire
 * leaves the actual move to the inventory.
 */
#include "mining/network/event/PItemRename.hpp"

#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/network/event/PItemEvent.hpp"
#include "mining/network/event/WireU16.hpp"

namespace mining::network::event {

void PItemRename::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  PItemEvent::writeItem(out, item);
  // Clamping changes which items are addressed: a value of 70000 arrives as 65535, and the
  // receiver renames items of that value.
  WireU16::write(out, value, "PItemRename", "value");
  out->writeStr(from);
  out->writeStr(to);
}

void PItemRename::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  item = PItemEvent::readItem(in);
  value = in->readUInt16();
  // `from` and `to` are both plain strings, so swapping them on one side would still compile and
  // would reverse the rename.
  from = in->readStr();
  to = in->readStr();
}

void PItemRename::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  if (item && player->inventory) player->inventory->changeName(item, value, from, to);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::PItemRename, "com.tamsinvoll.mining.network.event.PItemRename",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::PItemRename::__reflect(rt::ClassBuilder<PItemRename>& b) {
  using E = PItemRename;
  b.ctor<>()
      .field("item", &E::item)
      .field("value", &E::value)
      .field("from", &E::from)
      .field("to", &E::to)
      .staticValue("CODE", E::CODE);
}
