/*
 * Draws a drop's streak for one step and moves it or, when frac is below 1, draws the shortened
 * streak with its splash and leaves the position alone.
 */
#include "orvexfl/effects/Drop.hpp"

#include "orvexfl/effects/Particles.hpp"

namespace orvexfl::effects {

void Drop::step(double dt, double frac, const rt::Ref<platform::display::Graphics>& g) {
  double sx = dt * velX;
  double sy = dt * velY;
  if (frac < 1) {
    sx *= frac;
    sy *= frac;
    const double hx = x + sx, hy = y + sy;
    g->moveTo(hx, hy);
    // The splash carries on sideways but turns back up: a shortened step of (4, 20) ends it 1
    // right of and 5 above the hit.
    g->lineTo(hx + 0.25 * sx, hy - 0.25 * sy);
  }
  g->moveTo(x, y);
  g->lineTo(x + sx, y + sy);
  if (frac >= 1) {
    x += sx;
    y += sy;
    velX += Particles::__random() * 0.5 - 0.25;
  }
}

}  // namespace orvexfl::effects

RT_REGISTER(orvexfl::effects::Drop, "com.tamsinvoll.orvexfl.effects.Drop", orvexfl::effects::Particle)
void orvexfl::effects::Drop::__reflect(rt::ClassBuilder<Drop>& b) {
  b.ctor<>().field("velX", &Drop::velX).method("step", &Drop::step);
}
