// The vehicle's answers to the movement rules (may it be in a cell, does it
// stand or fly there, is it under water, may it fly in its area), the dig of
// a tile a driven mining vehicle runs into, and what follows each move.
//
// The per-cell rules run for every step and every cell of a moving box: they
// read cells straight from the area's chunks (`cellAt`, no chunk is made)
// and report blocked cells through the one shared `Object.rectangle`.

#include "mining/world/vehicle/Vehicle.hpp"

#include <cmath>
#include <cstdint>

#include "lerp/PositionKeyframe.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/renderer/CollectLoot.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Connection.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Light.hpp"
#include "mining/world/vehicle/BGVehicleRenderer.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/Std.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileMap.hpp"

namespace mining::world::vehicle {

namespace {

// Turns pixel positions into 16-pixel cells and answers, cell by cell, whether the vehicle is
// carried, blocked or in the air. A cell it runs into goes through `hitTile`, which may let
// `digTile` wear the tile down over several calls before the wall, vehicle-block and `_checkTile`
// tests decide. After a move, `onPositionChanged` works out `_offsetY` and `moveRenderer` adds it
// to the sprite's height, so the offset has to be current before the sprite is placed. Rows grow
// downwards, which makes heights above row 0 negative.
constexpr int32_t kMovementTile = 16;

// Integer floor and ceiling of a / 16 for any sign.
int32_t floorTile(int64_t a) {
  // Plain division rounds towards zero, so negatives are rounded away from it by hand: -1 gives
  // -(16 / 16) = -1, and -17 gives -(32 / 16) = -2.
  return static_cast<int32_t>(a >= 0 ? a / kMovementTile : -((-a + kMovementTile - 1) / kMovementTile));
}
// Mirrors the floor: 17 becomes -floorTile(-17) = 2, while 16 stays 1.
int32_t ceilTile(int64_t a) { return -floorTile(-a); }
// floor(a / 16 + 0.5): the cell whose centre is nearest.
int32_t nearestTile(int64_t a) { return floorTile(a + kMovementTile / 2); }

// Layer 0 of a packed cell is the front tile; -1 marks it empty.
bool hasFront(int32_t cell) { return tiles::TileMap::layerValue(cell, 0) != -1; }

// Null xml or any other text is no match. A rule tested against "true" is therefore off until the
// definition sets it, and one tested against "false" leaves the default in force.
bool xmlIs(const rt::Ref<orvexfl::IXml>& xml, const char* name, const char* value) {
  return xml && xml->get(rt::String(name)) == rt::String(value);
}

rt::Ref<orvexfl::IXml> xmlOf(const rt::Ref<ObjectInfo>& info) { return info ? info->xml : nullptr; }

// The shared rectangle set to a cell's pixel box, handed to `f` as a
// blocked cell.
void reportCell(const rt::Ref<rt::Function>& f, int32_t c, int32_t r) {
  // The shared rectangle is overwritten even when there is no callback, so a box obtained from it
  // earlier doesn't survive this call.
  Object::rectangle->setTo(c * 16.0, r * 16.0, 16, 16);
  if (f) rt::callFunction(rt::Dynamic(f), {rt::Dynamic(), rt::Dynamic(Object::rectangle)});
}

// The box of this file's structure queries (the area copies its query).
rt::Ref<platform::geom::Rectangle> scratchBoxRef() {
  // One box is reused by `hasBackTile` and `onPositionChanged`; its contents hold only until the
  // next of these queries.
  static rt::Ref<platform::geom::Rectangle> box = rt::make<platform::geom::Rectangle>();
  return box;
}

int32_t movementSignOf(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The flight ceiling in tiles when the observable holds a Pair with a
// finite number; false when there is none.
bool ceilingOf(const rt::Ref<orvex::common::mutables::Mutable>& m, double& out) {
  // `out` is written only on success. NaN and infinities are refused along with a missing pair or
  // value.
  if (!m) return false;
  rt::Ref<orvex::common::Pair> p = m->get().as<orvex::common::Pair>();
  if (!p || p->second.isNull()) return false;
  const double v = p->second.toFloat();
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

rt::Ref<Player> movementRiderOf(const Vehicle& v) { return rt::as<Player>(v.player); }

// Compares identity, and the first test keeps a vehicle without a player from matching a null
// local player.
bool movementRidesLocally(const Vehicle& v) { return v.player && v.player.get() == Main::getLocalPlayer().get(); }

// True means the dig ended with the vehicle out of its area or without health, not merely that a
// tile broke. Callers must run their normal cell checks after false.
bool digTile(Vehicle& v, Area& a, const rt::Ref<Player>& rider, double delta, int32_t c, int32_t r);

}  // namespace

// ---- cells ----

bool Vehicle::canEnterTile(int32_t c, int32_t r) {
  // The fallback passes the row above because `enterTileWalk` looks one row down: for cell (3, 7)
  // it tests water at (3, 6) and a front or back tile at (3, 7).
  if (RideableObject::canEnterTile(c, r)) return true;
  return enterTileWalk(c, r - 1);
}

// Needs a dry cell with a front or back tile directly beneath it; without an area nothing can be
// entered.
bool Vehicle::enterTileWalk(int32_t c, int32_t r) {
  rt::Ref<Area> a = getArea();
  if (!a) return false;
  if (a->isWater(c, r)) return false;
  if (hasFront(a->cellAt(c, r + 1))) return true;
  return hasBackTile(c, r + 1);
}

// Empty air also carries the vehicle while it may fly and has a finite ceiling, except directly
// beneath a water cell.
bool Vehicle::canStandOn(const rt::Ref<tiles::Tile>& tile, int32_t c, int32_t r) {
  if (tile) return true;
  double h = 0;
  if (!ceilingOf(flight_height, h) || !canFly()) return false;
  rt::Ref<Area> a = getArea();
  if (a && a->isWater(c, r - 1)) return false;
  // The ceiling row itself is excluded: with a height of 20, row -19 still carries and row -20
  // does not.
  return r > -h;
}

// Flight is allowed unless the area's definition says otherwise. An "orbit" area reverses that
// default: there the vehicle's own definition must opt in.
bool Vehicle::canFly() {
  rt::Ref<Area> a = getArea();
  rt::Ref<orvexfl::IXml> def;
  if (a && !a->id.isNull() && !a->id.empty()) def = Generate::get(a->id);
  if (def) {
    if (xmlIs(def, "canFly", "false")) return false;
    if (def->nodeName() == rt::String("orbit")) return xmlIs(xmlOf(info), "flyOrbit", "true");
  }
  return true;
}

bool Vehicle::canJump() { return xmlIs(xmlOf(info), "canJump", "true"); }

bool Vehicle::flyWater() { return false; }

// One unsupported column is enough to count as flying, so a vehicle half over a ledge flies.
bool Vehicle::isFlying(int32_t x, int32_t y) {
  rt::Ref<Area> a = getArea();
  if (!a) return false;
  const int32_t c0 = floorTile(x), c1 = floorTile(static_cast<int64_t>(x) + _width - 1);
  // The row under the vehicle's bottom tile: y = 32 gives ceil(33 / 16) = 3. Without the + 1, an
  // aligned vehicle would test the row it occupies.
  const int32_t row = ceilTile(static_cast<int64_t>(y) + 1);
  const bool overWater = !flyWater();
  for (int32_t c = c0; c <= c1; ++c) {
    // Water counts as support here unless `flyWater` is overridden to return true.
    if (overWater && a->isWater(c, row)) continue;
    if (!hasFront(a->cellAt(c, row)) && !hasBackTile(c, row)) return true;
  }
  return false;
}

bool Vehicle::_isFlying() { return isFlying(xPos, yTile); }

bool Vehicle::isUnderwater() {
  rt::Ref<Area> a = getArea();
  if (!a) return false;
  const int32_t c0 = floorTile(xPos), c1 = floorTile(static_cast<int64_t>(xPos) - 1 + _width);
  // Same row as in `isFlying`, less one: the bottom tile's own row, so y = 32 tests row 2. Water
  // in any column is enough.
  const int32_t row = ceilTile(static_cast<int64_t>(yTile) + 1) - 1;
  for (int32_t c = c0; c <= c1; ++c)
    if (a->isWater(c, row)) return true;
  return false;
}

// Also answers true when there is no ceiling value or flight is forbidden, so true can mean "may
// not be here" at any height.
bool Vehicle::isAboveFlightHeight(bool ignoreOffset, int32_t offset) {
  rt::Ref<orvex::common::Pair> p = flight_height ? flight_height->get().as<orvex::common::Pair>() : nullptr;
  if (!p) return true;
  if (!canFly()) return true;
  if (p->second.isNull()) return true;
  const double ceiling = p->second.toFloat();
  // A ceiling that is no number lets the vehicle nowhere.
  if (std::isnan(ceiling)) return true;
  const int32_t row = nearestTile(yTile);
  const double base = ignoreOffset ? 0 : offset;
  // With ceiling 20 and offset 3 the limit is -17: row -18 is above it, row -17 is not.
  return base - ceiling > row;
}

// For an `aboveGround` vehicle this narrows the base answer: the back tile must be real, and a
// structure whose definition allows flying cancels it.
bool Vehicle::hasBackTile(int32_t c, int32_t r) {
  const bool b = RideableObject::hasBackTile(c, r);
  if (!aboveGround) return b;
  if (!b) return false;
  rt::Ref<Area> a = getArea();
  tiles::Tile* back = a ? a->tileAt(c, r, 3) : nullptr;
  static const rt::String empty("empty");
  if (!back || back->id == empty) return false;
  rt::Ref<platform::geom::Rectangle> box = scratchBoxRef();
  // Two cells high, so a structure found in the row below the tile counts too.
  box->setTo(c * 16.0, r * 16.0, 16, 32);
  rt::Ref<structure::Structure> s = a->getStructure(box, false);
  if (!s) return true;
  return !(s->info && xmlIs(s->info->xml, "allowFlying", "true"));
}

bool Vehicle::_checkTile(const rt::Ref<rt::Function>& f, int32_t n, int32_t c, int32_t r) {
  // Back tiles block only `aboveGround` vehicles; others go straight to the base check.
  if (aboveGround && hasBackTile(c, r)) {
    reportCell(f, c, r);
    return false;
  }
  return RideableObject::_checkTile(f, n, c, r);
}

// ---- digging and contact ----

bool Vehicle::hitTile(double delta, const rt::Ref<rt::Function>& f, int32_t n, int32_t c, int32_t r) {
  rt::Ref<Area> a = getArea();
  if (!a) return _checkTile(f, n, c, r);
  rt::Ref<Player> rider = movementRiderOf(*this);
  if (mine_power > 0 && rider && a->renderer) {
    // After true the vehicle is gone or dead, so no block test follows. After false the cell is
    // read afresh below: a broken tile may now let it pass, an unfinished one still meets the
    // usual checks.
    if (digTile(*this, *a, rider, delta, c, r)) return true;
  }
  const int32_t col = nearestTile(xPos), row = nearestTile(yTile);
  if (Player::_getTileBlockId(a, col, row, c, r) == Player::WALL || a->isBlockVehicle(c, r)) {
    reportCell(f, c, r);
    return false;
  }
  return _checkTile(f, n, c, r);
}

bool Vehicle::hitTileFall(double delta, const rt::Ref<rt::Function>& f, int32_t n, int32_t c, int32_t r) {
  return hitTile(delta, f, n, c, r);
}

rt::Ref<rt::Object> Vehicle::getTileById(const rt::String& id) {
  if (!tileMap) return nullptr;
  const rt::Ref<rt::Object>* found = tileMap->find(id);
  return found ? *found : nullptr;
}

// The non-base result is usually the shared `Object.rectangle`, so use or copy it before another
// cell is reported.
rt::Ref<platform::geom::Rectangle> Vehicle::getHitbox(bool base) {
  if (base) return RideableObject::getHitbox(true);
  if (rt::Ref<Area> a = getArea()) {
    const bool loops = a->getLoop() > 0;
    const int64_t right = static_cast<int64_t>(xPos) + _width;
    // `fromX` counts tiles, so 2 puts the edge at pixel 32; for `up` and `down` it is compared as
    // a row. Looping areas skip the side edges. Beyond an edge the base hitbox applies, without
    // the definition's adjustment.
    const bool past = (!loops && a->left && xPos < static_cast<int64_t>(a->left->fromX) * 16) ||
                      (!loops && a->right && right > static_cast<int64_t>(a->right->fromX) * 16) ||
                      (a->up && yTop() < static_cast<int64_t>(a->up->fromX) * 16) ||
                      (a->down && static_cast<int64_t>(yTile) + 16 > static_cast<int64_t>(a->down->fromX) * 16);
    if (past) return RideableObject::getHitbox(false);
  }
  Object::rectangle->copyFrom(*getBounds());
  const int32_t facing = renderer ? movementSignOf(renderer->get_scaleX()) : 1;
  if (vinfo) vinfo->modifyOperateHitbox(Object::rectangle, facing);
  return Object::rectangle;
}

// ---- after a move ----

void Vehicle::changePosition(int32_t x, int32_t top) {
  // Without an area the base move is skipped, yet the station is still placed.
  if (getArea()) RideableObject::changePosition(x, top);
  // The station follows to the centre of the box with the new left and top edges.
  placeStationAt(x, top, true);
}

void Vehicle::onPositionChanged() {
  rt::Ref<Player> rider = movementRiderOf(*this);
  const bool local = rider && movementRidesLocally(*this);
  if (local) rider->__updatePos();
  const int32_t top = yTop();
  // Cleared first, so an offset from a structure left behind doesn't linger. It is set again only
  // when the structure's `yPos` equals the vehicle's `yTile`.
  _offsetY = 0;
  if (rt::Ref<Area> a = getArea()) {
    rt::Ref<platform::geom::Rectangle> box = scratchBoxRef();
    box->setTo(xPos, top, _width, _height);
    rt::Ref<structure::Structure> s = a->getStructure(box);
    if (s && s->info && s->info->playerY != 0 && s->yPos == yTile) _offsetY = s->info->playerY;
  }
  if (rider) updateOverlap(xPos, top);
  if (vinfo && vinfo->collectBounds && local) checkTooltip();
  runPositionChanged();
}

void Vehicle::runPositionChanged() {
  // Every move comes here: a definition without the event costs nothing.
  static const rt::String event("positionChanged");
  if (info && Main::mayHaveEvent(info->xml, event)) runEvent(Main::getLocalPlayer(), event);
  // Dropping `onComplete` keeps the callback of an earlier one-shot animation from firing on the
  // looping one.
  if (rt::Ref<BGVehicleRenderer> back = rt::as<BGVehicleRenderer>(bg)) {
    back->setAnimation(getBGAnim());
    back->loop = true;
    back->onComplete = nullptr;
  }
}

void Vehicle::moveRenderer(int32_t oldX, int32_t oldY, bool init) {
  if (rt::Ref<lerps::LerpSpriteBase> r = renderer) {
    // The old sprite height carried along by the move itself: sprite at 24, `yTile` from 32 to 48,
    // gives 40. Only the rest, such as a changed `_offsetY`, is then smoothed.
    double prevY = yTile + r->get_y() - oldY;
    rt::Ref<platform::geom::Rectangle> b = getBounds();
    r->set_x(std::floor(b->x + b->width * 0.5 + 0.5));
    r->set_y(std::floor(b->y + b->height * 0.5 + _offsetY + 0.5));
    // With no change of position the sprite snaps into place without a glide.
    if (oldX == xPos && oldY == yTile) prevY = r->get_y();
    if (prevY != r->get_y()) {
      const double target = r->get_y();
      r->set_y(prevY);
      r->lerp(rt::make<lerps::PositionKeyframe>(r->get_x(), target), 5);
    }
    updateMusic();
    if (light) {
      const double fx = std::floor(r->get_x() + 0.5), fy = std::floor(r->get_y() + 0.5);
      const int32_t lx = rt::floatToInt(fx), ly = rt::floatToInt(fy);
      if (lx != light->x || ly != light->y) light->setPosition(lx, ly);
    }
  } else {
    updateMusic();
  }
  if (init) {
    static const rt::String event("initRenderer");
    // The scope object lives to the end of this block, so the event runs inside it.
    orvexfl::transition::ActionKeyScope raised(true);
    if (info && Main::mayHaveEvent(info->xml, event)) runEvent(Main::getLocalPlayer(), event);
  }
}

namespace {

// Damage that doesn't parse counts as 0, and the sound plays only if health was really lost. A
// missing `hit_sfx` falls back to "attack", while an empty one is silent. The hit effect is shown
// either way.
void applyOre(Vehicle& v, const rt::Ref<orvexfl::IXml>& ore) {
  static const rt::String ACHIEVEMENT("achievement"), ELEMENT("element"), DAMAGE("damage"), HIT_SFX("hit_sfx"),
      ATTACK("attack");
  if (ore->exists(ACHIEVEMENT) && orvexfl::achievement::Achievements::instance)
    orvexfl::achievement::Achievements::instance->gainAchievement(ore->get(ACHIEVEMENT), true);
  const rt::String elementName = ore->get(ELEMENT);
  rt::Ref<Element> el = !elementName.isNull() && !elementName.empty() ? Element::get(elementName) : nullptr;
  if (ore->exists(DAMAGE)) {
    const int32_t amount = rt::parseInt(ore->get(DAMAGE).view()).value_or(0);
    const rt::Dynamic self{rt::Ref<rt::Object>(&v)};
    if (v.loseHealth(amount, 0, self, el, 0, true) > 0) {
      const rt::String sfx = ore->exists(HIT_SFX) ? ore->get(HIT_SFX) : ATTACK;
      if (!sfx.isNull() && !sfx.empty()) renderer::SoundSink::playSound(sfx);
    }
  }
  v.hitEffect(ObjectInfo::getHitEffectI(rt::Dynamic(rt::Ref<rt::Object>(&v)), el, rt::Dynamic(ore)), rt::Dynamic(),
            rt::Dynamic());
}

bool digTile(Vehicle& v, Area& a, const rt::Ref<Player>& rider, double delta, int32_t c, int32_t r) {
  const int32_t t = tiles::TileMap::layerValue(a.cellAt(c, r), 0);
  if (t == -1) return false;
  rt::Ref<tiles::Tile> tile(a.tileAt(c, r, 0));
  const int32_t cost = Area::getMineCost(tile, true);
  // Power must exceed the cost: power 5 digs cost 4 with 1 to spare, but not cost 5.
  const int64_t rem = static_cast<int64_t>(v.mine_power) - cost;
  if (rem < 1) return false;
  // 64-bit, so the product can't overflow. With `mine_fuel` 2 and cost 4 the price is 10; it is
  // checked on each call but paid only when the tile breaks.
  const int64_t price = static_cast<int64_t>(v.mine_fuel) * (static_cast<int64_t>(cost) + 1);
  if (v.fuel < price) {
    rider->showWarning(rt::Dynamic(orvex::common::Lang::getText(rt::String("warning"), v.fuelName)));
    return false;
  }
  rt::Ref<renderer::AreaRenderer> view = a.renderer;
  rt::Ref<renderer::BreakBrick> crack = view->getBrickBreak(c, r);
  if (!crack) return false;
  // A step with no time (or a broken delta or speed) makes no progress.
  const double step = static_cast<double>(rem) * delta * v.mine_speed;
  // Progress is kept in the crack, not the vehicle, so it adds up between calls: 1 spare power,
  // delta 0.5 and speed 2 add one frame.
  if (std::isfinite(step) && step > 0) crack->setFrame(crack->frame + step);
  // The small margin lets a sum of fractional steps that falls just short still finish.
  if (crack->frame < crack->getShownLength() - 0.001) {
    if (!v.mineSlot.isNull() && v.renderer)
      if (rt::Ref<VehicleRenderer> vr = rt::as<VehicleRenderer>(v.renderer)) vr->showEquip(v.mineSlot, rt::String());
    return false;
  }
  view->endBrickBreak(c, r, false);
  // `t` and `tile` were read before this call because mining changes the cell; the experience and
  // ore steps below rely on those earlier values.
  const rt::String drop = a.mine(c, r, t, rider->getLightRange(), rider);
  if (tile && rider->state) Area::onDig(rider, tile);
  if (!drop.isNull() && !drop.empty())
    if (rt::Ref<item::ItemInfo> loot = item::ItemInfo::_get(drop)) {
      auto stacks = rt::make<rt::DynArray>();
      stacks->push(rt::Dynamic(rt::make<item::ItemCt>(loot, 1)));
      renderer::CollectLoot::collect(rt::Dynamic(stacks), view, c * 16.0, (r + 0.5) * 16.0);
    }
  rider->addExp(cost + 1);
  // Fuel is read again after mining and floored at 0. `updateFuel` then gets the signed change
  // once the field is set: 50 less 10 stores 40 and passes -10.
  const int64_t left = std::max<int64_t>(0, v.fuel - price);
  if (left != v.fuel) {
    const int32_t old = v.fuel;
    v.fuel = static_cast<int32_t>(left);
    v.updateFuel(v.fuel - old);
  }
  if (!drop.isNull())
    if (rt::Ref<orvexfl::IXml> ore = Area::getOre(drop)) applyOre(v, ore);
  // The ore's damage may have destroyed the vehicle or removed it from its area, which is why this
  // is asked last.
  return !v.getArea() || v.health <= 0;
}

}  // namespace

}  // namespace mining::world::vehicle
