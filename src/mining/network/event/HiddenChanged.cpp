/*
 * Carries one nullable string behind the player header and stores it in the player's observable on
 * replay.
 */
#include "mining/network/event/HiddenChanged.hpp"

#include "mining/Player.hpp"

namespace mining::network::event {

void HiddenChanged::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  out->writeStr(slot);
}

void HiddenChanged::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  slot = in->readStr();
}

void HiddenChanged::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  // Null is passed on as a default Dynamic, while an empty string is not null and is set as a
  // value. A player without the observable is left unchanged.
  if (player->hidden) player->hidden->set(slot.isNull() ? rt::Dynamic() : rt::Dynamic(slot));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::HiddenChanged, "com.tamsinvoll.mining.network.event.HiddenChanged",
            mining::network::event::PlayerChannelEvent)
void mining::network::event::HiddenChanged::__reflect(rt::ClassBuilder<HiddenChanged>& b) {
  using E = HiddenChanged;
  b.ctor<>().field("slot", &E::slot).staticValue("CODE", E::CODE);
}
