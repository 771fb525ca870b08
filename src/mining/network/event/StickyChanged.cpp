/*
 * Sends one sticky flag change of a player's inventory. The key and the flag follow the player
 * header in the same order in `write` and `read`, and `fire` then applies them to the player it is
 * given.
 */
#include "mining/network/event/StickyChanged.hpp"

#include "mining/Player.hpp"

namespace mining::network::event {

void StickyChanged::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  out->writeStr(item);
  out->writeByte(value ? 1 : 0);
}

void StickyChanged::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  item = in->readStr();
  // A byte such as 2 reads as false, the same as 0.
  value = in->readByte() == 1;
}

void StickyChanged::fire(IConnection*, const rt::Ref<mining::Player>& player) { player->setItemSticky(item, value); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::StickyChanged, "com.tamsinvoll.mining.network.event.StickyChanged",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::StickyChanged::__reflect(rt::ClassBuilder<StickyChanged>& b) {
  using E = StickyChanged;
  b.ctor<>().field("item", &E::item).field("value", &E::value).staticValue("CODE", E::CODE);
}
