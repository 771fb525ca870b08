/*
 * Narrows the surface enemy's movement and collision rules to water. Both tests ask an area for
 * its water cells, but canEnterTile uses this enemy's area and takes tile coordinates, while
 * shouldPass uses the other object's area and derives the cell from its pixels.
 */
#include "mining/enemy/Underwater.hpp"

#include <cmath>

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/world/Area.hpp"

namespace mining::enemy {

Underwater::Underwater(rt::Ref<world::ObjectInfo> i, double px, double py) : Surface(std::move(i), px, py) {
  // Runs after the base constructor, which leaves the bounds ready to test. A definition with only
  // minY keeps maxY null, so the default never mixes with a given bound.
  if (minY.isNull() && maxY.isNull()) maxY = rt::Dynamic(DEFAULT_MAX_Y);
}

rt::Ref<lerps::LerpSpriteBase> Underwater::createRenderer() { return Surface::createRenderer(); }

bool Underwater::isBottom() const {
  static const rt::String yes("true");
  return infoAttr("bottom") == yes;
}

bool Underwater::canEnterTile(int32_t tx, int32_t ty) {
  if (checkMinMaxBounds(tx, ty)) return false;
  rt::Ref<world::Area> a = getArea();
  if (!a) return false;
  // A front tile is accepted before the water and floor tests, so the bottom dweller's check below
  // applies only to cells without one.
  if (a->getTileId(tx, ty, 0) != -1) return true;
  if (!a->isWater(tx, ty)) return false;
  if (!isBottom()) return true;
  // The tile below, from the area's palette; an empty cell or a missing
  // chunk gives none.
  return canStandOn(a->getTile(tx, ty + 1, 0), tx, ty + 1);
}

bool Underwater::shouldPass(const rt::Ref<world::Object>& other) {
  if (Surface::shouldPass(other)) return true;
  if (!other) return true;
  rt::Ref<world::Area> a = other->getArea();
  if (!a) return true;
  const int32_t tx = rt::floatToInt(std::floor(other->xPos / 16.0 + 0.5));
  const int32_t ty = rt::floatToInt(std::floor(other->yTile / 16.0 + 0.5));
  // With xPos at 24 the column tested is floor(1.5 + 0.5) = 2.
  return !a->isWater(tx, ty);
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::Underwater, "com.tamsinvoll.mining.enemy.Underwater", mining::enemy::Surface)
void mining::enemy::Underwater::__reflect(rt::ClassBuilder<Underwater>& b) {
  using U = Underwater;
  b.ctor<rt::Ref<world::ObjectInfo>, double, double>()
      .method("shouldPass", &U::shouldPass)
      .method("canEnterTile", &U::canEnterTile)
      .method("createRenderer", &U::createRenderer)
      .method("isBottom", &U::isBottom);
}
