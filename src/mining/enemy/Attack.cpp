#include "mining/enemy/Attack.hpp"

#include <cmath>

#include "runtime/Dynamic.hpp"

namespace mining::enemy {

Attack::Attack(int32_t damage_, rt::String type_, rt::String animation_, double range_, double cost_)
    : damage(damage_),
      type(type_.isNull() ? rt::String("melee") : std::move(type_)),
      animation(std::move(animation_)),
      range(std::isfinite(range_) ? rt::floatToInt(std::floor(16 * range_ + 0.5)) : 0),
      cost(cost_) {}

RT_REGISTER(Attack, "com.tamsinvoll.mining.enemy.Attack", rt::Object)
void Attack::__reflect(rt::ClassBuilder<Attack>& b) {
  b.ctor<int32_t, rt::String, rt::String, double, double>(rt::opt(0.0), rt::opt(0.0))
      .field("damage", &Attack::damage)
      .field("type", &Attack::type)
      .field("animation", &Attack::animation)
      .field("range", &Attack::range)
      .field("cost", &Attack::cost)
      .field("cooldown", &Attack::cooldown)
      .field("xml", &Attack::xml);
}

}  // namespace mining::enemy
