/*
 * Wraps an animation id in the player header and plays it on the receiving copy through the
 * player's own playAnimation.
 */
#include "mining/network/event/PPlayAnim.hpp"

#include "mining/Player.hpp"

namespace mining::network::event {

void PPlayAnim::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  // PlayerChannelEvent defines no write, so this resolves to PlayerNetworkEvent's one-byte user
  // header, which read consumes in the same way.
  PlayerChannelEvent::write(out, users);
  out->writeStr(anim);
}

void PPlayAnim::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerChannelEvent::read(in, users);
  anim = in->readStr();
}

void PPlayAnim::fire(IConnection*, const rt::Ref<mining::Player>& player) { player->playAnimation(anim, nullptr); }

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::PPlayAnim, "com.tamsinvoll.mining.network.event.PPlayAnim",
            mining::network::event::PlayerChannelEvent)
void mining::network::event::PPlayAnim::__reflect(rt::ClassBuilder<PPlayAnim>& b) {
  using E = PPlayAnim;
  b.ctor<>().field("anim", &E::anim).staticValue("CODE", E::CODE);
}
