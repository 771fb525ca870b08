// How an enemy moves: free moves to a pixel position, steps from tile to
// tile, walking up to a target before an attack. The owner announces each
// move on the enemy ("emove_to", "eset_tile"); the other games replay it
// with the same values, so a move gives the same result everywhere.

#include <cmath>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/enemy/enemyrenderer/Internal.hpp"
#include "mining/enemy/SetTileEvent.hpp"
#include "mining/world/Area.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::enemy {

namespace {

constexpr double T = 16;

}  // namespace

double EnemyRenderer::walkPace(double speed) {
  // A speed that is not positive would make a step of a single frame (a
  // jump): such a walker keeps the normal pace.
  if (!(speed > 0) || !std::isfinite(speed)) speed = 1.0;
  double l = 1;
  if (anim) l = anim->cdf && !anim->cdf->items().empty() && deltaFrame != 0 ? anim->totalLength() / deltaFrame : 0;
  return l / (T * speed);
}

void EnemyRenderer::faceTowards(double targetX) {
  // Across a wrapping area's seam the short way round decides the facing.
  const double from = world::Object::fixOldX(enemy->get_area(), enemy->xPos, targetX);
  if (targetX == from) return;
  set_scaleX(targetX > from ? -get_scaleY() : get_scaleY());
  enemy->onFlip();
}

void EnemyRenderer::moveTo(int32_t x, int32_t y, double framesPerPixel, const rt::Ref<rt::Function>& done) {
  if (!enemy) return;
  rt::Ref<EnemyRenderer> hold(this);
  __playWalk();
  if (x != enemy->xPos) faceTowards(x);
  enemy->world::BaseObject::moveTo(x, y, framesPerPixel, done);
  if (isOwner()) enemy->dispatchEvent(rt::make<SetTileEvent>(Enemy::EMOVE_TO, x, y, framesPerPixel));
}

void EnemyRenderer::__setTile(int32_t tx, int32_t ty, double framesPerPixel) {
  if (!enemy) return;
  if (enemy->xPos == tx * T && enemy->yTile == ty * T) return;
  rt::Ref<EnemyRenderer> hold(this);
  __playWalk();
  if (tx * T != enemy->xPos) faceTowards(tx * T);
  if (!idleDone_) idleDone_ = rt::self(this, &EnemyRenderer::playIdle);
  enemy->setTile(tx, ty, framesPerPixel, idleDone_);
  if (isOwner()) enemy->dispatchEvent(rt::make<SetTileEvent>(Enemy::ESET_TILE, tx, ty, framesPerPixel));
}

void EnemyRenderer::setTile(int32_t tx, int32_t ty, double speed) {
  __playWalk();
  __setTile(tx, ty, walkPace(speed));
}

void EnemyRenderer::moveIntoRange(const rt::Ref<world::Object>& target, const rt::Ref<rt::Function>& callback,
                                  double speed) {
  if (!enemy) return;
  rt::Ref<EnemyRenderer> hold(this);
  auto p = enemy->moveIntoRange(target);
  if (!p) {
    if (callback) rt::callFunction(rt::Dynamic(callback), {});
    return;
  }
  const int32_t px = rt::floatToInt(p->x), py = rt::floatToInt(p->y);
  __playWalk();
  const double pace = walkPace(speed);
  moveTo(px, py, pace,
         _EnemyRenderer::capturedWeak<EnemyRenderer>(
             this, {rt::Dynamic(target), rt::Dynamic(callback)},
             [](EnemyRenderer& self, const rt::DynArray& c, rt::Args) {
               self._tryAttack(c.get(0).as<world::Object>(), c.get(1).as<rt::Function>());
               return rt::Dynamic();
             }));
}

void EnemyRenderer::_tryAttack(const rt::Ref<world::Object>& target, const rt::Ref<rt::Function>& callback) {
  rt::Ref<world::Area> area = enemy ? enemy->getArea() : nullptr;
  if (area && target) {
    if (!__rect) __rect = rt::make<platform::geom::Rectangle>();
    rt::Ref<platform::geom::Rectangle> own = enemy->getBounds();
    __rect->setTo(own->x, own->y, own->width, own->height);
    // The seam test may move the rectangle it is given: it gets a copy.
    rt::Ref<platform::geom::Rectangle> tb = target->getBounds();
    auto other = rt::make<platform::geom::Rectangle>(tb->x, tb->y, tb->width, tb->height);
    if (area->intersectsLoop(__rect, other)) {
      if (callback) rt::callFunction(rt::Dynamic(callback), {});
      return;
    }
  }
  playIdle(rt::Dynamic());
}

}  // namespace mining::enemy
