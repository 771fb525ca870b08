/*
 * Adds the attack's list index behind the common attack body and turns it back into an attack on
 * the receiver. The base class's execute finds the engine and calls getAttack here; a null answer
 * ends the replay.
 */
#include "mining/network/event/ArrayAttackNetworkEvent.hpp"

#include "mining/enemy/AttackRenderer.hpp"

namespace mining::network::event {

rt::Ref<enemy::Attack> ArrayAttackNetworkEvent::getAttack(const rt::Ref<enemy::AttackRenderer>& renderer) {
  // The index came over the network, so it is tested against this engine's own list: with 4
  // attacks, 3 is the last one found and 4 gives null.
  if (!renderer || !renderer->attacks || attack < 0 || attack >= renderer->attacks->length()) return nullptr;
  return renderer->attacks->get(attack);
}

void ArrayAttackNetworkEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  AttackNetworkEvent::write(out, users);
  out->writeByte(attack & 0xFF);
}

void ArrayAttackNetworkEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  AttackNetworkEvent::read(in, users);
  attack = in->readByte();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ArrayAttackNetworkEvent,
            "com.tamsinvoll.mining.network.event.ArrayAttackNetworkEvent", mining::network::event::AttackNetworkEvent)
void mining::network::event::ArrayAttackNetworkEvent::__reflect(rt::ClassBuilder<ArrayAttackNetworkEvent>& b) {
  using E = mining::network::event::ArrayAttackNetworkEvent;
  b.ctor<>().field("attack", &E::attack).staticValue("CODE", E::CODE);
}
