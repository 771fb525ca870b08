/*
 * Carries an item id behind the player header and records it through the player's setSeenItem.
 */
#include "mining/network/event/PSeenItem.hpp"

#include "mining/Player.hpp"

namespace mining::network::event {

void PSeenItem::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  out->writeStr(id);
}

void PSeenItem::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  id = in->readStr();
}

// There is no null test here: a null id is turned down by isValid, so that check has to come
// before the event is fired.
void PSeenItem::fire(IConnection*, const rt::Ref<mining::Player>& player) { player->setSeenItem(id); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::PSeenItem, "com.tamsinvoll.mining.network.event.PSeenItem",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::PSeenItem::__reflect(rt::ClassBuilder<PSeenItem>& b) {
  using E = PSeenItem;
  b.ctor<rt::String, rt::String>().field("id", &E::id).staticValue("CODE", E::CODE);
}
