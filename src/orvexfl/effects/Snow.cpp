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
    f->y = top - __random() * 20;
    f->ang = __random() * 0.4 - 0.2;
    particles->push(std::move(f));
  }
}

}  // namespace orvexfl::effects

namespace {

// By name: (world, bounds, power = 0.125, num_particles = 80); a missing or
// null argument takes its default.
rt::Ref<rt::Object> createSnow(rt::Args a) {
  return rt::make<orvexfl::effects::Snow>(
      rt::arg(a, 0).as<platform::display::DisplayObject>(), rt::arg(a, 1).as<orvex::common::Bounds2D_Int>(),
      rt::arg(a, 2).isNull() ? 0.125 : rt::arg(a, 2).toFloat(), rt::arg(a, 3).isNull() ? 80 : rt::arg(a, 3).toInt());
}

}  // namespace

RT_REGISTER(orvexfl::effects::Snow, "com.tamsinvoll.orvexfl.effects.Snow", orvexfl::effects::Particles)
void orvexfl::effects::Snow::__reflect(rt::ClassBuilder<Snow>& b) {
  b.ctorRaw(&createSnow).method("spawnParticles", &Snow::spawnParticles);
}
