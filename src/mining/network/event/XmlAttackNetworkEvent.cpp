#include "mining/network/event/XmlAttackNetworkEvent.hpp"

#include <algorithm>

#include "mining/enemy/AttackRenderer.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Throw.hpp"

namespace mining::network::event {

void XmlAttackNetworkEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  rt::Ref<enemy::Attack> a = attack ? attack : rt::make<enemy::Attack>(0);
  out->writeInt32(a->damage);
  out->writeStr(a->type);
  out->writeStr(a->animation);
  out->writeInt32(a->range);
  out->writeInt32(a->knockback);
  out->writeDouble(a->cooldown);
  out->writeDouble(a->cost);
  rt::String text = a->xml ? a->xml->toString() : rt::String();
  if (!text.isNull() && text.byteLength() > rt::io::kMaxStringRecord) text = rt::String();
  out->writeStr(text);
  out->writeStr(phase);
  out->writeByte(std::clamp(hit, 0, 0xFF));
  out->writeByte(facing ? 1 : 0);
}

void XmlAttackNetworkEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  const int32_t damage = in->readInt32();
  const rt::String type = in->readStr();
  const rt::String animation = in->readStr();
  attack = rt::make<enemy::Attack>(damage, type, animation);
  attack->range = in->readInt32();
  attack->knockback = in->readInt32();
  attack->cooldown = in->readDouble();
  attack->cost = in->readDouble();
  const rt::String text = in->readStr();
  if (!text.isNull()) {
    try {
      attack->xml = rt::Xml::parseElement(text);
    } catch (const rt::Throw&) {
      // A broken element: the attack is shown without its definition.
      RT_TRACE(rt::Dynamic(rt::String("XmlAttackNetworkEvent: bad attack element")));
      attack->xml = nullptr;
    }
  }
  phase = in->readStr();
  hit = in->readByte();
  facing = in->readByte() != 0;
}

void XmlAttackNetworkEvent::execute(IConnection* connection) {
  rt::Ref<enemy::AttackRenderer> sprite = enemy::AttackRenderer::of(object);
  if (sprite && attack) sprite->replayAttack(attack, phase, hit, facing);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::XmlAttackNetworkEvent, "com.tamsinvoll.mining.network.event.XmlAttackNetworkEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::XmlAttackNetworkEvent::__reflect(rt::ClassBuilder<XmlAttackNetworkEvent>& b) {
  using E = mining::network::event::XmlAttackNetworkEvent;
  b.ctor<>()
      .field("attack", &E::attack)
      .field("phase", &E::phase)
      .field("hit", &E::hit)
      .field("facing", &E::facing);
}
