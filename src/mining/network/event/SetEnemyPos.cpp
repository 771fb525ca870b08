#include "mining/network/event/SetEnemyPos.hpp"

#include <cmath>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemyRenderer.hpp"

namespace mining::network::event {

SetEnemyPos::SetEnemyPos(rt::Ref<world::Object> enemy, int32_t x, int32_t y, double rate)
    : ObjectNetworkEvent(std::move(enemy)), x(x), y(y), rate(rate) {
  if (object) {
    startX = object->xPos;
    startY = object->yTile;
  }
}

bool SetEnemyPos::isValid() { return rt::as<enemy::Enemy>(object) != nullptr; }

void SetEnemyPos::execute(IConnection* connection) {
  rt::Ref<enemy::Enemy> e = rt::as<enemy::Enemy>(object);
  if (!e) return;
  rt::Ref<enemy::EnemyRenderer> r = rt::as<enemy::EnemyRenderer>(e->renderer);
  // Without a sprite, or with a rate read off the wire that is NaN or an
  // infinity (no move length can be made of it), the enemy is placed at once.
  if (!r || !std::isfinite(rate)) {
    if (r) r->playIdle(rt::Dynamic(r));
    e->setPosition(x, y, true);
    return;
  }
  r->moveTo(x, y, rate, rt::self(r.get(), &enemy::EnemyRenderer::playIdle));
}

void SetEnemyPos::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  out->writeInt32(x);
  out->writeInt32(y);
  out->writeInt32(startX);
  out->writeInt32(startY);
  out->writeDouble(rate);
}

void SetEnemyPos::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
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
  // By name: (enemy, x, y, rate).
  b.ctor<rt::Ref<world::Object>, int32_t, int32_t, double>()
      .field("x", &E::x)
      .field("y", &E::y)
      .field("startX", &E::startX)
      .field("startY", &E::startY)
      .field("rate", &E::rate);
}
