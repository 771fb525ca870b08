/*
 * Limits where a boat may go and decides when and where its rider can leave. `checkDismount` looks
 * for a landing cell after mounting, flipping and moving, and the result in `pos` is what
 * `canDismount` and `dismountPos` read; `checkTooltip` then picks the hint from `canDismount`. The
 * hull offset is separate: `moveY` and `resetY` either set it at once through `setOffsetY` or hand
 * it to the sprite as a keyframe.
 */
#include "mining/world/vehicle/Boat.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/vehicle/BoatRenderer.hpp"
#include "mining/world/vehicle/OffsetKeyframe.hpp"
#include "mining/world/vehicle/VehicleKindsInternal.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world::vehicle {

using namespace kinds_detail;

Boat::Boat(const rt::Ref<ObjectInfo>& info, int32_t x, int32_t y) : Vehicle(info, x, y) { vertical = false; }

rt::Ref<lerps::LerpSpriteBase> Boat::createRenderer() { return rt::create<BoatRenderer>(rt::Ref<Boat>(this)); }

bool Boat::isFlying(int32_t, int32_t) { return false; }

bool Boat::isBack() { return false; }

int32_t Boat::getLayer() { return 0; }

bool Boat::hitTile(double, const rt::Ref<rt::Function>& callback, int32_t, int32_t column, int32_t row) {
  rt::Ref<Area> a = getArea();
  if (!a) return false;
  // With a water level of 20, row 21 is blocked outright, while row 20 is blocked only where the
  // cell below it, in row 21, is solid.
  const bool blocks = row > a->waterLevel || solidCell(*a, column, row + 1);
  if (blocks) {
    // The rectangle is shared and is overwritten for the next blocked cell, so a callback that
    // needs it later must copy the values.
    Object::rectangle->setTo(column * 16.0, row * 16.0, 16, 16);
    rt::callFunction(rt::Dynamic(callback), {rt::Dynamic(), rt::Dynamic(Object::rectangle)});
  }
  return false;
}

bool Boat::intersects(const rt::Ref<platform::geom::Rectangle>& r, double fraction) {
  if (!r) rt::throwNullReference();
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  b->height += 8;
  return orvex::pack::Boundable::overlaps(*b, *r, fraction);
}

bool Boat::canInteract(const rt::Ref<rt::Object>& object, int32_t layer) {
  return reachable(*this, object) && layer == 0;
}

bool Boat::canDismount() {
  // This flag overrules everything below, including an empty tank and too much weight.
  if (!_canDismount) return false;
  rt::Ref<VehicleInfo> vi = getInfo();
  // The definition must give the boat a tank of at least 1. Otherwise a boat that uses no fuel,
  // and so stands at 0, would count as run dry.
  if (vi && vi->fuel >= 1 && fuel == 0) return true;
  if (isOverweight()) return true;
  return static_cast<bool>(pos);
}

// Looks at one cell, at the end the hull faces, and records either that cell or no spot. Without a
// sprite, an area or a local rider it records no spot, so an earlier one does not linger.
void Boat::checkDismount() {
  rt::Ref<Area> a = getArea();
  if (renderer && a && riderIsLocal(*this)) {
    const int32_t row = nearest(yTile / 16.0);
    // Comparing the two scales tells a mirrored hull from one turned upside down: (-1, 1) is
    // mirrored, (-1, -1) is not.
    const bool mirrored = renderer->get_scaleX() == -renderer->get_scaleY();
    // Both roundings pick a cell that lies wholly within the hull. For `xPos` 100 and a width of
    // 48, the mirrored case gives floor(148 / 16 - 1) = 8 and the other gives ceil(6.25) = 7.
    const int32_t column = mirrored ? rt::floatToInt(std::floor((xPos + _width) / 16.0 - 1))
                                    : rt::floatToInt(std::ceil(xPos / 16.0));
    if (frontIndex(a->cellAt(column, row)) == -1 && canPlacePlayer(column, row)) {
      keepDismountSpot(*this, pos, true, column, row);
      return;
    }
  }
  keepDismountSpot(*this, pos, false, 0, 0);
}

bool Boat::canPlacePlayer(int32_t column, int32_t row) { return riderFits(*this, column, row); }

void Boat::dismountPos(const rt::Ref<rt::Object>& p) {
  // An empty or overweight boat can be left without a spot, and then the base class places the
  // rider.
  if (!pos) {
    Vehicle::dismountPos(p);
    return;
  }
  rt::Ref<BaseObject> leaving = rt::as<BaseObject>(p);
  if (!leaving) rt::throwNullReference();
  // `pos` is in cells and positions are in pixels: cell (7, 12) becomes (112, 192).
  leaving->setPosition(pos->x * 16, pos->y * 16, true);
}

