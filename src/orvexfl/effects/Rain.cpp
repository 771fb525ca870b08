#include "orvexfl/effects/Rain.hpp"

#include <cmath>

#include "orvexfl/effects/Drop.hpp"
#include "runtime/Dynamic.hpp"

namespace orvexfl::effects {

Rain::Rain(const rt::Ref<platform::display::DisplayObject>& world, const rt::Ref<orvex::common::Bounds2D_Int>& bounds,
           double power, double angle, double speed, int32_t num_particles)
    : Particles(world, bounds, power, num_particles) {
  setAngle(angle, speed);
}

void Rain::setAngle(double angle, double speed) {
  velX = std::sin(angle) * speed;
  velY = std::cos(angle) * speed;
}

void Rain::spawnParticles(int32_t count, double left, double right, double top) {
  // Without a vertical speed the widening is undefined and no drop would fall.
  if (count <= 0 || velY == 0) return;
  const double k = velX / velY * picture().h;
  if (velX > 0)
    left -= k;
  else
    right -= k;
  const double span = right - left;
  for (int32_t i = 0; i < count; ++i) {
    auto d = rt::make<Drop>();
    d->x = span * __random() + left;
    d->y = top;
    d->velX = (__random() * 0.4 + 0.8) * velX;
    d->velY = (__random() * 0.4 + 0.8) * velY;
    const double r = __random();
    d->x -= d->velX * r;
    d->y -= d->velY * r;
    particles->push(std::move(d));
  }
}

void Rain::prepareRender() { get_graphics()->lineStyle(1, 0xCCCCFF, 0.6); }

}  // namespace orvexfl::effects

namespace {

// By name: (world, bounds, power = 2, angle = 0.4, speed = 30, num_particles = 500);
// a missing or null argument takes its default.
rt::Ref<rt::Object> createRain(rt::Args a) {
  auto num = [&](size_t i, double def) { return rt::arg(a, i).isNull() ? def : rt::arg(a, i).toFloat(); };
  return rt::make<orvexfl::effects::Rain>(
      rt::arg(a, 0).as<platform::display::DisplayObject>(), rt::arg(a, 1).as<orvex::common::Bounds2D_Int>(),
      num(2, 2.0), num(3, 0.4), num(4, 30.0), rt::arg(a, 5).isNull() ? 500 : rt::arg(a, 5).toInt());
}

}  // namespace

RT_REGISTER(orvexfl::effects::Rain, "com.tamsinvoll.orvexfl.effects.Rain", orvexfl::effects::Particles)
void orvexfl::effects::Rain::__reflect(rt::ClassBuilder<Rain>& b) {
  b.ctorRaw(&createRain)
      .field("velX", &Rain::velX)
      .field("velY", &Rain::velY)
      .method("setAngle", &Rain::setAngle)
      .method("spawnParticles", &Rain::spawnParticles)
      .method("prepareRender", &Rain::prepareRender);
}
