#include "mining/enemy/Enemy.hpp"

#include "mining/world/HitLog.hpp"
#include "mining/world/ObjectLayer.hpp"

namespace mining::enemy {

Enemy::Enemy(rt::Ref<world::ObjectInfo> i, double px, double py)
    : world::Object(i, static_cast<int32_t>(px), static_cast<int32_t>(py)) {}

bool Enemy::isHostile() { return hostile; }

void Enemy::setMinDefense(int32_t v) {
  if (v == minDefense) return;
  minDefense = v;
  dispatchEvent(rt::make<rt::Event>(UPDATE_DEFENSE));
}

int32_t Enemy::getLayer() { return world::ObjectLayer::ENEMY_LAYER; }

bool Enemy::isBlocking(const rt::Ref<world::ObjectInfo>&) { return false; }

rt::Ref<rt::Array<rt::Ref<rt::Anon>>> Enemy::hits;

bool Enemy::canBeAttacked(const rt::Dynamic&, bool) { return attackable; }

int32_t Enemy::loseHealth(int32_t amount, int32_t flags, const rt::Dynamic& attacker,
                          const rt::Ref<world::Element>& element, double direction, bool playSound) {
  world::HitLog::blow(hits, amount, flags, attacker, element, direction);
  return world::Object::loseHealth(amount, flags, attacker, element, direction, playSound);
}

void Enemy::knockback(int32_t amount, bool ignoreObjects) {
  if (hits) {
    auto rec = rt::make<rt::Anon>();
    rec->set("knockback", rt::Dynamic(amount));
    hits->push(rec);
  }
  world::Object::knockback(amount, ignoreObjects);
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::Enemy, "com.tamsinvoll.mining.enemy.Enemy", mining::world::Object)
void mining::enemy::Enemy::__reflect(rt::ClassBuilder<mining::enemy::Enemy>& b) {
  using E = mining::enemy::Enemy;
  b.field("hostile", &E::hostile)
      .method("isHostile", &E::isHostile)
      .field("minDefense", &E::minDefense)
      .method("getMinDefense", &E::getMinDefense)
      .method("setMinDefense", &E::setMinDefense)
      .field("attackable", &E::attackable)
      .method("canBeAttacked", &E::canBeAttacked)
      .staticField("hits", &E::hits);
}
