/*
 * Keeps a submarine's oxygen store and decides where it may go, what it may touch and when its
 * rider may leave. Changes to the store go through the add and lose methods, which update the
 * rider's air and dispatch an event, while the script setters and the record reader only clamp.
 * Mounting, flipping and moving search again for a dry cell beside the hatch; the result in pos
 * then steers both the permission to leave and the place where the rider is put. The row of the
 * hatch is worked out the same way for the open air test and for that search.
 */
#include "mining/world/vehicle/Submarine.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/world/vehicle/SubmarineRenderer.hpp"
#include "mining/world/vehicle/VehicleKindsInternal.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Std.hpp"

namespace mining::world::vehicle {

using namespace kinds_detail;

namespace {

const rt::String& droneAttr() {
  static const rt::String a("drone");
  return a;
}
const rt::String& underwaterDismountAttr() {
  static const rt::String a("underwaterDismount");
  return a;
}

// Takes 64 bits so that callers can pass a sum or difference of two int32 values without overflow.
// The capacity is raised to at least 0 because std::clamp needs its upper bound not to lie below
// the lower one. With capacity 100, 90 + 20 gives 100 and -5 gives 0.
int32_t clampStore(int64_t v, int32_t capacity) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::max(capacity, 0)));
}

}  // namespace

Submarine::Submarine(const rt::Ref<ObjectInfo>& info, int32_t x, int32_t y) : Vehicle(info, x, y) {
  static const rt::String oxygenAttr("oxygen");
  // An "oxygen" attribute that does not parse gives capacity 0, not the 100 used when the
  // attribute is absent. A value of 70000 is cut to 65535.
  int64_t capacity = 100;
  if (info && info->xml && info->xml->exists(oxygenAttr))
    capacity = rt::parseInt(info->xml->get(oxygenAttr).view()).value_or(0);
  max_oxygen = clampStore(capacity, MAX_STORE);
  oxygen = max_oxygen;
  // The flag is only raised here, so a submarine without a store keeps the air setting the base
  // constructor gave it.
  if (!hasO2) hasO2 = max_oxygen > 0;
}

int32_t Submarine::set_oxygen(int32_t v) {
  oxygen = clampStore(v, max_oxygen);
  return oxygen;
}

int32_t Submarine::set_max_oxygen(int32_t v) {
  max_oxygen = clampStore(v, MAX_STORE);
  // Lowering the capacity must pull the level down with it, or the percentage could exceed 1.
  // Raising it leaves the level alone.
  oxygen = std::min(oxygen, max_oxygen);
  return max_oxygen;
}

double Submarine::getOxygenPercent() { return max_oxygen > 0 ? static_cast<double>(oxygen) / max_oxygen : 0.0; }

void Submarine::changed() { dispatchEvent(rt::make<rt::Event>(CHANGE_OXYGEN)); }

void Submarine::setOxygen(double value) {
  // A level that is no number counts as empty; the store cannot hold more
  // than its capacity anyway.
  const double v = value >= 0 ? std::min(value, static_cast<double>(MAX_STORE)) : 0.0;
  // The cap above comes before this conversion, so even an infinite value arrives as 65535 and
  // fits an int32.
  const int32_t target = rt::floatToInt(v);
  // The new level is applied as a difference so that air flag and event follow: from 40 to 25
  // calls loseOxygen(15). An equal level ends in addOxygen(0), which does nothing.
  if (target < oxygen)
    loseOxygen(oxygen - target);
  else
    addOxygen(target - oxygen);
}

void Submarine::addOxygen(int32_t amount) {
  const int32_t next = clampStore(static_cast<int64_t>(oxygen) + amount, max_oxygen);
  // A full store, or an amount of 0, ends here without an event. The renderer calls this on every
  // refilling frame, including those that yield no whole unit.
  if (next == oxygen) return;
  oxygen = next;
  hasO2 = next > 0;
  oxygenWarning = true;
  changed();
}

void Submarine::loseOxygen(int32_t amount) {
  const int64_t next = static_cast<int64_t>(oxygen) - amount;
  // Reaching empty takes the rider's air away. This branch dispatches the event even when the
  // store was already at 0, unlike the branch below, which stays silent when nothing changes.
  if (next < 1) {
    oxygen = 0;
    hasO2 = false;
    changed();
    return;
  }
  const int32_t kept = clampStore(next, max_oxygen);
  if (kept == oxygen) return;
  oxygen = kept;
  hasO2 = true;
  changed();
}

bool Submarine::atSurface() {
  rt::Ref<Area> a = getArea();
  // Compares rows, not pixels, so the hull counts as on the water line while yTile rounds to that
  // row.
  return a && nearest(yTile / 16.0) == a->waterLevel;
}

bool Submarine::isSurface() {
  rt::Ref<Area> a = getArea();
  if (!a) return false;
  const int32_t column = nearest(xPos / 16.0);
  // This is the top row of the hull, yTile being the top of its lowest tile. With yTile 160 and a
  // height of 32 it is 144 / 16, row 9, one above the bottom row 10.
  const int32_t row = floorDiv16(yTile - _height + 16);
  return frontIndex(a->cellAt(column, row)) == -1 && !a->isWater(column, row);
}

