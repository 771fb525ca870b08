/*
 * Gives the wyrm its renderer and clears the cell it occupies on entry, using the area's own
 * mining call so that the wyrm is passed along as the digger.
 */
#include "mining/enemy/Wyrm.hpp"

#include <cmath>

#include "mining/enemy/WyrmRenderer.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/world/Area.hpp"

namespace mining::enemy {

rt::Ref<lerps::LerpSpriteBase> Wyrm::createRenderer() {
  return rt::create<WyrmRenderer>(rt::Ref<Enemy>(this));
}

void Wyrm::addedToArea() {
  rt::Ref<world::Area> a = getArea();
  if (!a) return;
  // Flooring before the cast matters left of zero: -10 gives floor(-0.125) = -1, where the cast
  // alone would give 0.
  const int32_t tx = static_cast<int32_t>(std::floor(xPos / 16.0 + 0.5));
  const int32_t ty = static_cast<int32_t>(std::floor(yTile / 16.0 + 0.5));
  const int32_t t = a->getTileId(tx, ty, 0);
  // An empty cell reads as a negative id and is left alone.
  if (t >= 0) a->mine(tx, ty, t, 0, rt::Ref<world::Object>(this));
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::Wyrm, "com.tamsinvoll.mining.enemy.Wyrm", mining::enemy::Enemy)
void mining::enemy::Wyrm::__reflect(rt::ClassBuilder<Wyrm>& b) {
  using W = Wyrm;
  b.ctor<rt::Ref<mining::world::ObjectInfo>, double, double>()
      .method("addedToArea", &W::addedToArea)
      .method("createRenderer", &W::createRenderer);
}
