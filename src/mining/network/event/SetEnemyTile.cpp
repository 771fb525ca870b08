#include "mining/network/event/SetEnemyTile.hpp"

#include <cmath>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemyRenderer.hpp"

namespace mining::network::event {

bool SetEnemyTile::isValid() { return rt::as<enemy::Enemy>(object) != nullptr; }

void SetEnemyTile::execute(IConnection* connection) {
  rt::Ref<enemy::Enemy> e = rt::as<enemy::Enemy>(object);
  if (!e) return;
  constexpr int32_t T = 16;
  e->setPosition(startX, startY, true);
  rt::Ref<enemy::EnemyRenderer> r = rt::as<enemy::EnemyRenderer>(e->renderer);
  // A rate that is no positive number (also one read off the wire as NaN or
  // an infinity) makes no walk: the enemy idles at the target.
  if (r && rate > 0 && std::isfinite(rate)) {
    r->__setTile(tx, ty, rate);
    return;
  }
  if (r) r->playIdle(rt::Dynamic(r));
  e->setPosition(tx * T, ty * T, true);
}

void SetEnemyTile::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  out->writeInt32(startX);
  out->writeInt32(startY);
  out->writeInt32(tx);
  out->writeInt32(ty);
  out->writeDouble(rate);
}

void SetEnemyTile::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  startX = in->readInt32();
  startY = in->readInt32();
  tx = in->readInt32();
  ty = in->readInt32();
  rate = in->readDouble();
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SetEnemyTile, "com.tamsinvoll.mining.network.event.SetEnemyTile",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::SetEnemyTile::__reflect(rt::ClassBuilder<SetEnemyTile>& b) {
  using E = SetEnemyTile;
  // By name: (enemy, start x, start y, target tile x, target tile y, rate).
  b.ctor<rt::Ref<world::Object>, int32_t, int32_t, int32_t, int32_t, double>()
      .field("startX", &E::startX)
      .field("startY", &E::startY)
      .field("tx", &E::tx)
      .field("ty", &E::ty)
      .field("rate", &E::rate);
}
