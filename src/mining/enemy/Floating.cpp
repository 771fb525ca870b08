/*
 * Makes a surface enemy float by overriding three answers of its base: the renderer's mode, the
 * display layer and the cells it may occupy.
 */
#include "mining/enemy/Floating.hpp"

#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/world/Area.hpp"

namespace mining::enemy {

Floating::Floating(rt::Ref<world::ObjectInfo> i, double px, double py) : Surface(std::move(i), px, py) {}

rt::Ref<lerps::LerpSpriteBase> Floating::createRenderer() {
  rt::Ref<lerps::LerpSpriteBase> r = Surface::createRenderer();
  // The base builds the renderer, so the flag is set afterwards; a result that is no EnemyRenderer
  // is returned unchanged.
  if (rt::Ref<EnemyRenderer> er = rt::as<EnemyRenderer>(r)) er->floating = true;
  return r;
}

int32_t Floating::getLayer() { return 0; }

bool Floating::canEnterTile(int32_t tx, int32_t ty) {
  rt::Ref<world::Area> a = getArea();
  // Rows count downwards: cell (4, 9) is allowed when (4, 10) is water.
  return a && a->isWater(tx, ty + 1);
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::Floating, "com.tamsinvoll.mining.enemy.Floating", mining::enemy::Surface)
void mining::enemy::Floating::__reflect(rt::ClassBuilder<Floating>& b) {
  using F = Floating;
  b.ctor<rt::Ref<world::ObjectInfo>, double, double>()
      .method("getLayer", &F::getLayer)
      .method("canEnterTile", &F::canEnterTile)
      .method("createRenderer", &F::createRenderer);
}
