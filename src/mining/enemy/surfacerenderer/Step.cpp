// The surface enemy's frame step: walls it may not stand in, the edges of
// its area, the forward search for blockers, players and targets, flight,
// approach and attack, vertical moves and the move along the current run.

#include <cmath>

#include "lerp/PositionKeyframe.hpp"
#include "lerp/LerpTracks.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/Surface.hpp"
#include "mining/enemy/SurfaceRenderer.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/AttackableObject.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/ByName.hpp"

namespace mining::enemy {

namespace {
const rt::String kMelee("melee");
const rt::String kNoTarget("notarget");
const rt::String kPlayer("player");
const rt::String kFalse("false");

int32_t nearest(double v) { return rt::floatToInt(std::floor(v + 0.5)); }
int32_t stepSignOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool positionKeyframeRuns(const lerps::LerpSpriteBase& s) {
  static const rt::String key = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
  return s.tracks && s.tracks->tracks && s.tracks->tracks->exists(key);
}

// Whether tile column `column` lies outside the area's horizontal exits.
bool outsideExits(const world::Area& a, int32_t column) {
  if (a.left && column < a.left->fromX) return true;
  if (a.right && column > a.right->fromX) return true;
  return false;
}
}  // namespace

bool SurfaceRenderer::objectBlocking(int32_t dir, int32_t, const rt::Ref<world::Object>& o, const rt::Dynamic&) {
  if (!o || o->isPlayer()) return false;
  (void)dir;
  return o->isBlocking(enemy->info);
}

bool SurfaceRenderer::blocksWalker(const rt::Ref<world::Object>& o) {
  // Only what stands in the way stops a walker: the search already keeps to
  // objects that block this enemy's kind; of those, nothing hidden from view
  // (hidden enemies, golems still inside the rock, anything fully
  // transparent), nothing on the item layer (loot, disabled enemies) and
  // nothing on the trap layer stops it.
  if (auto ao = rt::as<world::AttackableObject>(o); ao && ao->_hidden) return false;
  if (o->renderer && !(o->renderer->get_alpha() > 0)) return false;
  const int32_t layer = o->getLayer();
  if (layer == world::ObjectLayer::ITEM_LAYER || layer == world::ObjectLayer::TRAP_LAYER) return false;
  return true;
}

bool SurfaceRenderer::searchFilter(const rt::Ref<world::Object>& o) {
  if (!o) return false;
  Enemy& e = *enemy;
  if (auto p = rt::as<Player>(o)) {
    playerSeen_ = true;
    if (owner_ && !fired_in_range) {
      rect->setTo(p->xPos, p->yTile + 16 - p->_height, p->_width, p->_height);
      const double g = e.getXDistance(rect);
      if (inRange(p, nearest(g))) inRangeHit_ = true;
    }
    return !e.shouldPass(p);
  }
  if (!o->isPlayer()) return blocksWalker(o);
  return !e.shouldPass(o);
}

bool SurfaceRenderer::blockerReaction(const rt::Ref<rt::Object>& obj, const rt::Ref<platform::geom::Rectangle>& bounds,
                                      bool melee, int32_t& dist, int32_t move, bool owner, bool inRangeHit) {
  if (inRangeHit) return true;
  Enemy& e = *enemy;
  const int32_t d = nearest(e.getXDistance(bounds));
  const int32_t old = dist;
  dist = std::min(dist, d);
  auto o = rt::as<world::Object>(obj);
  if (!owner || !o) return false;
  // Flight.
  rt::String key = o->isPlayer() ? kPlayer : o->infoId();
  if (!key.isNull() && run_ids && run_ids->exists(key) && d <= range && canFlip) {
    turn();
    run(range, flipFn_);
    canFlip = false;
    return true;
  }
  // Approach.
  if (noAttack <= 0 && canAttack(o)) {
    int32_t dx = d;
    if (alignBelow) {
      rt::Ref<platform::geom::Rectangle> own = e.getBounds();
      const double ownCentre = own->x + own->width * 0.5;
      dx = nearest(std::fabs(bounds->x + bounds->width * 0.5 - ownCentre));
      if (rt::Ref<world::Area> a = e.getArea()) {
        const int32_t w = 16 * a->getLoop();
        if (w > 0) {
          if (dx > w / 2)
            dx -= w;
          else if (dx < -w / 2)
            dx += w;
        }
      }
      dist = old;
    }
    const rt::String type = melee ? kMelee : rt::String();
    int32_t reach = needsAttack_ ? getAttackRange(type) : range;
    if (reach < 0) return false;
    reach = std::max(reach - o->_width / 2 - 1, 0);
    canFlip = true;
    if (dx <= reach) {
      if (doAttack(o, dx, type)) {
        runDist = 1;
        onRunComplete = nullptr;
        return true;
      }
    } else if (dx <= move + reach && dx <= old) {
      runDist = 1;
      onRunComplete = nullptr;
      dist = old;
      return false;
    }
    if (dx > 0 && dx <= old) {
      if (runDist <= 0) {
        run(range);
      } else {
        runDist = range;
        onRunComplete = nullptr;
      }
    }
  }
  return false;
}

void SurfaceRenderer::advanceFrame(double delta) {
  const rt::Ref<Enemy> held = enemy;  // the step may remove the enemy from its area
  Enemy& e = *held;
  // 1. A copy being carried to a received position waits.
  const bool owner = isOwner();
  owner_ = owner;
  if (!owner && positionKeyframeRuns(*this)) {
    EnemyRenderer::advanceFrame(delta);
    return;
  }
  rt::Ref<world::Area> area = e.getArea();
  // 2. The owner's enemy in a tile it may not be in wastes away.
  if (owner && area) {
    if (!e.canEnterTile(nearest(e.xPos / 16.0), nearest(e.yTile / 16.0))) {
      orvexfl::transition::ActionKeyScope send(true);
      e.loseHealth(1, 0, rt::Dynamic());
      area = e.getArea();
    }
  }
  // 3.
  const bool walking = showingTravel();
  if (walking && !e.enabled) runComplete();
  if (owner) __paused = false;
  // 4.
  if (!e.enabled || !area || !(showingTravel() || showingRest()) || __paused) {
    EnemyRenderer::advanceFrame(delta);
    return;
  }
  // An "inRange" script that waits holds the enemy until it ends.
  if (owner && inRangeHeld_) return;
  // 5. Attacks that need no target.
  if (owner && doAttack(nullptr, 0, kNoTarget)) return;
  // 6. The edges of a closed area: turn back when the probe ten tiles ahead
  // is outside and the probe ten tiles behind is inside (in an area too
  // narrow for both, turning would only face the other edge).
  const int32_t d = dir();
  const int32_t column = nearest(e.xPos / 16.0);
  if (e.canFlip() && area->getLoop() <= 0 && outsideExits(*area, column + EDGE_PROBE * d) &&
      !outsideExits(*area, column - EDGE_PROBE * d)) {
    turn();
    playIdle(rt::Dynamic());
    EnemyRenderer::advanceFrame(delta);
    return;
  }
  // 7.
  if (owner) {
    if (walking && runDist <= 0) runDist = range;
    if (hasBomb && runDist > 0) checkBombs();
    if (e.getArea() != area) return;
  }
  // 8.
  if (noAttack > 0) noAttack -= delta;
  // 9. Whole pixels this frame; the rest carries over.
  const double step = speed * delta;
  int32_t move = rt::floatToInt(std::floor(step));
  partial += step - move;
  if (partial >= 1) {
    move += 1;
    partial -= 1;
  }
  // 10.
  int32_t dist = 999999;
  playerSeen_ = false;
  inRangeHit_ = false;
  // 11. The forward search.
  rt::Ref<world::Blocker> found = e.getClosest(range, 1, true, rt::Dynamic(filter_));
  // 12.
  if (found) {
    rt::Ref<platform::geom::Rectangle> bounds = found->bounds;
    if (blockerReaction(found->object.as<rt::Object>(), bounds, hasAttackType(kMelee), dist, move, owner, inRangeHit_))
      return;
  }
  // 13. The target.
  rt::Ref<world::Blocker> target = getClosestForAttack(rt::Dynamic(filter_), vertical ? vrange : 0);
  const bool hasTarget = static_cast<bool>(target);
  rt::Ref<platform::geom::Rectangle> targetBounds;
  rt::Ref<rt::Object> targetObject;
  if (target) {
    targetBounds = rt::make<platform::geom::Rectangle>();
    targetBounds->copyFrom(*target->bounds);
    targetObject = target->object.as<rt::Object>();
  }
  if (hasTarget || (runDist > 0 && vertical && deltaY != 0)) {
    const int32_t y = e.yTile;
    const int32_t h = e._height;
    // 14. The wanted height.
    int32_t ty;
    if (!hasTarget)
      ty = y + deltaY * move;
    else if (alignBelow)
      ty = nearest(targetBounds->y + targetBounds->height + h - 16);
    else if (alignCenter)
      ty = nearest(targetBounds->y + targetBounds->height * 0.5 + center_y - 16);
    else
      ty = nearest(targetBounds->y + targetBounds->height - 16);
    if (ty < y && area->up && ty < 16 * area->up->fromX) ty = 16 * area->up->fromX;
    if (ty > y && area->down && ty > 16 * area->down->fromX) ty = 16 * area->down->fromX;
    // 15. The vertical move.
    if (vertical && ty != y) {
      if (std::abs(ty - y) > move) ty = y + stepSignOf(ty - y) * move;
      rt::Ref<world::Blocker> b = world::vehicle::VehicleRenderer::_getClosest(
          held, rt::ByName::reflectField(rt::Dynamic(held), rt::Atom("checkTile")), 0, ty - y,
          rt::Dynamic(objectBlockingFn_));
      if (b) {
        const platform::geom::Rectangle& bb = *b->bounds;
        if (ty > y) {
          const int32_t top = nearest(bb.y) - 16;
          if (top <= y)
            ty = y;
          else if (top <= ty)
            ty = top;
        } else if (ty < y) {
          double bottom = bb.y + bb.height;
          if (b->object.isNull() &&
              area->getTileId(nearest(bb.x / 16.0), nearest(bb.y / 16.0), 0) == -1)
            bottom -= h - 16;
          const int32_t top = nearest(bottom) + h - 16;
          if (top > ty) ty = std::min(top, y);
        }
      }
      if (ty != y) {
        move = std::abs(ty - y);
        if (hasTarget) deltaY = 0;
        e.setPosition(e.xPos, ty);
        if (walking) playTravel();
        if (hasTarget && owner) {
          if (runDist <= 0) {
            run(range);
          } else {
            runDist = range;
            onRunComplete = nullptr;
          }
        } else {
          runDist -= move;
          if (runDist <= 0) runComplete();
        }
        EnemyRenderer::advanceFrame(delta);
        return;
      }
    } else if (hasTarget) {
      // 16.
      if (blockerReaction(targetObject, targetBounds, false, dist, move, owner, inRangeHit_)) return;
    }
    // 17.
    if (owner && hasTarget && dist > 0) {
      if (runDist <= 0) {
        run(range);
      } else {
        runDist = range;
        onRunComplete = nullptr;
      }
    }
  }
  // 18.
  if (!playerSeen_) fired_in_range = false;
  // 19.
  move = std::min(move, dist);
  // 20. The move along the run.
  if (dist > 0 && runDist > 0) {
    if (move > 0) {
      canFlip = true;
      runDist -= move;
      e.setPosition(e.xPos + d * move, e.yTile);
      if (runDist <= 0) runComplete();
    }
  } else if (runDist > 0) {
    // The way ahead is blocked: the owner runs "hitWall" once for this block
    // and ends the run when the script does.
    if (owner) {
      if (!hitWallHeld_) {
        hitWallHeld_ = true;
        rt::WeakRef<SurfaceRenderer> weak(this);
        runScript(HIT_WALL_SCRIPT, rt::nativeFunction(
                                       [weak](rt::Args) -> rt::Dynamic {
                                         if (auto self = weak.lock()) {
                                           self->hitWallHeld_ = false;
                                           self->runComplete();
                                         }
                                         return rt::Dynamic();
                                       },
                                       -1));
      }
    } else {
      runComplete();
    }
  }
  // 21.
  EnemyRenderer::advanceFrame(delta);
}

}  // namespace mining::enemy
