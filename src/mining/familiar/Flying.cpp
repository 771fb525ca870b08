// The flying familiar: construction, its box and tile rules, the walking and
// take-off tests, the enemy finder and the binding table.
#include "mining/familiar/Flying.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Object.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Std.hpp"

namespace mining::familiar {

namespace {

// The limit is exclusive, as every test uses `<`: at a distance of exactly 144 the player counts
// as far, so there is no take-off and no enemy search.
constexpr double kNear = 144;

// A missing type or definition gives a null string, which `isTrue` does not accept, so every
// "true" switch is off by default.
rt::String typeAttr(const rt::Ref<FamiliarType>& t, const char* name) {
  return t && t->xml ? t->xml->get(rt::String(name)) : rt::String();
}

bool isTrue(const rt::String& s) { return s == rt::String("true"); }

// Halving that rounds down, for negative values too.
int32_t halfDown(int32_t v) { return static_cast<int32_t>(std::floor(v / 2.0)); }

}  // namespace

Flying::Flying() = default;

void Flying::construct(const rt::Ref<item::Item>& it, const rt::Ref<Player>& owner, const rt::Ref<orvexfl::IXml>& xml,
                       const rt::Ref<FamiliarType>& t) {
  // The flight state and `probe_` are set before the base construct, so any override of this class
  // reached from there already finds flying mode and a usable rectangle.
  flight_ct = 2;
  isWalking = false;
  hasBreath = false;
  bounceHeight = 1.0;
  alignCenter = isTrue(typeAttr(t, "alignCenter"));
  probe_ = rt::make<platform::geom::Rectangle>();
  Ground::construct(it, owner, xml, t);
  // Rounds half up, for negative values too (-2.5 gives -2). It replaces a baseline that
  // `getRectangle` may have stored during the base construct.
  yPos = rt::Dynamic(static_cast<int32_t>(std::floor(get_y() + 0.5)));
  flight_distance = 64;
  if (t && t->xml && t->xml->exists(rt::String("bounceHeight")))
    bounceHeight = rt::Std::parseFloat(t->xml->get(rt::String("bounceHeight")));
  remaining = 0;
  nextFlight(true, true);
  if (attacks)
    for (const rt::Ref<enemy::Attack>& a : attacks->items())
      if (a && a->type == rt::String("breath")) hasBreath = true;
}

bool Flying::typeFlag(const char* name) { return isTrue(typeAttr(type, name)); }

bool Flying::isLocal() {
  rt::Ref<Player> p = get_player();
  return p && p.get() == Main::getLocalPlayer().get();
}

// Without a player object this is the familiar's own x, so `facePlayer` then sets scale -1 and
// `canFly` tests the reversed direction.
double Flying::playerCentre() {
  rt::Ref<world::Object> o = playerObject();
  if (!o) return get_x();
  rt::Ref<platform::geom::Rectangle> b = o->getBounds();
  return b->x + b->width * 0.5;
}

void Flying::facePlayer() { set_scaleX(get_x() > playerCentre() ? 1 : -1); }

rt::String Flying::getFlightAnim() { return getAnim(rt::String("fly")); }

bool Flying::canLand() { return true; }

// In flight the box is only the lower-half height of the body, with its bottom on the baseline: at
// x 100, baseline 200 and a 32 by 32 body it spans 84 to 116 across and 184 to 200 down. The
// result is the shared `rect_`, overwritten by the next call, so a caller that changes or keeps it
// needs a copy.
rt::Ref<platform::geom::Rectangle> Flying::getRectangle() {
  if (isWalking) return Familiar::getRectangle();
  if (yPos.isNull()) yPos = rt::Dynamic(static_cast<int32_t>(std::floor(get_y() + 0.5)));
  if (!rect_) rect_ = rt::make<platform::geom::Rectangle>();
  rect_->setTo(get_x() - _width / 2.0, baseline() - _height / 2.0, _width, _height / 2.0);
  return rect_;
}

int32_t Flying::getTargetY() {
  if (isWalking || alignCenter) return Familiar::getTargetY();
  return Familiar::getTargetY() - _height;
}

int32_t Flying::getSpawnY() { return getTargetY(); }

bool Flying::canStandOn(const rt::Ref<tiles::Tile>& tile) {
  if (isWalking) return Familiar::canStandOn(tile);
  return true;
}

bool Flying::areaForbidsFlight() {
  rt::Ref<world::Area> area = getArea();
  // The cached answer holds only while both the area object and its id match. Testing `expired`
  // first keeps a new area at a freed one's address from matching. An area without a definition,
  // or without "canFly", permits flight.
  if (!area) return false;
  // The lookup reports a missing definition; asked for every probed cell, it
  // would report it many times a frame, so the answer is kept per area.
  if (!flightArea_.expired() && flightArea_.unsafeGet() == area.get() && flightAreaId_ == area->id && flightAreaId_.isNull() == area->id.isNull())
    return flightForbidden_;
  flightArea_ = area;
  flightAreaId_ = area->id;
  rt::Ref<orvexfl::IXml> def = world::Generate::get(area->id);
  flightForbidden_ = def && def->get(rt::String("canFly")) == rt::String("false");
  return flightForbidden_;
}

// A block found by the base lookup wins. Otherwise a cell blocks only if the cell below is empty
// in both layers, the area forbids flight and the type lacks "canFlyAnywhere".
int32_t Flying::getTileBlockId(int32_t x, int32_t y) {
  const int32_t id = Familiar::getTileBlockId(x, y);
  if (id != -1) return id;
  rt::Ref<world::Area> area = getArea();
  if (!area) return -1;
  if (area->getTileId(x, y + 1, world::Area::BASE_LAYER) != -1 ||
      area->getTileId(x, y + 1, world::Area::BACK_LAYER) != -1)
    return -1;
  if (!areaForbidsFlight()) return -1;
  if (isTrue(typeAttr(type, "canFlyAnywhere"))) return -1;
  return 999999;
}

bool Flying::canPlace() {
  if (isWalking) return Ground::canPlace();
  return !getClosest(_width, 1, false, true, rt::Dynamic(), _height / 2);
}

bool Flying::canWalk() {
  const bool saved = isWalking;
  // The mode is switched for the duration of the test because the box and standing rules depend on
  // it; it is put back on an exception as well.
  isWalking = true;
  bool ok = false;
  try {
    ok = Ground::canPlace();
  } catch (...) {
    isWalking = saved;
    throw;
  }
  isWalking = saved;
  return ok;
}

void Flying::setPos(double x, double y, int32_t facing, int32_t flags, double frames) {
  // The mode must be set before the base call, so that overrides used while positioning apply the
  // walking or flying rules that belong to the new state.
  isWalking = (flags & 4) != 0;
  Ground::setPos(x, y, facing, flags, frames);
}

void Flying::writeStats() {
  Familiar::writeStats();
  rt::Ref<Player> p = get_player();
  if (!p) return;
  // The idle animation sets the bit even when `isWalking` is false, so a remote copy goes into
  // walking mode for a perched familiar too. The other bits are left alone.
  if (isWalking || animation == getAnim(rt::String("idle")))
    p->__familiar_flags |= 4;
  else
    p->__familiar_flags &= ~4;
}

void Flying::playWalk(const rt::Dynamic& anim) {
  if (isWalking) {
    Ground::playWalk(anim);
    return;
  }
  play(getFlightAnim(), true, nullptr);
}

// The baseline is taken afresh from the current y, since one left from the last flight need not
// match where walking has led.
void Flying::takeOff() {
  isWalking = false;
  yPos = rt::Dynamic(static_cast<int32_t>(std::floor(get_y() + 0.5)));
}

void Flying::loopWalk(const rt::Dynamic& anim) {
  if (!anim.isNull() && playerDistance() < kNear && canFly()) {
    takeOff();
    nextFlight(true, false);
    flight_ct = 2;
    return;
  }
  Ground::playWalk(anim);
  // Set after `Ground::playWalk`, so it replaces any handler left by that call.
  onComplete = loopWalkFn_;
}

// A remote familiar only shows the animation of its mode. A local one idles only when walking and
// either far from the player or unable to take off; otherwise it starts a new leg.
void Flying::playIdle(const rt::Dynamic& anim) {
  if (!isLocal()) {
    if (isWalking)
      Ground::playIdle(anim);
    else
      play(getFlightAnim(), true, nullptr);
    return;
  }
  if (isWalking) {
    if (playerDistance() < kNear && canFly()) {
      takeOff();
    } else {
      Ground::playIdle(anim);
      return;
    }
  }
  nextFlight(true, false);
  flight_ct = 2;
}

rt::Ref<world::Blocker> Flying::wallAhead(int32_t reach) {
  return getClosest(reach, 1, false, true, rt::Dynamic(), _height / 2);
}

bool Flying::canFly() {
  const bool savedWalking = isWalking;
  const rt::Dynamic savedY = yPos;
  const double savedScale = get_scaleX();
  isWalking = false;
  yPos = rt::Dynamic(static_cast<int32_t>(std::floor(get_y() + 0.5)));
  // Within one body width of the player's centre the opposite direction is tested, otherwise the
  // one toward the player.
  if (std::fabs(get_x() - playerCentre()) < _width)
    set_scaleX(-get_scaleX());
  else
    facePlayer();
  bool ok = !wallAhead(_width + 16);
  if (ok) {
    // The second probe is made one unit nearer the flying height, so a familiar with free space
    // ahead but a wall at the next height does not take off.
    const int32_t target = Familiar::getTargetY() - _height;
    const int32_t d = target - baseline();
    yPos = rt::Dynamic(baseline() + (d > 0 ? 1 : (d < 0 ? -1 : 0)));
    ok = !wallAhead(_width + 16);
  }
  set_scaleX(savedScale);
  yPos = savedY;
  isWalking = savedWalking;
  return ok;
}

bool Flying::walk(bool snap) {
  // The snap to the player's level stays in effect even when walking turns out to be impossible
  // and false is returned.
  if (snap) {
    yPos = rt::Dynamic(Familiar::getTargetY());
    set_y(baseline());
  }
  if (isTrue(typeAttr(type, "canWalk")) && canWalk()) {
    set_y(baseline());
    isWalking = true;
    Ground::playIdle(rt::Dynamic(rt::Ref<Flying>(this)));
    return true;
  }
  return false;
}

rt::Ref<world::Blocker> Flying::getBlocker(int32_t d) {
  if (d < 0 || !hasAttack()) return nullptr;
  if (isTrue(typeAttr(type, "standAttack")) && !canWalk()) return nullptr;
  if (!(playerDistance() < kNear)) return nullptr;
  // Both reaches are at least `flight_distance`. With 64, d = 200 gives 184 ahead and 92
  // vertically, while d = 40 gives 24 and 12, both raised to 64.
  const int32_t dd = d - 16;
  return getClosest(std::max(dd, flight_distance), 1, true, false, rt::Dynamic(),
                    std::max(halfDown(dd), flight_distance));
}

bool Flying::hasEnemy() {
  rt::Ref<world::Blocker> e = getBlocker(getAttackRange());
  if (!e) return false;
  rt::Ref<world::Object> o = e->object.as<world::Object>();
  return o && canAttack(o);
}

bool Flying::adjustY(int32_t dx, int32_t targetY) {
  if (!yPos.isNull() && baseline() == targetY) return true;
  const int32_t dy = targetY - baseline();
  // Moves a quarter of the way, or by 1 within 4 units. The shift rounds down, so upward steps can
  // be larger: -10 moves by -3, but 10 by 2.
  const int32_t step = std::abs(dy) > 4 ? (dy >> 2) : (dy > 0 ? 1 : (dy < 0 ? -1 : 0));
  rt::Ref<platform::geom::Rectangle> r = getRectangle();
  // The probe is a copy stretched to cover the box before and after the step; upward its top moves
  // and the bottom stays, downward only the height grows.
  probe_->setTo(r->x, r->y, r->width, r->height);
  if (step < 0) {
    probe_->y -= -step;
    probe_->height += -step;
  } else {
    probe_->height += step;
  }
  if (!_getClosest(probe_, _width + dx, 1, false, true, rt::Dynamic(), _height / 2)) {
    yPos = rt::Dynamic(baseline() + step);
    return baseline() == targetY;
  }
  // When blocked, a successful landing returns false, as walking has taken over; if it cannot land
  // either, true ends the height change short of the target.
  return !walk(true);
}

RT_REGISTER(Flying, "com.tamsinvoll.mining.familiar.Flying", Ground)
void Flying::__reflect(rt::ClassBuilder<Flying>& b) {
  using C = Flying;
  // Defaults given with `rt::opt` repeat those in the class declaration and must be changed
  // together with them.
  b.construct<rt::Ref<item::Item>, rt::Ref<Player>, rt::Ref<orvexfl::IXml>, rt::Ref<FamiliarType>>()
      .field("yPos", &C::yPos)
      .field("remaining", &C::remaining)
      .field("flight_distance", &C::flight_distance)
      .field("bounceHeight", &C::bounceHeight)
      .field("isWalking", &C::isWalking)
      .field("hasBreath", &C::hasBreath)
      .field("flight_ct", &C::flight_ct)
      .field("alignCenter", &C::alignCenter)
      .method("advanceFrame", &C::advanceFrame)
      .method("getRectangle", &C::getRectangle)
      .method("playIdle", &C::playIdle, rt::opt(rt::Dynamic()))
      .method("getTargetY", &C::getTargetY)
      .method("getSpawnY", &C::getSpawnY)
      .method("writeStats", &C::writeStats)
      .method("canStandOn", &C::canStandOn)
      .method("getTileBlockId", &C::getTileBlockId)
      .method("canPlace", &C::canPlace)
      .method("setPos", &C::setPos)
      .method("playWalk", &C::playWalk, rt::opt(rt::Dynamic()))
      .method("loopWalk", &C::loopWalk, rt::opt(rt::Dynamic()))
      .method("getFlightAnim", &C::getFlightAnim)
      .method("canLand", &C::canLand)
      .method("adjustY", &C::adjustY)
      .method("canFly", &C::canFly)
      .method("canWalk", &C::canWalk)
      .method("getBlocker", &C::getBlocker)
      .method("hasEnemy", &C::hasEnemy)
      .method("nextFlight", &C::nextFlight, rt::opt(true), rt::opt(false))
      .method("walk", &C::walk);
}

}  // namespace mining::familiar
