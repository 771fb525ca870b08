/*
 * Moves a floater in whole pixels and turns it round at obstacles. Construction picks speed,
 * starting direction and pad; advanceFrame then turns velocity and time into a pixel count, sweeps
 * the bounds over that distance and either applies the move or flips dy. checkTile is the callback
 * that judges cells for that sweep. setKeyframe overwrites the same dy on a receiving copy, and
 * advanceFrame drifts with it once no position track is running.
 */
#include "mining/enemy/FloatUpDownRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "lerp/LerpTracks.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "runtime/Math.hpp"
#include "runtime/Trace.hpp"

namespace mining::enemy {

rt::Ref<rt::Function> FloatUpDownRenderer::random;

namespace {

int sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The farthest a floater moves, and the most padding it tests, in one frame.
// A velocity or pad from a broken keyframe, definition or script could
// otherwise sweep a rectangle millions of cells tall, and the tile test
// visits every cell it covers.
constexpr double MAX_STEP = 256;

// The scratch square of a blocking cell handed to the report.
rt::Ref<platform::geom::Rectangle>& cellSquare() {
  // One rectangle serves all floaters and is overwritten by the next reported cell, so a report
  // must not keep it.
  static rt::Ref<platform::geom::Rectangle> r = rt::make<platform::geom::Rectangle>();
  return r;
}

// The scratch swept rectangle of a move.
rt::Ref<platform::geom::Rectangle>& sweptRect() {
  static rt::Ref<platform::geom::Rectangle> r = rt::make<platform::geom::Rectangle>();
  return r;
}

}  // namespace

void FloatUpDownRenderer::construct(const rt::Ref<Enemy>& e) {
  partial = 0;
  EnemyRenderer::construct(e);
  dy = definitionSpeed();
  // A draw of 0.3 with speed 2 starts the floater upwards at -2; a draw of 0.5 or more keeps the
  // sign from the definition.
  const double r = random ? rt::callFunction(rt::Dynamic(random), {}).toFloat() : rt::Math::random();
  if (r < 0.5) dy = -dy;
  rt::String pad = enemy ? enemy->infoAttr("bottomPad") : rt::String();
  bottom = pad.isNull() ? 0 : rt::parseInt(pad.view()).value_or(0);
}

double FloatUpDownRenderer::definitionSpeed() {
  rt::String text = enemy ? enemy->infoAttr("speed") : rt::String();
  if (text.isNull()) return 1.0;
  const double v = rt::parseFloat(text.view());
  if (std::isfinite(v)) return v;
  // advanceFrame asks again each frame while an owner's dy is 0, which a bad speed causes, so
  // without this flag the log would fill up.
  if (!badSpeedLogged_) {
    badSpeedLogged_ = true;
    RT_TRACE(rt::Dynamic(rt::String("Bad floater speed \"") + text + "\" in enemy " + enemy->infoId() +
                         ": it stays where it is"));
  }
  return 0;
}

bool FloatUpDownRenderer::checkTile(const rt::Ref<rt::Function>& report, int32_t tx, int32_t ty) {
  rt::Ref<world::Area> a = enemy ? enemy->getArea() : nullptr;
  if (!a) return false;
  // The tile is tested before canEnterTile because that method answers true for a cell with a
  // front tile; on its own it would let the floater into rock.
  if (a->getTileId(tx, ty, 0) == -1 && enemy->canEnterTile(tx, ty)) return false;
  rt::Ref<platform::geom::Rectangle>& sq = cellSquare();
  sq->setTo(16.0 * tx, 16.0 * ty, 16, 16);
  if (!report) return false;
  return rt::callFunction(rt::Dynamic(report), {rt::Dynamic(), rt::Dynamic(sq)}).toBool();
}

void FloatUpDownRenderer::advanceFrame(double delta) {
  static const rt::String positionKey = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
  const bool owner = isOwner();
  // A copy with a position track is already being moved by it; drifting as well would move it
  // twice.
  const bool gliding = !owner && tracks && tracks->tracks && tracks->tracks->get(positionKey);
  rt::Ref<world::Area> a = enemy ? enemy->getArea() : nullptr;
  if (!gliding) {
    // An owner does not stay at 0, for instance after a keyframe told it to wait; it restarts with
    // the definition's own sign.
    if (dy == 0 && owner) dy = definitionSpeed();
    if (!std::isfinite(dy)) dy = 0;
    double d = dy * delta;
    d = std::isfinite(d) ? std::clamp(d, -MAX_STEP, MAX_STEP) : 0;
    // Rounding down keeps the remainder non-negative for both directions. With d = -0.25 the first
    // frame gives n = -1 and partial 0.75; in the next three the carry of 1 cancels the -1, so the
    // floater rises one pixel in four frames.
    const double fl = std::floor(d);
    int32_t n = rt::floatToInt(fl);
    partial += d - fl;
    if (partial >= 1) {
      n += 1;
      partial -= 1;
    }
    if (n != 0 && a && dy != 0) {
      rt::Ref<platform::geom::Rectangle>& r = sweptRect();
      r->copyFrom(*enemy->getBounds());
      // The rectangle covers start and end of the move: y 100, height 16 and n = -3 give y 97,
      // height 19. Testing the end alone could jump over a cell.
      if (n < 0)
        r->setTo(r->x, r->y + n, r->width, r->height - n);
      else
        r->setTo(r->x, r->y, r->width, r->height + n);
      r->setTo(r->x, r->y, r->width, r->height + std::clamp(static_cast<double>(bottom), -MAX_STEP, MAX_STEP));
      if (!world::Object::blocker_obj) world::Object::blocker_obj = rt::make<world::Blocker>();
      if (!checkTileFn_) checkTileFn_ = rt::self(this, &FloatUpDownRenderer::checkTile);
      rt::Ref<world::Blocker> hit = world::Object::_getClosest(world::Object::blocker_obj, r, a->objects, 0, 1.0,
                                                               rt::Dynamic(), rt::Dynamic(checkTileFn_));
      if (!hit)
        enemy->setPosition(enemy->xPos, enemy->yTile + n);
      else
        dy = -dy;
    }
  }
  EnemyRenderer::advanceFrame(delta);
}

bool FloatUpDownRenderer::setKeyframe(int32_t, int32_t y, double receivedDy) {
  // A velocity that is no number arrives as a wait.
  if (!std::isfinite(receivedDy)) receivedDy = 0;
  dy = receivedDy;
  const int s1 = sign(receivedDy);
  // Positive when the copy is below the sender. With receivedDy = 1, a copy at 120 against y = 100
  // is ahead and waits, while one at 80 returns false and keeps dy = 1. A level copy gives 0,
  // which matches only a received velocity of 0.
  const int s2 = enemy ? sign(static_cast<double>(enemy->yTile) - y) : 0;
  if (s1 == s2) {
    dy = 0;
    return true;
  }
  return false;
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::FloatUpDownRenderer, "com.tamsinvoll.mining.enemy.FloatUpDownRenderer",
            mining::enemy::EnemyRenderer)
void mining::enemy::FloatUpDownRenderer::__reflect(rt::ClassBuilder<FloatUpDownRenderer>& b) {
  using R = FloatUpDownRenderer;
  b.construct<rt::Ref<Enemy>>()
      .field("dy", &R::dy)
      .field("partial", &R::partial)
      .field("bottom", &R::bottom)
      .method("checkTile", &R::checkTile)
      .method("setKeyframe", &R::setKeyframe)
      .method("advanceFrame", &R::advanceFrame)
      .method("definitionSpeed", &R::definitionSpeed)
      .staticField("random", &R::random);
}