void Boat::checkTooltip() {
  if (checkObjectStructure()) return;
  rt::Ref<Area> a = getArea();
  if (canDismount()) {
    // A dismount hint already on show is left alone. The boat's sprite refreshes this every frame,
    // and rebuilding the hint each time would restart it.
    if (showsDismount(*this) || !a) return;
    showTooltip(rt::String("select"), dismountText());
    return;
  }
  rt::Ref<mining::Player> rider = rt::as<mining::Player>(player);
  rt::Ref<VehicleRenderer> controller = rt::as<VehicleRenderer>(renderer);
  // The rod is looked up only when the seat has a child, that is, when there is a rider sprite
  // that can swing it.
  platform::display::Sprite* seat = controller ? controller->player.get() : nullptr;
  rt::Ref<item::Item> rod = seat && seat->get_numChildren() > 0 && rider ? rider->getFishingRod() : nullptr;
  if (rod && a && a->isFishable(nearest(xPos / 16.0), nearest(yTile / 16.0)) == 1) {
    // A hint other than the dismount hint stays as it is; a dismount hint gives way to the fishing
    // hint.
    if (tooltip && !showsDismount(*this)) return;
    auto use = orvex::common::Lang::getText(rt::String("object.tooltip"), rt::String("use"));
    showTooltip(rt::String("select"), world::ItemObject::itemText(use, rod->info));
    return;
  }
  hideTooltip();
}

void Boat::updateFuel(int32_t change) {
  Vehicle::updateFuel(change);
  // Fuel reaching 0, or rising from it, can change the answer of `canDismount`, so the hint is
  // brought up to date at once.
  if (riderIsLocal(*this)) checkTooltip();
}

void Boat::onFlip() {
  AttackableObject::onFlip();
  if (riderIsLocal(*this)) checkDismount();
}

void Boat::onMount() {
  Vehicle::onMount();
  if (riderIsLocal(*this)) checkDismount();
}

void Boat::onPositionChanged() {
  if (riderIsLocal(*this)) {
    // The rider is moved along before the search for a landing cell, which tests whether that same
    // player fits.
    if (rt::Ref<mining::Player> rider = rt::as<mining::Player>(player)) rider->__updatePos();
    checkDismount();
  }
  // `yTile` is the top of the hull's lowest row, so adding 16 and taking off the height gives the
  // hull's top: 160 + 16 - 32 = 144.
  if (player) updateOverlap(xPos, yTile + 16 - _height);
  runPositionChanged();
}

void Boat::placeHull() {
  if (!renderer) return;
  rt::Ref<platform::geom::Rectangle> b = getBounds();
  // Worked out afresh from the bounds, so repeated calls do not add up. Bounds at 144 with height
  // 32 and an offset of 3 put the sprite at 163.
  renderer->set_y(b->y + b->height * 0.5 + _offsetY);
}

void Boat::setOffsetY(int32_t offset) {
  _offsetY = offset;
  placeHull();
}

void Boat::moveY(int32_t dy, int32_t frames, const rt::Ref<rt::Function>& onComplete) {
  if (frames == 0) {
    setOffsetY(_offsetY + dy);
    return;
  }
  // The target is fixed when the call is made: from an offset of 2, a `dy` of 4 animates to 6.
  if (renderer) renderer->lerp(rt::make<OffsetKeyframe>(rt::Ref<Boat>(this), _offsetY + dy), frames, onComplete);
}

void Boat::resetY(int32_t frames, const rt::Ref<rt::Function>& onComplete) {
  if (frames == 0) {
    setOffsetY(0);
    return;
  }
  if (renderer) renderer->lerp(rt::make<OffsetKeyframe>(rt::Ref<Boat>(this)), frames, onComplete);
}

RT_REGISTER(Boat, "com.tamsinvoll.mining.world.vehicle.Boat", Vehicle)
void Boat::__reflect(rt::ClassBuilder<Boat>& b) {
  b.ctor<rt::Ref<ObjectInfo>, int32_t, int32_t>()
      .field("pos", &Boat::pos)
      .method("moveY", &Boat::moveY)
      .method("isBack", &Boat::isBack)
      .method("resetY", &Boat::resetY)
      .method("onFlip", &Boat::onFlip)
      .method("hitTile", &Boat::hitTile)
      .method("onMount", &Boat::onMount)
      .method("isFlying", &Boat::isFlying)
      .method("getLayer", &Boat::getLayer)
      .method("updateFuel", &Boat::updateFuel)
      .method("intersects", &Boat::intersects)
      .method("setOffsetY", &Boat::setOffsetY)
      .method("canInteract", &Boat::canInteract)
      .method("canDismount", &Boat::canDismount)
      .method("dismountPos", &Boat::dismountPos)
      .method("checkTooltip", &Boat::checkTooltip)
      .method("checkDismount", &Boat::checkDismount)
      .method("createRenderer", &Boat::createRenderer)
      .method("canPlacePlayer", &Boat::canPlacePlayer)
      .method("onPositionChanged", &Boat::onPositionChanged);
}

}  // namespace mining::world::vehicle
