/*
 * Gives Drop and Flake their shared position and fall speed and registers them by name; a plain
 * Particle in a Particles list would throw when stepped.
 */
#include "orvexfl/effects/Particle.hpp"

#include "runtime/Throw.hpp"

namespace orvexfl::effects {

void Particle::step(double, double, const rt::Ref<platform::display::Graphics>&) { RT_ABSTRACT(); }

}  // namespace orvexfl::effects

RT_REGISTER(orvexfl::effects::Particle, "com.tamsinvoll.orvexfl.effects.Particle", rt::Object)
void orvexfl::effects::Particle::__reflect(rt::ClassBuilder<Particle>& b) {
  b.ctor<>()
      .field("x", &Particle::x)
      .field("y", &Particle::y)
      .field("velY", &Particle::velY)
      .method("step", &Particle::step);
}
