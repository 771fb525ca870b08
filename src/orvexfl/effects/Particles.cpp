/*
 * Runs one weather frame. handle_frame measures how far the world moved, limits the spawn area and
 * amount to the visible part of the region, has spawnParticles append to the list, clears the
 * graphics and passes each particle to handleOne, which shifts, wraps and steps it and tells
 * whether it stays. New particles are stepped in the frame that made them.
 */
#include "orvexfl/effects/Particles.hpp"

#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "runtime/Math.hpp"
#include "runtime/Throw.hpp"

namespace orvexfl::effects {

// Rain, Snow, Drop and Flake all draw from this, so with a fixed sequence the order of their calls
// decides the result.
double (*Particles::__random)() = &rt::Math::random;

Particles::Particles(const rt::Ref<platform::display::DisplayObject>& world,
                     const rt::Ref<orvex::common::Bounds2D_Int>& bounds, double power, int32_t num_particles)
    : num_particles(num_particles),
      power(power),
      particles(rt::make<rt::Array<rt::Ref<Particle>>>()),
      world(world),
      bounds(bounds) {
  if (world) {
    old_x = world->get_x();
    old_y = world->get_y();  // unscaled here; every frame stores it times s
  }
}

Particles::Picture Particles::picture() {
  const rt::Ref<Application>& app = Application::instance;
  if (!app) rt::throwString("Null Object Reference");
  double s = 1;
  if (app->container && app->container->get_numChildren() > 0) s = app->container->getChildAt(0)->get_scaleX();
  return Picture{app->_width, app->_height, s};
}

void Particles::handle_frame(const rt::Ref<rt::Event>& event) {
  LerpSprite::handle_frame(event);
  const double dt = OrvexFL::frameTime;
  const Picture pic = picture();
  const double W = pic.w, H = pic.h, s = pic.s;
  double amount = power * dt;
  double left = 0, right = W, top = 0;
  double dx = 0, dy = 0;

  if (world) {
    const double wx = world->get_x(), wy = world->get_y();
    // An out-of-view region returns before old_x and old_y are updated, so the first visible frame
    // shifts the particles by the whole camera movement since.
    if ((bounds->max_y + wy) * s <= 0 || (bounds->min_y + wy - 20) * s > H || (bounds->max_x + wx + 60) * s <= 0 ||
        (bounds->min_x + wx - 60) * s > W) {
      if (!cleared) {
        get_graphics()->clear();
        cleared = true;
      }
      return;
    }
    dx = wx - old_x;
    dy = wy * s - old_y;
    old_x = wx;
    old_y = wy * s;
    // Spawning shrinks with the visible share: a region top at 100 on a picture 400 high leaves
    // 300 / 400, so an amount of 2 becomes 1.5.
    const double t = (bounds->min_y + wy) * s;
    if (t > 0) {
      top = t;
      amount = amount * (H - t) / H;
    }
    const double l = (bounds->min_x + wx) * s;
    if (l > 0) {
      left = l;
      amount = amount * (W - l) / W;
    }
    const double r = (bounds->max_x + wx) * s;
    if (r < W) {
      right = r;
      amount = amount * r / W;
    }
    // left passes right when the region lies just beside the picture but within the margin, such
    // as left 830 with a width of 800.
    if (left > right) amount = 0;
  }

  set_scaleY(1 / s);
  set_scaleX(1 / s);

  int32_t n = rt::Math::floor(amount);
  if (amount > n) {
    // Starting with no carry, a steady amount of 2.4 spawns 2, 2 and then 3, as the third carry
    // reaches 1.2 and leaves 0.2.
    partial += amount - n;
    if (partial > 1) {
      partial -= 1;
      n += 1;
    }
  }
  // With 78 of 80 alive and 5 due, 2 are spawned; the other 3 are not carried over.
  const int32_t room = num_particles - particles->length();
  spawnParticles(room < n ? room : n, left, right, top);

  if (cleared)
    cleared = false;
  else
    get_graphics()->clear();
  prepareRender();

  // The survivors, in order, replace the list's contents. A throwing step
  // leaves the list as it was.
  rt::Ref<rt::Array<rt::Ref<Particle>>> list = particles;
  const size_t count = list->size();
  std::vector<rt::Ref<Particle>> kept;
  kept.reserve(count);
  for (size_t i = 0; i < count && i < list->size(); ++i) {
    rt::Ref<Particle> p = (*list)[i];
    if (p && handleOne(dt, dx, dy, *p, pic)) kept.push_back(std::move(p));
  }
  // Swapping the contents keeps the array object itself, so other holders of it see the survivors.
  list->items().swap(kept);
}

// Does for one particle what the frame loop does, but looks the picture up itself; on false,
// taking the particle off the list is left to the caller.
bool Particles::handlParticle(double dt, double dx, double dy, const rt::Ref<Particle>& p) {
  if (!p) rt::throwString("Null Object Reference");
  return handleOne(dt, dx, dy, *p, picture());
}

bool Particles::handleOne(double dt, double dx, double dy, Particle& p, const Picture& pic) {
  const double W = pic.w, H = pic.h, s = pic.s;
  bool wrapRight = true, wrapLeft = true;
  double wy = 0;
  if (world) {
    const double wx = world->get_x();
    wy = world->get_y();
    // Wrapping needs the region to reach the edge where the particle would reappear; otherwise it
    // would land outside the region.
    wrapRight = (wx + bounds->max_x) * s >= W;
    wrapLeft = (wx + bounds->min_x) * s <= 0;
  }
  p.x += dx;
  p.y += dy;
  if (p.x < 0 && wrapRight) p.x += W;
  if (p.x > W && wrapLeft) p.x -= W;
  if (p.y > H) return false;
  double frac = 1;
  bool hit = false;
  if (world) {
    const double ground = (wy + bounds->max_y) * s;
    if (p.y + p.velY * dt > ground) {
      hit = true;
      // Ground 300, y 290, velY 20 and dt 1 give frac 0.5; the particle is still drawn this once,
      // then dropped.
      frac = (ground - p.y) / (p.velY * dt);
    }
  }
  p.step(dt, frac, get_graphics());
  return !hit;
}

void Particles::spawnParticles(int32_t, double, double, double) { RT_ABSTRACT(); }

void Particles::prepareRender() {}

}  // namespace orvexfl::effects

RT_REGISTER(orvexfl::effects::Particles, "com.tamsinvoll.orvexfl.effects.Particles", lerps::LerpSprite)
void orvexfl::effects::Particles::__reflect(rt::ClassBuilder<Particles>& b) {
  b.ctor<rt::Ref<platform::display::DisplayObject>, rt::Ref<orvex::common::Bounds2D_Int>, double, int32_t>()
      .field("num_particles", &Particles::num_particles)
      .field("power", &Particles::power)
      .field("particles", &Particles::particles)
      .field("partial", &Particles::partial)
      .field("world", &Particles::world)
      .field("bounds", &Particles::bounds)
      .field("cleared", &Particles::cleared)
      .field("old_x", &Particles::old_x)
      .field("old_y", &Particles::old_y)
      .method("handle_frame", &Particles::handle_frame)
      .method("spawnParticles", &Particles::spawnParticles)
      .method("prepareRender", &Particles::prepareRender)
      .method("handlParticle", &Particles::handlParticle);
}
