#include "mining/network/event/SetEnemyPos.hpp"

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemyRenderer.hpp"

namespace mining::network::event {

bool SetEnemyPos::isValid() { return rt::as<enemy::Enemy>(object) != nullptr; }

void SetEnemyPos::execute() {
  rt::Ref<enemy::Enemy> e = rt::as<enemy::Enemy>(object);
  if (!e) return;
  rt::Ref<enemy::EnemyRenderer> r = rt::as<enemy::EnemyRenderer>(e->renderer);
  if (!r) {
    e->setPosition(x, y, true);
    return;
  }
  r->moveTo(x, y, rate, rt::self(r.get(), &enemy::EnemyRenderer::playIdle));
}

void SetEnemyPos::write(const rt::Ref<rt::io::Output>& out) {
  writeHeader(out);
  out->writeInt32(x);
  out->writeInt32(y);
  out->writeInt32(startX);
  out->writeInt32(startY);
  out->writeDouble(rate);
}

void SetEnemyPos::read(const rt::Ref<rt::io::Input>& in) {
  readHeader(in);
  x = in->readInt32();
  y = in->readInt32();
  startX = in->readInt32();
  startY = in->readInt32();
  rate = in->readDouble();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SetEnemyPos, "com.tamsinvoll.mining.network.event.SetEnemyPos",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::SetEnemyPos::__reflect(rt::ClassBuilder<SetEnemyPos>& b) {
  using E = SetEnemyPos;
  b.ctor<>()
      .field("x", &E::x)
      .field("y", &E::y)
      .field("startX", &E::startX)
      .field("startY", &E::startY)
      .field("rate", &E::rate);
}
