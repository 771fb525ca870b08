// The enemy and traps: which traps it touches, springing the traps it walks
// into, and the capture roll a trap makes on it.

#include <algorithm>
#include <cmath>
#include <vector>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/TrapObject.hpp"
#include "runtime/Math.hpp"

namespace mining::enemy {

bool Enemy::canTouchTrap(const rt::Ref<world::TrapObject>& trap) {
  if (!trap) return false;
  if (renderer && !(renderer->get_alpha() > 0)) return false;
  const double capture = trap->getCapture();
  return isTrue("spirit") ? capture < 0 : capture >= 0;
}

bool Enemy::checkTrap(const rt::Ref<world::TrapObject>& trap) {
  if (!canTouchTrap(trap)) return false;
  trap->activate(rt::Ref<Enemy>(this));
  return true;
}

int32_t Enemy::attemptCatch(double power, int32_t bonus, const rt::Ref<world::Element>& element) {
  if (power == 0) return 0;
  rt::Ref<EnemyInfo> def = getInfo();
  if (!def || !def->getCapture(power, element)) return 0;
  // A sure catch draws no number, so the game's random sequence goes on as
  // if no roll had been made.
  if (catchDifficulty() == 0) return CATCH_ROUNDS;
  const double r = random ? random->call({}).toFloat() : rt::Math::random();
  return catchRoll(power, bonus, element, r);
}

double Enemy::catchDifficulty() const {
  if (!info || !info->xml || !info->xml->exists(rt::String("capture"))) return 1;
  const double c = rt::parseFloat(info->xml->get(rt::String("capture")).view());
  // A "capture" that is no number counts as the default difficulty.
  return std::isnan(c) ? 1 : c;
}

int32_t Enemy::catchRoll(double power, int32_t bonus, const rt::Ref<world::Element>& element, double r) {
  if (power == 0) return 0;
  double p = std::fabs(power) + bonus;
  const double c = catchDifficulty();
  if (c == 0) return CATCH_ROUNDS;
  // A strength of 0 or less (a negative bonus) catches nothing rather than
  // dividing by zero.
  if (!(p > 0)) return 0;
  if (element && element == getDefenseElement()) p *= 4;
  const int32_t max = getMaxHealth();
  // Health above the maximum, or no maximum, counts as full health: the base
  // of the roll stays within [1/3, 1].
  const double h = max > 0 ? std::clamp(static_cast<double>(health) / max, 0.0, 1.0) : 1.0;
  const double base = (3 - 2 * h * h) / 3;
  const double x = std::floor((std::pow(base, c / (2 * p)) + r) * 7);
  int32_t n = std::isnan(x) ? 0 : static_cast<int32_t>(std::clamp(x, 0.0, 7.0));
  if (health == 1 && n > 0) n += 2;
  return std::min(n, CATCH_ROUNDS);
}

void Enemy::changePosition(int32_t x, int32_t top) {
  rt::Ref<world::Area> a = getArea();
  if (a && a->objects) {
    platform::geom::Rectangle box(x, top, _width, _height);
    std::vector<rt::Ref<world::TrapObject>> traps;
    a->objects->getObjects(
        box, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
          rt::Ref<world::TrapObject> t = rt::as<world::TrapObject>(b);
          if (t && t->getLayer() == world::ObjectLayer::TRAP_LAYER && canTouchTrap(t)) traps.push_back(t);
          return false;
        });
    // Sprung after the search: a catch takes the enemy out of the index.
    rt::Ref<Enemy> self(this);
    for (const rt::Ref<world::TrapObject>& t : traps) {
      t->activate(self);
      if (getArea() != a) return;
    }
  }
  world::Object::changePosition(x, top);
}

}  // namespace mining::enemy
