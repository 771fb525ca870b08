// The walking familiar's frame step: riding on the flying player, getting
// off, approaching and attacking a target near the player, and following
// the player along a tile route.
#include <cmath>
#include <cstdlib>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/familiar/Ground.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Object.hpp"
#include "platform/geom/Rectangle.hpp"

namespace mining::familiar {

namespace {

constexpr double kAttackReach = 144;  // the player near enough for the familiar to fight
constexpr double kFollow = 64;        // the idle familiar starts walking beyond four tiles

int32_t signOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

void Ground::_advanceFrame(double dt) { Familiar::advanceFrame(dt); }

void Ground::advanceFrame(double dt) {
  rt::Ref<Ground> hold(this);
  rt::Ref<world::Area> area = getArea();
  // 1. No area: only the keyframe tracks move.
  if (!area) {
    LerpSpriteBase::advanceFrame(dt);
    return;
  }
  rt::Ref<Player> p = get_player();
  rt::Ref<world::Object> obj = playerObject();
  // 2. Riding on the flying player.
  double ox = 0, oy = 0;
  if (rideOffset(ox, oy)) {
    rt::Ref<lerps::LerpSpriteBase> r = p->renderer;
    double sx = 0, sy = 0;
    if (auto pr = rt::as<renderer::PlayerRendererBase>(r); pr && pr->sprite) {
      sx = pr->sprite->get_x();
      sy = pr->sprite->get_y();
    }
    set_x(r->get_x() + r->get_scaleX() * (sx + ox));
    set_y(r->get_y() + oy + sy);
    set_scaleX(r->get_scaleX());
    play(getIdle(), true, nullptr);
    Familiar::advanceFrame(dt);
    riding = true;
    return;
  }
  // 3. Getting off.
  if (riding) {
    riding = false;
    if (obj) {
      rt::Ref<platform::geom::Rectangle> b = obj->getBounds();
      set_x(b->x + b->width * 0.5);
    }
    set_y(getSpawnY());
    playIdle(rt::Dynamic(rt::Ref<Ground>(this)));
  }
  // 4. A remote player's familiar only runs the base step.
  if (!p || p.get() != Main::getLocalPlayer().get()) {
    Familiar::advanceFrame(dt);
    return;
  }
  // 5. Busy with another animation (an attack, a talk).
  const bool idle = isIdle();
  if (!idle && !isWalkAnim()) {
    Familiar::advanceFrame(dt);
    return;
  }
  // 6. Approach and attack.
  if (hasAttack() && playerDistance() < kAttackReach) {
    rt::Ref<world::Blocker> hit = getClosest(128);
    rt::Ref<world::Object> target = hit ? hit->object.as<world::Object>() : nullptr;
    if (target && canAttack(target)) {
      const int32_t range = getAttackRange();
      if (range >= 0) {
        const int32_t dist = static_cast<int32_t>(std::floor(getXDistance(hit->bounds) + 0.5));
        int32_t n = getDist(0, dt);
        if (path && startPath) {
          rt::Ref<orvex::common::Node> before = path;
          n = followPath(n, true);
          if (path.get() == before.get()) {
            Familiar::advanceFrame(dt);
            return;
          }
          path = nullptr;
        }
        if (dist <= range + n && doAttack(target, dist)) {
          if (dist == 0) return;
        } else if (isIdle()) {
          loopWalk(rt::Dynamic());
        }
        n = std::min(n, dist);
        set_x(get_x() - signOf(get_scaleX()) * n);
        lightCurrentTile();
        Familiar::advanceFrame(dt);
        return;
      }
    }
  }
  // 7. Follow the player.
  if (isWalkAnim() && !path) play(getIdle(), false, playIdleFn_);
  int32_t left = -1;
  if (isIdle() && playerDistance() > kFollow) {
    path = nullptr;
    if (!pathfind()) p->summonFamiliar();
  } else if (path) {
    rt::Ref<orvex::common::Node> before = path;
    left = followPath(getDist(0, dt), true);
    if (path.get() != before.get() && obj) {
      rt::Ref<orvex::common::Node> last = before;
      while (last->parent) last = last->parent;
      int32_t dx = std::abs(last->x - static_cast<int32_t>(std::floor(obj->xPos / 16.0 + 0.5)));
      const int32_t loopW = loopWidth();
      if (loopW > 0 && dx > loopW / 2) dx = std::abs(dx - loopW);
      const int32_t dy = std::abs(last->y - static_cast<int32_t>(std::floor(obj->yTile / 16.0 + 0.5)));
      if (dx + dy > 1) {
        path = nullptr;
        if (!pathfind()) play(getIdle(), false, playIdleFn_);
      }
    }
  }
  if (path) followPath(getDist(left, dt), false);
  Familiar::advanceFrame(dt);
}

}  // namespace mining::familiar
