/*
 * Replays an enemy's step or stop as another game reported it. Reading fills the pixel start, the
 * target tile and the speed in the same order that writing emits them. Execution then picks one of
 * four outcomes: stop, place without a sprite, place with an idle sprite, or walk.
 */
#include "mining/network/event/SetEnemyTile.hpp"

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/network/event/SetEnemyPos.hpp"
#include "mining/network/event/WireFloat.hpp"

namespace mining::network::event {

bool SetEnemyTile::isValid() { return rt::as<enemy::Enemy>(object) != nullptr; }

void SetEnemyTile::execute(IConnection*) {
  rt::Ref<enemy::Enemy> e = rt::as<enemy::Enemy>(object);
  if (!e) return;
  constexpr int32_t T = 16;
  // A stop uses only the pixel position; the target tile is ignored.
  if (speed == 0) {
    e->playAnimation(rt::String("idle"), nullptr);
    e->setPosition(fromX, fromY, true);
    return;
  }
  // Tiles become pixels by multiplying by 16, so tile (5, 3) places the enemy at (80, 48).
  if (!e->renderer) {
    e->setPosition(x * T, y * T);
    return;
  }
  // The start position is set before the walk is checked and begun, so the sprite walks from where
  // the sender's enemy stood, not from this copy's place.
  e->setPosition(fromX, fromY);
  rt::Ref<enemy::EnemyRenderer> r = rt::cast<enemy::EnemyRenderer>(e->renderer);
  if (!SetEnemyPos::walkable(*e, x * T, y * T, speed)) {
    r->playIdle(rt::Dynamic(r));
    e->setPosition(x * T, y * T, true);
    return;
  }
  r->__setTile(x, y, speed);
}

void SetEnemyTile::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  out->writeInt32(fromX);
  out->writeInt32(fromY);
  out->writeInt16(x);
  out->writeInt16(y);
  out->writeFloat(speed);
}

void SetEnemyTile::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  fromX = in->readInt32();
  fromY = in->readInt32();
  x = in->readInt16();
  y = in->readInt16();
  speed = WireFloat::read(in, "SetEnemyTile", "speed");
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SetEnemyTile, "com.tamsinvoll.mining.network.event.SetEnemyTile",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::SetEnemyTile::__reflect(rt::ClassBuilder<SetEnemyTile>& b) {
  using E = SetEnemyTile;
  // By name: (enemy, from x, from y, tile x, tile y, speed).
  b.ctor<rt::Ref<world::Object>, int32_t, int32_t, int32_t, int32_t, double>()
      .field("fromX", &E::fromX)
      .field("fromY", &E::fromY)
      .field("x", &E::x)
      .field("y", &E::y)
      .field("speed", &E::speed);
}
