/*
 * Adds optional tile bounds to an enemy and passes its movement requests on to its sprite. The
 * bounds are read once from the definition when the enemy is built, and a null bound means no
 * limit on that side. Entering a tile is tested against them before the enemy's own rule.
 */
#include "mining/enemy/Surface.hpp"

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"

namespace mining::enemy {

namespace {
// The attribute as an Int value, null when absent or not a number.
rt::Dynamic boundOf(const rt::Ref<world::ObjectInfo>& info, const char* name) {
  if (!info || !info->xml) return rt::Dynamic();
  rt::String text = info->xml->get(rt::String(name));
  if (text.isNull()) return rt::Dynamic();
  // Text that is no number parses to null, so after the trace it counts as no bound, just like an
  // absent attribute.
  rt::Dynamic v = rt::Std::parseInt(text);
  if (v.isNull()) RT_TRACE(rt::String("Bad tile bound ") + name + " of enemy " + info->id + ": " + text);
  return v;
}
}  // namespace

Surface::Surface(rt::Ref<world::ObjectInfo> info, double x, double y) : Enemy(info, x, y) {
  minX = boundOf(info, "minX");
  maxX = boundOf(info, "maxX");
  minY = boundOf(info, "minY");
  maxY = boundOf(info, "maxY");
}

rt::Ref<SurfaceRenderer> Surface::surfaceRenderer() const { return rt::as<SurfaceRenderer>(renderer); }

rt::Ref<lerps::LerpSpriteBase> Surface::createRenderer() {
  return rt::create<SurfaceRenderer>(rt::Ref<Enemy>(this));
}

bool Surface::checkMinMaxBounds(int32_t tx, int32_t ty) {
  // Both ends are inclusive: with minX 3 and maxX 5, columns 3 to 5 pass, while 2 and 6 return
  // true.
  if (!minX.isNull() && minX.toInt() > tx) return true;
  if (!maxX.isNull() && tx > maxX.toInt()) return true;
  if (!minY.isNull() && minY.toInt() > ty) return true;
  if (!maxY.isNull() && ty > maxY.toInt()) return true;
  return false;
}

bool Surface::canEnterTile(int32_t tx, int32_t ty) {
  if (checkMinMaxBounds(tx, ty)) return false;
  return Enemy::canEnterTile(tx, ty);
}

void Surface::playIdle() {
  // This clears a run in progress as well as the -1 left by a hit. With runDist still above 0 the
  // sprite's playIdle would choose the travel animation instead of rest.
  if (auto r = surfaceRenderer(); r && r->runDist != 0) r->runDist = 0;
  Enemy::playIdle();
}

void Surface::flip() {
  if (auto r = surfaceRenderer()) r->flip();
}

void Surface::run() {
  if (auto r = surfaceRenderer()) r->run(r->range, nullptr, 0);
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::Surface, "com.tamsinvoll.mining.enemy.Surface", mining::enemy::Enemy)
void mining::enemy::Surface::__reflect(rt::ClassBuilder<Surface>& b) {
  using S = Surface;
  b.ctor<rt::Ref<world::ObjectInfo>, double, double>()
      .field("minX", &S::minX)
      .field("maxX", &S::maxX)
      .field("minY", &S::minY)
      .field("maxY", &S::maxY)
      .method("run", &S::run)
      .method("flip", &S::flip)
      .method("playIdle", &S::playIdle)
      .method("canEnterTile", &S::canEnterTile)
      .method("createRenderer", &S::createRenderer)
      .method("checkMinMaxBounds", &S::checkMinMaxBounds);
}
