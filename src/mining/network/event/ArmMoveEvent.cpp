#include "mining/network/event/ArmMoveEvent.hpp"

#include <algorithm>

#include "mining/enemy/Arm.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"

namespace mining::network::event {

bool ArmMoveEvent::isValid() { return rt::as<enemy::Enemy>(object) != nullptr; }

void ArmMoveEvent::execute(IConnection* connection) {
  rt::Ref<enemy::Enemy> e = rt::as<enemy::Enemy>(object);
  if (!e || !e->arms || index < 0 || index >= e->arms->length()) return;
  if (rt::Ref<enemy::Arm> arm = rt::as<enemy::Arm>(e->arms->get(index))) arm->setAngles(angles);
}

void ArmMoveEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  out->writeByte(index & 0xFF);
  const int32_t n = angles ? std::min(angles->length(), MAX_ANGLES) : 0;
  out->writeByte(n);
  for (int32_t i = 0; i < n; ++i) out->writeFloat(angles->get(i));
}

void ArmMoveEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  index = in->readByte();
  const int32_t n = in->readByte();
  angles = rt::make<rt::Array<double>>();
  for (int32_t i = 0; i < n; ++i) angles->push(in->readFloat());
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::ArmMoveEvent, "com.tamsinvoll.mining.network.event.ArmMoveEvent",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::ArmMoveEvent::__reflect(rt::ClassBuilder<ArmMoveEvent>& b) {
  using E = ArmMoveEvent;
  b.ctor<>().field("index", &E::index).field("angles", &E::angles);
}
