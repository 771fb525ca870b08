/*
 * Sends the pause flag as one byte after the player header and stores it in the copy's `paused`
 * holder.
 */
#include "mining/network/event/PauseChanged.hpp"

#include "mining/Player.hpp"

namespace mining::network::event {

void PauseChanged::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  out->writeByte(paused ? 1 : 0);
}

void PauseChanged::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  // readBool accepts only 1, so a byte of 2 reads as false.
  paused = readBool(in);
}

void PauseChanged::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  // The flag is set inside the existing holder, which is not replaced; a player without one is
  // left alone.
  if (player->paused) player->paused->set(rt::Dynamic(paused));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::PauseChanged, "com.tamsinvoll.mining.network.event.PauseChanged",
            mining::network::event::PlayerChannelEvent)
void mining::network::event::PauseChanged::__reflect(rt::ClassBuilder<PauseChanged>& b) {
  using E = PauseChanged;
  b.ctor<rt::String, bool>().field("paused", &E::paused).staticValue("CODE", E::CODE);
}
