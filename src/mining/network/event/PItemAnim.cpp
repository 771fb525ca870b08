/*
 * Carries one slot animation between games: write and read put slot, anim and loop behind the
 * player header, and fire hands them to the player's sprite. The body has no field tags, so both
 * methods must keep the same order.
 */
#include "mining/network/event/PItemAnim.hpp"

#include "mining/Player.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"

namespace mining::network::event {

void PItemAnim::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  out->writeStr(slot);
  out->writeStr(anim);
  out->writeByte(loop ? 1 : 0);
}

void PItemAnim::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  slot = in->readStr();
  anim = in->readStr();
  loop = in->readByte() == 1;
}

void PItemAnim::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  // A renderer that is not a PlayerRendererBase makes the cast null, and the event then does
  // nothing.
  if (rt::Ref<renderer::PlayerRendererBase> sprite = rt::as<renderer::PlayerRendererBase>(player->renderer))
    sprite->setItemAnimation(slot, anim, loop, false);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::PItemAnim, "com.tamsinvoll.mining.network.event.PItemAnim",
            mining::network::event::PlayerNetworkEvent)
void mining::network::event::PItemAnim::__reflect(rt::ClassBuilder<PItemAnim>& b) {
  using E = PItemAnim;
  // `user` is registered by PlayerNetworkEvent, so only the added fields appear here.
  b.ctor<>().field("slot", &E::slot).field("anim", &E::anim).field("loop", &E::loop).staticValue("CODE", E::CODE);
}