bool Submarine::hasOxygen() {
  if (!isSurface()) return false;
  rt::Ref<Area> a = getArea();
  return a && a->hasOxygen();
}

bool Submarine::canPlacePlayer(int32_t column, int32_t row) { return riderFits(*this, column, row); }

// Looks for the one cell beside the hatch on the side the hull faces. Without a renderer, an area
// or a local rider no search is made and the result is "no spot".
void Submarine::checkDismount() {
  rt::Ref<Area> a = getArea();
  if (renderer && a && riderIsLocal(*this)) {
    const int32_t row = floorDiv16(yTile + 16 - _height);
    // The hull faces right when the two scales have opposite signs and equal size, so scaleX -1
    // with scaleY 1 is right.
    const bool facingRight = renderer->get_scaleX() == -renderer->get_scaleY();
    // Picks the first column past the hull. With xPos 32 and width 48 the hull covers columns 2 to
    // 4: the right side gives ceil(65 / 16) = 5 and the left side gives 31 / 16 rounded down, 1.
    const int32_t column = facingRight ? rt::floatToInt(std::ceil((xPos + _width - 16 + 1) / 16.0))
                                       : floorDiv16(xPos - 1);
    if (frontIndex(a->cellAt(column, row)) == -1 && !a->isWater(column, row) && canPlacePlayer(column, row)) {
      keepDismountSpot(*this, pos, true, column, row);
      return;
    }
  }
  keepDismountSpot(*this, pos, false, 0, 0);
}

rt::Ref<lerps::LerpSpriteBase> Submarine::createRenderer() {
  return rt::create<SubmarineRenderer>(rt::Ref<Submarine>(this));
}

bool Submarine::canEnterTile(int32_t column, int32_t row) {
  rt::Ref<Area> a = getArea();
  return a && a->isWater(column, row);
}

bool Submarine::isFlying(int32_t, int32_t) { return false; }

bool Submarine::isBack() { return false; }

bool Submarine::hitTileFall(double, const rt::Ref<rt::Function>& callback, int32_t, int32_t column, int32_t row) {
  rt::Ref<Area> a = getArea();
  if (a && frontIndex(a->cellAt(column, row)) != -1) {
    // The rectangle is shared scratch, overwritten by the next hit, so a callback that needs it
    // later must copy it. Column 3, row 5 gives the corner (48, 80).
    Object::rectangle->setTo(column * 16.0, row * 16.0, 16, 16);
    rt::callFunction(rt::Dynamic(callback), {rt::Dynamic(), rt::Dynamic(Object::rectangle)});
  }
  return false;
}

bool Submarine::intersects(const rt::Ref<platform::geom::Rectangle>& r, double fraction) {
  return Object::intersects(r, player ? fraction : 0);
}

void Submarine::updateFuel(int32_t change) {
  // The base must change the fuel first, because canDismount reads it: running dry can make
  // leaving possible and refuelling can end that. The hint is then shown or hidden only where it
  // disagrees with the answer.
  Vehicle::updateFuel(change);
  if (!riderIsLocal(*this)) return;
  const bool leave = canDismount();
  if (!leave && tooltip)
    hideTooltip();
  else if (leave && !tooltip && getArea())
    showTooltip(rt::String("select"), dismountText());
}

// The order matters: the general lock and a missing area refuse before any exception is tried, and
// the exceptions come before the water test.
bool Submarine::canDismount() {
  rt::Ref<Area> a = getArea();
  if (!_canDismount || !a) return false;
  if (says(info, underwaterDismountAttr())) return true;
  rt::Ref<VehicleInfo> vi = getInfo();
  // Only a vehicle whose definition gives it fuel can run out; one defined without fuel may also
  // hold 0 and does not pass here.
  if (vi && vi->fuel >= 1 && fuel == 0) return true;
  if (isOverweight()) return true;
  // With no spot found and the hull in water, only a drone's rider may leave. A spot, or a cell
  // without water, allows it for everyone.
  if (!pos && a->isWater(nearest(xPos / 16.0), nearest(yTile / 16.0))) return says(info, droneAttr());
  return true;
}

void Submarine::dismountPos(const rt::Ref<rt::Object>& p) {
  if (!pos) {
    Vehicle::dismountPos(p);
    return;
  }
  rt::Ref<BaseObject> leaving = rt::as<BaseObject>(p);
  if (!leaving) rt::throwNullReference();
  // The spot is a cell and positions are pixels: cell (5, 9) becomes (80, 144).
  leaving->setPosition(pos->x * 16, pos->y * 16);
}

bool Submarine::dismountPriority() { return !says(info, droneAttr()) && !says(info, underwaterDismountAttr()); }

