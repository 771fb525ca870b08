/*
 * Creates Flakes spread over the span Particles hands in. It needs no prepareRender, since a flake
 * sets its own line style, and a count of 0 or below skips the loop.
 */
#include "orvexfl/effects/Snow.hpp"

#include "orvexfl/effects/Flake.hpp"
#include "runtime/Dynamic.hpp"

namespace orvexfl::effects {

Snow::Snow(const rt::Ref<platform::display::DisplayObject>& world, const rt::Ref<orvex::common::Bounds2D_Int>& bounds,
           double power, int32_t num_particles)
    : Particles(world, bounds, power, num_particles) {}

void Snow::spawnParticles(int32_t count, double left, double right, double top) {
  const double span = right - left;
  for (int32_t i = 0; i < count; ++i) {
    auto f = rt::make<Flake>();
    f->alpha = __random() * 0.6 + 0.4;
    f->x = span * __random() + left;
    // The random height keeps flakes made in one frame from starting on one line.
    f->y = top - __random() * 20;
    f->ang = __random() * 0.4 - 0.2;
    particles->push(std::move(f));
  }
}

}  // namespace orvexfl::effects

RT_REGISTER(orvexfl::effects::Snow, "com.tamsinvoll.orvexfl.effects.Snow", orvexfl::effects::Particles)
void orvexfl::effects::Snow::__reflect(rt::ClassBuilder<Snow>& b) {
  using Bounds = orvex::common::Bounds2D_Int;
  // Keep these defaults equal to the header's, since construction by name uses these.
  b.ctor<rt::Ref<platform::display::DisplayObject>, rt::Ref<Bounds>, double, int32_t>(rt::opt(0.125), rt::opt(80))
      .method("spawnParticles", &Snow::spawnParticles);
}
