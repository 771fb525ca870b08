// The flying familiar's frame step: legs of flight toward and past the
// player, walls ahead, diving at enemies, landing on a perch, climbing and
// sinking to the flight height, and the bob.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "mining/Player.hpp"
#include "mining/familiar/Flying.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Object.hpp"
#include "platform/geom/Rectangle.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::familiar {

namespace {

constexpr int32_t kTile = 16;
constexpr double kPerchLeave = 64;

int32_t roundDown(double v) { return static_cast<int32_t>(std::floor(v)); }

}  // namespace

void Flying::nextFlight(bool turn, bool snap) {
  if (!isLocal()) return;
  const double before = get_scaleX();
  remaining += flight_distance;
  flight_ct -= 1;
  if (turn && std::fabs(get_x() - playerCentre()) < _width)
    set_scaleX(-get_scaleX());
  else
    facePlayer();
  play(getFlightAnim(), true, nullptr);
  if (wallAhead(_width + 16)) {
    if (!walk(snap)) {
      set_scaleX(-before);
      if (wallAhead(_width + 16)) set_scaleX(before);
    }
  }
}

void Flying::advanceFrame(double dt) {
  rt::Ref<Flying> hold(this);
  // 1. A remote player's familiar only runs the base step.
  if (!isLocal()) {
    _advanceFrame(dt);
    return;
  }
  // 2. No area: only the keyframe tracks move.
  rt::Ref<world::Area> area = getArea();
  if (!area) {
    LerpSpriteBase::advanceFrame(dt);
    return;
  }
  // 3. Walking mode is the walking familiar's.
  if (isWalking) {
    Ground::advanceFrame(dt);
    return;
  }
  rt::Ref<world::Object> obj = playerObject();
  if (animation == getFlightAnim()) {
    // 1. Speed: faster the farther behind while heading for the player.
    const double c = playerCentre();
    const double speed = std::max(1.0, get_scaleX() * (get_x() - c) / (flight_distance * 0.5));
    const double v = speed * dt;
    int32_t n = roundDown(v);
    partial += v - std::floor(v);
    if (partial >= 1) {
      n += 1;
      partial -= 1;
    }
    bool heightStep = false;
    // 2, 3. A wall ahead.
    rt::Ref<world::Blocker> b = wallAhead(_width + n);
    if (b) {
      const int32_t d = roundDown(std::max(0.0, getXDistance(b->bounds) - _width) + 0.5);
      if (d < n) {
        n = d;
        remaining = 0;
      }
      heightStep = true;
    } else {
      // 4. An enemy ahead.
      const int32_t range = getAttackRange();
      rt::Ref<world::Blocker> e = getBlocker(range);
      rt::Ref<world::Object> target = e ? e->object.as<world::Object>() : nullptr;
      if (e && target) {
        const int32_t dist = roundDown(getXDistance(e->bounds) + 0.5);
        flight_ct = 2;
        if (range >= 0 && canAttack(target)) {
          double h = _height;
          if (!typeFlag("standAttack")) h *= 0.5;
          int32_t ty = 0;
          rt::Ref<platform::geom::Rectangle> tb = target->getBounds();
          if (alignCenter)
            ty = roundDown(tb->y + tb->height * 0.5 + 0.5);
          else
            ty = roundDown(target->yTile + 16 - h * 0.5 + 0.5);
          if (dist > range + n || (!hasBreath && !adjustY(n, ty))) {
            remaining = flight_distance;
            n = std::min(n, dist);
          } else if (doAttack(target, dist)) {
            set_y(baseline());
            if (dist == 0) return;
            n = std::min(n, dist);
          } else {
            remaining = flight_distance;
          }
        }
      } else if (!e && canLand() && !currentAttack && flight_ct < 0 &&
                 get_scaleX() == (get_x() > c ? 1 : -1) && obj &&
                 get_player()->enterTileWalk(roundDown(obj->xPos / 16.0 + 0.5), roundDown(obj->yTile / 16.0 + 0.5))) {
        // 5. Landing on a perch beside the player.
        rt::Ref<platform::geom::Rectangle> ob = obj->getBounds();
        const int32_t d = roundDown(getXDistance(ob) + 0.5);
        const int32_t ty = roundDown(ob->y + ob->height * 0.5 + kTile * 0.5 - _height * 0.5 + 0.5);
        rt::Ref<platform::geom::Rectangle> box = getRectangle();
        const int32_t col = roundDown((box->x + box->width * 0.5) / kTile);
        const int32_t row = roundDown((box->y + box->height - 1) / kTile) + 1;
        rt::Ref<tiles::Tile> tile = area->getTile(col, row, world::Area::BASE_LAYER);
        if (!tile) tile = area->getTile(col, row, world::Area::BACK_LAYER);
        if (adjustY(d, ty) && d < kTile && Familiar::canStandOn(tile))
          play(getAnim(rt::String("idle")), true, nullptr);
        remaining = flight_distance;
      } else {
        heightStep = true;
      }
    }
    // 6. Height.
    if (heightStep) adjustY(n, getTargetY());
    // 7. Bob: one swing per animation cycle.
    double cycle = 1;
    if (anim && deltaFrame > 0) {
      const double t = anim->totalLength() / deltaFrame;
      if (std::isfinite(t) && t > 0) cycle = t;
    }
    set_y(baseline() +
          roundDown(bounceHeight * std::sin(frame * 2 * std::numbers::pi / cycle) * _height * 0.25 + 0.5));
    // 8. Forward; the next leg when this one is over.
    remaining -= dt;
    set_x(get_x() - get_scaleX() * n);
    if (remaining < 0) nextFlight(true, false);
  } else if (animation == getAnim(rt::String("idle"))) {
    // Perched: off again when the player walks away or an enemy comes.
    if (playerDistance() > kPerchLeave || hasEnemy()) {
      nextFlight(true, false);
      flight_ct = 2;
    }
  }
  _advanceFrame(dt);
}

}  // namespace mining::familiar