bool Submarine::canInteract(const rt::Ref<rt::Object>& object, int32_t) {
  static const rt::String submarine("submarine");
  // Reach is required for marked objects and collectable ones alike. The base vehicle's rule is
  // not consulted.
  if (!reachable(*this, object)) return false;
  return objectSays(object, submarine) || isCollectable(object);
}

bool Submarine::canInteractStructure(const rt::Ref<rt::Object>& s) {
  static const rt::String submarine("submarine");
  return structureSays(s, submarine);
}

rt::Ref<platform::geom::Rectangle> Submarine::getInteractBounds() {
  // A rectangle of its own: the bounds are shared scratch.
  rt::Ref<platform::geom::Rectangle> b = getBounds()->clone();
  if (renderer) {
    const double s = renderer->get_scaleX();
    // Only the sign of the scale counts: -1 moves the bounds 16 pixels right, 1 moves them 16
    // left, and 0 leaves them in place.
    b->x -= 16.0 * (s > 0 ? 1 : (s < 0 ? -1 : 0));
  }
  return b;
}

void Submarine::onFlip() {
  AttackableObject::onFlip();
  // The flip changes which side is searched, so the old spot no longer applies.
  checkDismount();
}

void Submarine::onMount() {
  Vehicle::onMount();
  checkDismount();
}

void Submarine::onPositionChanged() {
  Vehicle::onPositionChanged();
  checkDismount();
}

void Submarine::writeInner(const rt::Ref<rt::io::Output>& out, bool withHealth) {
  Vehicle::writeInner(out, withHealth);
  // Must stay after the base record and in step with readInner. The clamp keeps the value within
  // the 16 bits written.
  out->writeUInt16(clampStore(oxygen, MAX_STORE));
}

void Submarine::readInner(const rt::Ref<rt::io::Input>& in, int32_t version, bool withHealth) {
  Vehicle::readInner(in, version, withHealth);
  // For versions before 55 nothing is read, which keeps the stream aligned for what follows. The
  // capacity is not part of this field, so a saved 80 loads as 50 if the capacity is now 50.
  oxygen = version >= 55 ? clampStore(in->readUInt16(), max_oxygen) : 0;
  // The air the rider gets follows the store it was saved with (a
  // definition without a store keeps what construction gave).
  if (max_oxygen > 0) hasO2 = oxygen > 0;
}

RT_REGISTER(Submarine, "com.tamsinvoll.mining.world.vehicle.Submarine", Vehicle)
void Submarine::__reflect(rt::ClassBuilder<Submarine>& b) {
  // The level and the capacity are registered as properties with setters, so writes by name pass
  // through the clamping above.
  b.ctor<rt::Ref<ObjectInfo>, int32_t, int32_t>()
      .implements(world::IOxygen::__staticClass())
      .field("pos", &Submarine::pos)
      .property("oxygen", &Submarine::oxygen, &Submarine::get_oxygen, &Submarine::set_oxygen)
      .property("max_oxygen", &Submarine::max_oxygen, &Submarine::get_max_oxygen, &Submarine::set_max_oxygen)
      .field("oxygenWarning", &Submarine::oxygenWarning)
      .staticField("CHANGE_OXYGEN", &Submarine::CHANGE_OXYGEN)
      .method("isBack", &Submarine::isBack)
      .method("onFlip", &Submarine::onFlip)
      .method("onMount", &Submarine::onMount)
      .method("isFlying", &Submarine::isFlying)
      .method("atSurface", &Submarine::atSurface)
      .method("getOxygen", &Submarine::getOxygen)
      .method("addOxygen", &Submarine::addOxygen)
      .method("setOxygen", &Submarine::setOxygen)
      .method("hasOxygen", &Submarine::hasOxygen)
      .method("isSurface", &Submarine::isSurface)
      .method("readInner", &Submarine::readInner, rt::opt(false))
      .method("updateFuel", &Submarine::updateFuel)
      .method("loseOxygen", &Submarine::loseOxygen)
      .method("intersects", &Submarine::intersects)
      .method("writeInner", &Submarine::writeInner, rt::opt(false))
      .method("hitTileFall", &Submarine::hitTileFall)
      .method("canDismount", &Submarine::canDismount)
      .method("canInteract", &Submarine::canInteract)
      .method("dismountPos", &Submarine::dismountPos)
      .method("canEnterTile", &Submarine::canEnterTile)
      .method("getMaxOxygen", &Submarine::getMaxOxygen)
      .method("checkDismount", &Submarine::checkDismount)
      .method("createRenderer", &Submarine::createRenderer)
      .method("canPlacePlayer", &Submarine::canPlacePlayer)
      .method("dismountPriority", &Submarine::dismountPriority)
      .method("getOxygenPercent", &Submarine::getOxygenPercent)
      .method("getInteractBounds", &Submarine::getInteractBounds)
      .method("onPositionChanged", &Submarine::onPositionChanged)
      .method("canInteractStructure", &Submarine::canInteractStructure);
}

}  // namespace mining::world::vehicle
