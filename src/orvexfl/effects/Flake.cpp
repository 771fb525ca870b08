/*
 * Draws a flake as a short line centred on its position and only then moves it, so the line shows
 * where the flake was at the start of the step.
 */
#include "orvexfl/effects/Flake.hpp"

#include <cmath>

#include "orvexfl/effects/Particles.hpp"
#include "runtime/Math.hpp"

namespace orvexfl::effects {

Flake::Flake() {
  velY = 2;
  rot = Particles::__random() * 2 * rt::Math::PI;
}

void Flake::step(double dt, double, const rt::Ref<platform::display::Graphics>& g) {
  const double c = std::cos(rot), s = std::sin(rot);
  // Turns by up to 0.25 rad either way per call, whatever dt is.
  rot += (Particles::__random() - 0.5) * 0.5;
  // Set for each flake because alpha differs between them; one style for the whole frame could not
  // do this.
  g->lineStyle(1.5, 0xFFFFFF, alpha);
  g->moveTo(x - c, y - s);
  g->lineTo(x + c, y + s);
  x += std::sin(ang) * dt;
  y += std::cos(ang) * dt;
}

}  // namespace orvexfl::effects

RT_REGISTER(orvexfl::effects::Flake, "com.tamsinvoll.orvexfl.effects.Flake", orvexfl::effects::Particle)
void orvexfl::effects::Flake::__reflect(rt::ClassBuilder<Flake>& b) {
  b.ctor<>()
      .field("ang", &Flake::ang)
      .field("alpha", &Flake::alpha)
      .field("rot", &Flake::rot)
      .method("step", &Flake::step);
}
