#include "mining/enemy/Enemy.hpp"

#include <cmath>
#include <vector>

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/LootIterator.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/HitLog.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/TrapObject.hpp"
#include "runtime/Math.hpp"

namespace mining::enemy {

Enemy::Enemy(rt::Ref<world::ObjectInfo> i, double px, double py)
    : world::Object(i, static_cast<int32_t>(px), static_cast<int32_t>(py)) {
  static const rt::String elementName("element");
  if (info && info->xml && info->xml->exists(elementName)) element = world::Element::get(info->xml->get(elementName));
}

rt::Ref<world::Element> Enemy::getDefenseElement() { return element; }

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

rt::Ref<rt::Function> Enemy::random;

void Enemy::onDeath(const rt::Dynamic& attacker, const rt::Ref<world::Element>& el) {
  world::Object::onDeath(attacker, el);
  rt::Ref<world::Area> a = getArea();
  if (a && a->objects && a->objects->contains(this))
    a->objects->destroyObject(rt::Ref<orvex::pack::Boundable>(this), attacker.as<rt::Object>(), el);
}

rt::Ref<EnemyInfo> Enemy::getEnemyInfo() const { return rt::as<EnemyInfo>(info); }

rt::Dynamic Enemy::getLoot(const rt::Ref<rt::Object>& element, bool) {
  rt::Ref<EnemyInfo> def = getEnemyInfo();
  if (!def) return rt::Dynamic();
  return rt::Dynamic(rt::make<LootIterator>(def->loot, rt::as<world::Element>(element)));
}

bool Enemy::canTouchTrap(const rt::Ref<world::TrapObject>& trap) {
  if (!trap) return false;
  if (renderer && renderer->get_alpha() <= 0) return false;
  static const rt::String spirit("spirit");
  const bool isSpirit = info && info->xml && info->xml->get(spirit).view() == "true";
  const double capture = trap->getCapture();
  return isSpirit ? capture < 0 : capture >= 0;
}

int32_t Enemy::attemptCatch(double capture, int32_t trapping, const rt::Ref<world::Element>& element) {
  if (capture == 0) return 0;
  rt::Ref<EnemyInfo> def = getEnemyInfo();
  if (!def || !def->getCapture(capture, element)) return 0;
  const double r = random ? random->call({}).toFloat() : rt::Math::random();
  return catchRoll(capture, trapping, element, r);
}

int32_t Enemy::catchRoll(double capture, int32_t trapping, const rt::Ref<world::Element>& element, double r) {
  if (capture == 0) return 0;
  double c = std::fabs(capture) + trapping;
  // A strength of 0 or less (a negative trapping) catches nothing rather than
  // dividing by zero.
  if (!(c > 0)) return 0;
  double v = 1;
  static const rt::String captureName("capture");
  if (info && info->xml && info->xml->exists(captureName)) {
    v = rt::parseFloat(info->xml->get(captureName).view());
    if (v == 0) return 7;
    if (std::isnan(v)) v = 1;
  }
  if (element && element == getDefenseElement()) c *= 4;
  const int32_t max = getMaxHealth();
  double h = max > 0 ? static_cast<double>(health) / max : 1.0;
  // Health above the maximum would make the base negative (no real power).
  h = std::clamp(h, 0.0, 1.0);
  const double base = (3 - 2 * h * h) / 3;
  const double x = std::floor((std::pow(base, v / (2 * c)) + r) * 7);
  int32_t result = std::isnan(x) ? 0 : static_cast<int32_t>(std::clamp(x, 0.0, 7.0));
  if (health == 1 && result > 0) result += 2;
  return std::min(result, 7);
}

void Enemy::changePosition(int32_t x, int32_t top) {
  rt::Ref<world::Area> a = getArea();
  if (a && a->objects) {
    rt::Ref<platform::geom::Rectangle> box = rt::make<platform::geom::Rectangle>(x, top, _width, _height);
    std::vector<rt::Ref<world::TrapObject>> traps;
    a->objects->getObjects(
        *box,
        [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
          rt::Ref<world::TrapObject> t = rt::as<world::TrapObject>(b);
          if (t && t->getLayer() == world::ObjectLayer::TRAP_LAYER && canTouchTrap(t)) traps.push_back(t);
          return false;
        });
    rt::Ref<Enemy> self(this);
    for (const rt::Ref<world::TrapObject>& t : traps) {
      if (getArea() != a) break;
      t->activate(self);
    }
    if (getArea() != a) return;
  }
  world::Object::changePosition(x, top);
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
      .staticField("hits", &E::hits)
      .field("element", &E::element)
      .method("getEnemyInfo", &E::getEnemyInfo)
      .method("canTouchTrap", &E::canTouchTrap)
      .method("attemptCatch", &E::attemptCatch)
      .staticField("random", &E::random);
}
