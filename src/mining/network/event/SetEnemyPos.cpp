/*
 * Replays an enemy's move from a recorded start to a target. The constructor takes the start from
 * where the enemy is at that moment, write and read carry start, target and speed in one fixed
 * order, and execute chooses between an animated move and a direct placement, with walkable
 * deciding whether the animation's length can be counted.
 */
#include "mining/network/event/SetEnemyPos.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/network/event/WireFloat.hpp"

namespace mining::network::event {

SetEnemyPos::SetEnemyPos(rt::Ref<world::Object> enemy, int32_t x, int32_t y, double speed)
    : ObjectNetworkEvent(std::move(enemy)), x(x), y(y), speed(speed) {
  fromX = object->xPos;
  fromY = object->yTile;
}

bool SetEnemyPos::isValid() { return rt::as<enemy::Enemy>(object) != nullptr; }

// Worked out in doubles, so distant coordinates cannot overflow before the comparison. Legs of 300
// and 100 at speed 2 give 400 * 2 + 1 = 801, below 2147483647, so the move is allowed.
bool SetEnemyPos::walkable(const world::BaseObject& o, int32_t x, int32_t y, double speed) {
  if (!std::isfinite(speed)) return false;
  // The straight distance is at most the sum of the two legs.
  const double legs = std::fabs(static_cast<double>(x) - o.xPos) + std::fabs(static_cast<double>(y) - o.yTile);
  return legs * std::fabs(speed) + 1 < static_cast<double>(std::numeric_limits<int32_t>::max());
}

void SetEnemyPos::execute(IConnection*) {
  rt::Ref<enemy::Enemy> e = rt::as<enemy::Enemy>(object);
  if (!e) return;
  if (!e->renderer) {
    e->setPosition(x, y);
    return;
  }
  // Must come before walkable and moveTo: walkable measures from the enemy's current position, so
  // the recorded start has to be in place first.
  e->setPosition(fromX, fromY);
  rt::Ref<enemy::EnemyRenderer> r = rt::cast<enemy::EnemyRenderer>(e->renderer);
  if (!walkable(*e, x, y, speed)) {
    r->playIdle(rt::Dynamic(r));
    e->setPosition(x, y, true);
    return;
  }
  r->moveTo(x, y, speed, rt::self(r.get(), &enemy::EnemyRenderer::playIdle));
}

void SetEnemyPos::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  out->writeInt32(fromX);
  out->writeInt32(fromY);
  out->writeInt32(x);
  out->writeInt32(y);
  out->writeFloat(speed);
}

void SetEnemyPos::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  fromX = in->readInt32();
  fromY = in->readInt32();
  x = in->readInt32();
  y = in->readInt32();
  speed = WireFloat::read(in, "SetEnemyPos", "speed");
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::SetEnemyPos, "com.tamsinvoll.mining.network.event.SetEnemyPos",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::SetEnemyPos::__reflect(rt::ClassBuilder<SetEnemyPos>& b) {
  using E = SetEnemyPos;
  // By name: (enemy, x, y, speed).
  b.ctor<rt::Ref<world::Object>, int32_t, int32_t, double>()
      .field("fromX", &E::fromX)
      .field("fromY", &E::fromY)
      .field("x", &E::x)
      .field("y", &E::y)
      .field("speed", &E::speed);
}
