// Run keyframes received from the owner of a surface enemy: the copy adopts
// the owner's run and walks it with its own frame step, waiting when it
// finds itself ahead.

#include <cmath>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/world/Area.hpp"

namespace mining::enemy {

namespace {
int32_t signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
}  // namespace

bool SurfaceRenderer::setKeyframe(int32_t x, int32_t y, int32_t dist, int32_t dy, int32_t facing) {
  const bool visible = get_alpha() > 0;
  if (visible) {
    if (signOf(get_scaleX()) != facing) {
      set_scaleX(get_scaleY() * facing);
      enemy->onFlip();
    }
    if (runDist == 0 && dist > 0 && showingRest())
      playTravel();
    else if (runDist > 0 && dist == 0 && isWalk())
      _idle();
  }
  __paused = false;
  runDist = dist;
  deltaY = dy;
  if (dist == 0 || !visible) return false;
  // Ahead of the owner: measured the short way across a wrapping area's seam.
  bool ahead;
  if (dy == 0) {
    double gap = static_cast<double>(enemy->xPos) - x;
    if (rt::Ref<world::Area> a = enemy->getArea()) {
      const double w = 16.0 * a->getLoop();
      if (w > 0) {
        if (gap > w / 2)
          gap -= w;
        else if (gap < -w / 2)
          gap += w;
      }
    }
    ahead = signOf(gap) == -signOf(get_scaleX());
  } else {
    ahead = signOf(static_cast<double>(enemy->yTile) - y) == signOf(dy);
  }
  if (ahead) {
    __paused = true;
    if (isWalk()) _idle();
    return true;
  }
  return false;
}

}  // namespace mining::enemy
