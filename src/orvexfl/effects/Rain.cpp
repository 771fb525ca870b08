/*
 * Turns an angle and a speed into a base velocity and spawns Drops that vary around it. The
 * constructor goes through setAngle, so the velocity is set before the first spawn. prepareRender
 * sets the line style that Drop::step relies on, as a drop sets none itself.
 */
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
  // At angle 0.4, velX / velY is about 0.423, so a picture 400 high gives k near 169 and left
  // moves out that far. With velX negative and velY positive, k is negative and subtracting it
  // pushes right outwards.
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
    // One r for both axes keeps the start on the drop's own path.
    const double r = __random();
    d->x -= d->velX * r;
    d->y -= d->velY * r;
    particles->push(std::move(d));
  }
}

void Rain::prepareRender() { get_graphics()->lineStyle(1, 0xCCCCFF, 0.6); }

}  // namespace orvexfl::effects

RT_REGISTER(orvexfl::effects::Rain, "com.tamsinvoll.orvexfl.effects.Rain", orvexfl::effects::Particles)
void orvexfl::effects::Rain::__reflect(rt::ClassBuilder<Rain>& b) {
  using Bounds = orvex::common::Bounds2D_Int;
  // These defaults repeat the header's; change both together, or construction by name will differ.
  b.ctor<rt::Ref<platform::display::DisplayObject>, rt::Ref<Bounds>, double, double, double, int32_t>(
      rt::opt(2.0), rt::opt(0.4), rt::opt(30.0), rt::opt(500))
      .field("velX", &Rain::velX)
      .field("velY", &Rain::velY)
      .method("setAngle", &Rain::setAngle)
      .method("spawnParticles", &Rain::spawnParticles)
      .method("prepareRender", &Rain::prepareRender);
}
