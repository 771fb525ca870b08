// Attacks from afar: breath and projectiles.
#include "mining/enemy/AttackRenderer.hpp"

#include "mining/enemy/Attack.hpp"
#include "mining/world/Object.hpp"

namespace mining::enemy {

// The result is null for every target and attack, so a caller must test it before using it as a
// hit function.
rt::Ref<rt::Function> AttackRenderer::makeBreath(const rt::Ref<world::Object>&, const rt::Ref<Attack>&) {
  return nullptr;
}

void AttackRenderer::fireProjectile(double, double, const rt::Ref<Attack>&, const rt::Ref<rt::Xml>&) {}

void AttackRenderer::_fireProjectile(const rt::Ref<Attack>&, const rt::Ref<rt::Xml>&) {}

}  // namespace mining::enemy
