#include "mining/network/event/ArrayAttackNetworkEvent.hpp"

#include <algorithm>

#include "mining/enemy/AttackRenderer.hpp"

namespace mining::network::event {

void ArrayAttackNetworkEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  out->writeUInt16(std::clamp(index, 0, 0xFFFF));
  out->writeStr(phase);
  out->writeByte(std::clamp(hit, 0, 0xFF));
  out->writeByte(facing ? 1 : 0);
}

void ArrayAttackNetworkEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  index = in->readUInt16();
  phase = in->readStr();
  hit = in->readByte();
  facing = in->readByte() != 0;
}

void ArrayAttackNetworkEvent::execute(IConnection* connection) {
  rt::Ref<enemy::AttackRenderer> sprite = enemy::AttackRenderer::of(object);
  if (!sprite || !sprite->attacks || index < 0 || index >= sprite->attacks->length()) return;
  sprite->replayAttack(sprite->attacks->get(index), phase, hit, facing);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ArrayAttackNetworkEvent,
            "com.tamsinvoll.mining.network.event.ArrayAttackNetworkEvent", mining::network::event::ObjectNetworkEvent)
void mining::network::event::ArrayAttackNetworkEvent::__reflect(rt::ClassBuilder<ArrayAttackNetworkEvent>& b) {
  using E = mining::network::event::ArrayAttackNetworkEvent;
  b.ctor<>()
      .field("index", &E::index)
      .field("phase", &E::phase)
      .field("hit", &E::hit)
      .field("facing", &E::facing);
}
