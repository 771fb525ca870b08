// The impact half of the projectile sprite: the tile and object tests of a
// step and what a hit does.
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/ProjectileRenderer.hpp"
#include "platform/geom/Rectangle.hpp"

namespace mining::world {

rt::Ref<platform::geom::Rectangle> ProjectileRenderer::getRectangle() { return rt::make<platform::geom::Rectangle>(); }
bool ProjectileRenderer::isEnemy(const rt::Ref<world::Object>&, int32_t) { return false; }
bool ProjectileRenderer::hit(const rt::Ref<world::Object>& o) { return __hit(o); }
bool ProjectileRenderer::__hit(const rt::Ref<world::Object>&) { return false; }

}  // namespace mining::world
