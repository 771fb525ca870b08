// Where the familiar stands: its box, the distances to its player, moves to
// a received position and the familiar's part of the player's network record.
#include <cmath>

#include "lerp/PositionKeyframe.hpp"
#include "mining/Player.hpp"
#include "mining/familiar/Familiar.hpp"
#include "platform/display/Stage.hpp"
#include "mining/world/Area.hpp"
#include "runtime/Mutex.hpp"

namespace mining::familiar {

namespace {

const rt::String& positionKey() {
  static const rt::String key = lerps::Tracks::keyOf(lerps::PositionKeyframe::__staticClass());
  return key;
}

bool positionRuns(const lerps::LerpSpriteBase& s) {
  if (!s.tracks || !s.tracks->tracks) return false;
  const rt::Ref<lerps::LerpTrack>* t = s.tracks->tracks->find(positionKey());
  return t && *t && (*t)->to;
}

// A finite coordinate rounded to the nearest whole pixel; 0 for NaN or an infinity.
int32_t roundPixel(double v) { return std::isfinite(v) ? rt::floatToInt(std::floor(v + 0.5)) : 0; }

}  // namespace

rt::Ref<platform::geom::Rectangle> Familiar::getRectangle() {
  if (!rect_) rect_ = rt::make<platform::geom::Rectangle>();
  rect_->setTo(get_x() - _width / 2.0, get_y() - _height / 2.0, _width, _height);
  return rect_;
}

int32_t Familiar::getTargetY() {
  rt::Ref<world::Object> o = playerObject();
  if (!o) return roundPixel(get_y());
  rt::Ref<platform::geom::Rectangle> b = o->getBounds();
  const double objectHeight = o->_height;
  return roundPixel(b->y + b->height / 2 + (objectHeight - _height) / 2);
}

int32_t Familiar::getSpawnY() { return getTargetY(); }

double Familiar::playerDistance() {
  rt::Ref<world::Object> o = playerObject();
  if (!o) return std::numeric_limits<double>::infinity();
  rt::Ref<platform::geom::Rectangle> b = o->getBounds();
  const double cx = b->x + b->width / 2, cy = b->y + b->height / 2;
  double dx = std::floor(get_x() - cx);
  if (rt::Ref<world::Area> a = o->getArea()) {
    const int32_t l = a->getLoop();
    if (l > 0) {
      const double w = 16.0 * l;
      if (dx > w / 2)
        dx -= w;
      else if (dx < -w / 2)
        dx += w;
    }
  }
  const double dy = get_y() - cy;
  return std::sqrt(dx * dx + dy * dy);
}

void Familiar::writeStats() {
  rt::Ref<Player> p = player.lock();
  if (!p) return;
  // A familiar somewhere undefined reports no NaN: the last good place stays.
  if (std::isfinite(get_x())) p->__familiar_x = roundPixel(get_x());
  if (std::isfinite(get_y())) p->__familiar_y = roundPixel(get_y());
  if (get_scaleX() > 0)
    p->__familiar_flags |= 1;
  else
    p->__familiar_flags &= ~1;
}

void Familiar::setFacing() {
  if (nextScale != 0) {
    set_scaleX(get_scaleY() * nextScale);
    nextScale = 0;
  }
}

void Familiar::finishWalk() {
  setFacing();
  if (!attacking) playIdle();
}

void Familiar::walkEnded() {
  rt::Ref<Familiar> hold(this);
  finishWalk();
  runQueuedMove();
}

void Familiar::runQueuedMove() {
  if (!moveQueued_) return;
  moveQueued_ = false;
  setPos(queued_[0], queued_[1], static_cast<int32_t>(queued_[2]), static_cast<int32_t>(queued_[3]), queued_[4]);
}

void Familiar::setPos(double x, double y, int32_t facing, int32_t flags, double frames) {
  rt::Ref<Familiar> hold(this);
  // Received positions that are no numbers move nothing.
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // 1. A move under way: this one follows it (the latest queued one wins).
  if (positionRuns(*this)) {
    moveQueued_ = true;
    queued_[0] = x, queued_[1] = y, queued_[2] = facing, queued_[3] = flags, queued_[4] = frames;
    return;
  }
  // 2.
  rt::Ref<world::Area> area = getArea();
  if (!area) return;
  // 3. The shorter way across a wrap.
  double dx = x - std::floor(get_x() + 0.5);
  const int32_t l = area->getLoop();
  if (l >= 1) {
    const double w = 16.0 * l;
    if (dx > w / 2)
      dx -= w;
    else if (dx < -w / 2)
      dx += w;
  }
  const double dy = get_y() - std::floor(y + 0.5);
  // 4. Jump.
  if ((dx == 0 && dy == 0) || dx * dx + dy * dy > 96.0 * 96.0 || !get_stage()) {
    if (tracks && tracks->tracks) tracks->tracks->remove(positionKey());
    set_x(x);
    set_y(y);
    nextScale = facing;
    setFacing();
    if (!attacking) playIdle();
    return;
  }
  // 5. Walk.
  setFacing();
  nextScale = facing;
  const double n = std::ceil(frames);
  if (!(n >= 1)) {
    set_x(x);
    set_y(y);
    setFacing();
    if (!attacking) playIdle();
    return;
  }
  const double steps = n > 1e6 ? 1e6 : n;
  lerp(rt::make<lerps::PositionKeyframe>(std::floor(get_x() + 0.5) + dx, y), static_cast<int32_t>(steps),
       finishWalkFn_);
  if (!attacking) playWalk(rt::Dynamic());
}

}  // namespace mining::familiar
