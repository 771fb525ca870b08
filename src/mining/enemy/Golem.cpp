/*
 * Switches an enemy's blocking, attack power and hostility off while its own cell holds a block.
 * Each of the three asks isFormed first and passes on to Enemy only when that is true. Nothing is
 * stored: the block layer is read at each call, so digging the block away takes effect at once.
 */
#include "mining/enemy/Golem.hpp"

#include <cmath>

#include "mining/enemy/GolemRenderer.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/world/Area.hpp"

namespace mining::enemy {

rt::Ref<lerps::LerpSpriteBase> Golem::createRenderer() {
  return rt::create<GolemRenderer>(rt::Ref<Enemy>(this));
}

bool Golem::isEmbedded() {
  rt::Ref<world::Area> a = getArea();
  if (!a) return false;
  // Rounds to the nearest cell: xPos 39 gives 2, xPos 40 gives 3. Floor keeps this even for
  // negative positions, where a bare cast would round towards zero.
  const int32_t tx = static_cast<int32_t>(std::floor(xPos / 16.0 + 0.5));
  const int32_t ty = static_cast<int32_t>(std::floor(yTile / 16.0 + 0.5));
  return a->getTileId(tx, ty, 0) >= 0;
}

// isEmbedded is also false without an area, so the area has to be tested here as well.
bool Golem::isFormed() { return getArea() && !isEmbedded(); }

bool Golem::isBlocking(const rt::Ref<world::ObjectInfo>& other) {
  return isFormed() && Enemy::isBlocking(other);
}

int32_t Golem::attackPower(const rt::Dynamic& attack, const rt::Dynamic& cut, const rt::Dynamic& spirit,
                           const rt::Dynamic& element, const rt::Dynamic& flag) {
  return isFormed() ? Enemy::attackPower(attack, cut, spirit, element, flag) : 0;
}

bool Golem::isHostile() { return isFormed() && Enemy::isHostile(); }

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::Golem, "com.tamsinvoll.mining.enemy.Golem", mining::enemy::Enemy)
void mining::enemy::Golem::__reflect(rt::ClassBuilder<Golem>& b) {
  using G = Golem;
  b.ctor<rt::Ref<mining::world::ObjectInfo>, double, double>()
      .method("createRenderer", &G::createRenderer)
      .method("isBlocking", &G::isBlocking)
      .method("attackPower", &G::attackPower)
      .method("isHostile", &G::isHostile)
      .method("isEmbedded", &G::isEmbedded);
}
