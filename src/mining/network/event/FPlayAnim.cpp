/*
 * Plays a named animation on the familiar of the player an event names. The base class reads and
 * writes its own part first and the animation id follows, so both sides must keep that order. fire
 * then starts the animation with a return to idle as its completion.
 */
#include "mining/network/event/FPlayAnim.hpp"

#include "mining/Player.hpp"
#include "mining/familiar/Familiar.hpp"
#include "mining/familiar/FamiliarHandler.hpp"

namespace mining::network::event {

void FPlayAnim::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerChannelEvent::write(out, users);
  out->writeStr(anim);
}

void FPlayAnim::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerChannelEvent::read(in, users);
  anim = in->readStr();
}

void FPlayAnim::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  // Two steps can be empty: the player may have no handler, or the handler no familiar.
  rt::Ref<familiar::Familiar> pet = player->familiar ? player->familiar->familiar : nullptr;
  if (!pet) return;
  // The familiar holds its completion: bound weakly, so the two make no cycle.
  enemy::AttackRenderer* sprite = pet.get();
  pet->runAnimation(anim, rt::self(sprite, &enemy::AttackRenderer::playIdle));
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::FPlayAnim, "com.tamsinvoll.mining.network.event.FPlayAnim",
            mining::network::event::PlayerChannelEvent)
void mining::network::event::FPlayAnim::__reflect(rt::ClassBuilder<FPlayAnim>& b) {
  using E = FPlayAnim;
  b.ctor<>().field("anim", &E::anim).staticValue("CODE", E::CODE);
}
