/*
 * Decides where the player may go and what moving costs: blocked cells, footing, falling, flight,
 * water, speed and stamina per step. Cells are addressed in tiles of 16 pixels with y growing
 * downwards, so heights above the ground are negative rows. Most checks combine the front and back
 * layer of a cell with the structures there, and structures can also hold the player in place.
 * Flight rests on the list that updateFlight rebuilds from worn equipment, so it has to run after
 * equipment changes. While the player rides, position, size and facing are taken from the vehicle.
 */
#include "mining/Player.hpp"

#include "mining/player/Internal.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/Equipment.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/item/Storage.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/MutableTemplateStatic.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "runtime/String.hpp"
#include "tiles/Tile.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace mining {

using player_detail::kTrue;
using player_detail::kFalse;
using orvex::common::Lang;

namespace {

// The front and back entries of a cell: -1 for an empty layer and for a
// cell of a missing chunk (read without making the chunk).
int32_t frontEntry(const world::Area& a, int32_t x, int32_t y) { return (a.cellAt(x, y) & 0xFF) - 1; }
// Layers are stored plus one, in the lowest and highest byte: a cell of 0x03000005 has front entry
// 4 and back entry 2. The mask after the shift removes copies of the sign bit.
int32_t backEntry(const world::Area& a, int32_t x, int32_t y) { return ((a.cellAt(x, y) >> 24) & 0xFF) - 1; }
bool openCell(const world::Area& a, int32_t x, int32_t y) {
  return frontEntry(a, x, y) == -1 && backEntry(a, x, y) == -1;
}
// The palette's tile of an entry, or null.
rt::Ref<tiles::Tile> entryTile(const world::Area& a, int32_t entry) {
  if (entry < 0 || !a.tile_index) return nullptr;
  return rt::Ref<tiles::Tile>(a.tile_index->find(entry));
}

}  // namespace

// Returns WALL or the front entry of the target cell, where -1 means nothing stands there.
int32_t Player::_getTileBlockId(const rt::Ref<world::Area>& a, int32_t fromX, int32_t fromY, int32_t x, int32_t y) {
  // Without an area nothing can be walked into.
  if (!a) return WALL;
  // Structures are asked on both sides, for leaving the old cell and for entering the new one. A
  // step within one cell skips this.
  if (fromX != x || fromY != y) {
    if (rt::Ref<structure::Structure> s = a->getStructureInTile(fromX, fromY); s && !s->canEnterTile(x, y))
      return WALL;
    if (rt::Ref<structure::Structure> s = a->getStructureInTile(x, y); s && !s->canEnterTile(fromX, fromY))
      return WALL;
  }
  if (a->isBlockPlayer(x, y)) return WALL;
  return frontEntry(*a, x, y);
}

int32_t Player::getTileBlockId(int32_t x, int32_t y) {
  return _getTileBlockId(getArea(), get_tile_x(), get_tile_y(), x, y);
}

// A wall is reported as the "empty" tile, so callers can tell it from null, which means no tile is
// in the way.
rt::Ref<tiles::Tile> Player::getTileBlock(int32_t x, int32_t y) {
  rt::Ref<world::Area> a = getArea();
  if (!a) return nullptr;
  const int32_t id = getTileBlockId(x, y);
  if (id == WALL) return tiles::Tile::get(rt::String("empty"));
  return entryTile(*a, id);
}

// Besides cells open by the base rule, one with something to walk on may be entered. The row
// passed is one less because enterTileWalk looks below it: for y 10 it tests water at 9 and tiles
// at 10.
bool Player::canEnterTile(int32_t x, int32_t y) {
  return world::Object::canEnterTile(x, y) || enterTileWalk(x, y - 1);
}

bool Player::_canEnterTile(int32_t x, int32_t y, int32_t dy) {
  // Moving up gets the base rule alone, without the walking exception.
  return dy < 0 ? world::Object::canEnterTile(x, y) : canEnterTile(x, y);
}

// Tells whether walking is possible in a cell: in water, on a front tile below that can be stood
// on, or on a back tile below. It calls the base canStandOn, so flight does not count as footing.
bool Player::enterTileWalk(int32_t x, int32_t y) {
  rt::Ref<world::Area> a = getArea();
  if (!a) return false;
  if (a->isWater(x, y)) return true;
  if (world::Object::canStandOn(entryTile(*a, frontEntry(*a, x, y + 1)), x, y + 1)) return true;
  return static_cast<bool>(entryTile(*a, backEntry(*a, x, y + 1)));
}

bool Player::canStandOn(const rt::Ref<tiles::Tile>& tile, int32_t x, int32_t y) {
  rt::Ref<item::Equipment> f = getFlight().as<item::Equipment>();
  if (tile) return true;
  // Flight carries the player while the row is under its ceiling: with height 10, row -9 holds and
  // row -10 does not.
  if (f && f->flight && y > -f->flight->height) return true;
  rt::Ref<world::Area> a = getArea();
  if (!a) return false;
  // Water supports the player only where the cell above has something in its front or back layer.
  if (a->isWater(x, y)) return !openCell(*a, x, y - 1);
  return false;
}

bool Player::canGoUnderwater() { return true; }

int32_t Player::_getCrushDepth(const rt::Ref<world::Area>&, int32_t, int32_t y, int32_t maxDepth) {
  // Counts the rows beyond maxDepth: y 130 with a limit of 100 gives 30.
  const int64_t d = static_cast<int64_t>(y) - maxDepth;
  return d <= 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(d, INT32_MAX));
}

// The vehicle when there is one, else the player. The pointer is borrowed and must not outlive a
// change of vehicle.
world::BaseObject* Player::mover() {
  if (vehicle) return vehicle.get();
  return this;
}

double Player::_getTileX() { return mover()->xPos / 16.0; }
double Player::_getTileY() { return mover()->yTile / 16.0; }
int32_t Player::_getWidth() { return mover()->_width; }

int32_t Player::_getFacing() {
  const world::BaseObject* o = mover();
  if (!o->renderer) return 0;
  const double sx = o->renderer->get_scaleX();
  // Reads the direction from the sign of the horizontal scale; a scale of 0 gives 0, like a
  // missing renderer.
  return sx > 0 ? 1 : sx < 0 ? -1 : 0;
}

double Player::getTileCenX() {
  rt::Ref<platform::geom::Rectangle> b = mover()->getBounds();
  // Converts the middle of the bounds to tiles: x 32 with width 16 gives 2.5.
  return (b->x + b->width * 0.5) / 16.0;
}

double Player::getTileCenY() {
  rt::Ref<platform::geom::Rectangle> b = mover()->getBounds();
  return (b->y + b->height * 0.5) / 16.0;
}

namespace {
// Whether any structure lies in `r`: the movement checks build the list of
// structures only when there is one.
bool anyStructureIn(world::Area& a, const platform::geom::Rectangle& r) {
  if (!a.structures) return false;
  bool any = false;
  a.structures->getObjects(r, [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
    // Overwritten on each call, so the search has to end once the callback returns true.
    any = static_cast<bool>(rt::as<structure::Structure>(b));
    return any;
  });
  return any;
}
}  // namespace

// Asks the structures under the player in turn, and the first that consumes the move cancels it.
// Without an area there is no movement.
bool Player::canMove(int32_t dx, int32_t dy, double amount) {
  rt::Ref<world::Area> a = getArea();
  if (!a) return false;
  if (!anyStructureIn(*a, *getBounds())) return true;
  rt::Ref<Player> self(this);
  rt::Ref<rt::Array<rt::Ref<structure::Structure>>> under = a->getStructuresInBounds(getBounds());
  for (const rt::Ref<structure::Structure>& s : under->items())
    if (s && s->consumePlayerMove(self, dx, dy, amount)) return false;
  return true;
}

bool Player::canFall(int32_t x, int32_t y) {
  if (world::Object::canEnterTile(x, y)) return false;
  if (rt::Ref<world::Area> a = getArea(); a && anyStructureIn(*a, *getBounds())) {
    rt::Ref<Player> self(this);
    rt::Ref<rt::Array<rt::Ref<structure::Structure>>> under = a->getStructuresInBounds(getBounds());
    for (const rt::Ref<structure::Structure>& s : under->items())
      if (s && s->consumePlayerMove(self, 0, 0, 0.0)) return false;
  }
  return true;
}

bool Player::canJumpIntoWater() {
  rt::Ref<orvexfl::IXml> x = info ? info->xml : nullptr;
  static const rt::String canJump("canJumpIntoWater"), jumpWater("jump_water");
  // The definition can forbid the jump outright; otherwise it depends on the jump_water flag.
  if (x && x->get(canJump) == kFalse) return false;
  return state && state->flags && state->flags->exists(jumpWater);
}

double Player::overweight() {
  const double carried = inventory ? inventory->weight : 0;
  const double cap = capacity ? capacity->get().toFloat() : 0.0;
  // Weight above capacity, not below 0: 130 carried with 100 allowed gives 30. A capacity that is
  // not finite counts as 0, so the full weight is excess.
  return std::max(0.0, carried - (std::isfinite(cap) ? cap : 0.0));
}

// Lower results are faster: each point of the speed stat multiplies the base by 0.8 and excess
// weight multiplies it by 1.5. Base 10 with speed 2 gives 6.4, or 9.6 when overweight. Holding
// shift leaves out the bonus, and flight uses its own speed value and ignores excess weight.
double Player::getSpeed() {
  const bool flying = isFlying();
  const double base = info ? info->speed : 0;
  double m = 1.0;
  if (!orvexfl::adv::AdvApp::shiftDown) {
    static const rt::String speedStat("speed");
    const int32_t e = flying && _flight && _flight->flight ? _flight->flight->speed : statOrZero(speedStat);
    m = std::pow(0.8, e);
  }
  double t = base * m;
  if (!flying && overweight() > 0) t *= 1.5;
  return t;
}

double Player::getStepCost() {
  static const rt::String enduranceStat("endurance");
  // Two points of endurance lower the cost from 0.5 to 0.28125.
  double c = 0.5 * std::pow(0.75, statOrZero(enduranceStat));
  // Only weight above the capacity is penalised: an excess of 0 adds
  // nothing, whatever the difficulty's curve gives at 0.
  const double o = overweight();
  if (o > 0) {
    rt::Ref<DifficultyMode> mode = difficulty ? difficulty : DifficultyMode::DEFAULT;
    if (mode) c += std::max(0.0, DifficultyMode::modify(o, mode->overweightA, mode->overweightB));
  }
  // Applied last, so the flight cost also scales the overweight surcharge.
  if (isFlying() && _flight && _flight->flight) c = _flight->flight->cost * c;
  return c;
}

bool Player::isEquip(const rt::Ref<item::ItemInfo>& i) { return static_cast<bool>(rt::as<item::Equipment>(i)); }

// Rebuilds the list of worn flight equipment, in slot order, and the pump. If several pumps are
// worn, the last slot's one is used.
void Player::updateFlight() {
  if (!flight) flight = rt::make<rt::DynArray>();
  const bool had = flight->length() > 0;
  flight->resize(0);
  _pump = nullptr;
  if (equipment && equipment->slot_ids) {
    std::vector<const item::Item*> seen;
    for (const rt::String& slot : equipment->slot_ids->items()) {
      rt::Ref<item::Item> worn = equipment->getItem(slot);
      // An item filling several slots counts once.
      if (!worn || std::find(seen.begin(), seen.end(), worn.get()) != seen.end()) continue;
      seen.push_back(worn.get());
      if (!isEquip(worn->info)) continue;
      rt::Ref<item::Equipment> e = rt::as<item::Equipment>(worn->info);
      if (e->flight) flight->push(rt::Dynamic(e));
      if (e->pump) _pump = e;
    }
  }
  getFlight();
  // The position is re-evaluated only when the player gains or loses flight equipment altogether,
  // not when one piece replaces another.
  if (getArea() && had != (flight->length() > 0)) onPositionChanged();
}

bool Player::usableFlight(const rt::Ref<item::Equipment>& e) {
  return e && e->canFly(rt::Ref<Player>(this));
}

bool Player::isFlying(const rt::Dynamic& yArg) {
  const double y = yArg.isNull() ? static_cast<double>(yTile) : yArg.toFloat();
  // Rounds down the screen to the next full row: y 33 gives row 3, while the nearest-row water
  // test below uses 2.
  const int32_t row = rt::floatToInt(std::ceil(y / 16.0));
  rt::Ref<item::Equipment> f = getFlight().as<item::Equipment>();
  const int32_t tx = rt::floatToInt(std::floor(xPos / 16.0 + 0.5));
  rt::Ref<world::Area> a = getArea();
  if (!a) return false;
  // Water ends flight when the cell above it is not open, and also when the nearest row is water.
  if (a->isWater(tx, row) && !openCell(*a, tx, row - 1)) return false;
  if (a->isWater(tx, rt::floatToInt(std::floor(y / 16.0 + 0.5)))) return false;
  if (!f || !f->flight) return false;
  if (row <= -f->flight->height) return false;
  // With something to walk on at this row the player walks instead of flying.
  if (enterTileWalk(tx, row - 1)) return false;
  // A structure that holds the player (an elevator car) ends the flight.
  return !willConsumePlayerMove();
}

// Explains why flight fails at a row, or returns null when there is nothing to say. Excess weight
// is checked before a storage that cannot pay.
rt::Dynamic Player::flightWarningText(int32_t row) {
  if (!flight) return rt::Dynamic();
  rt::Ref<item::Equipment> candidate;
  for (const rt::Dynamic& d : flight->items()) {
    rt::Ref<item::Equipment> e = d.as<item::Equipment>();
    if (!e || !e->flight || row <= -e->flight->height) continue;
    if (usableFlight(e)) return rt::Dynamic();  // something else refused the step
    // Among the pieces that reach the row but cannot be used, the one with the greatest height is
    // explained; at equal height the first stays.
    if (!candidate || candidate->flight->height < e->flight->height) candidate = e;
  }
  if (!candidate) return rt::Dynamic();
  const int32_t limit = item::Equipment::curve(candidate->flight->maxWeight);
  if (inventory && inventory->weight > limit) {
    auto name = rt::make<item::ItemMutable>(candidate->getName(), rt::String());
    const rt::String label = rt::String("[color=") + rt::String("ff2222") + rt::String("]") +
                             item::Item::getIconDisplay(candidate, rt::String()) + rt::String(" ") +
                             name->get().toString() + rt::String("[/color]");
    auto templates = rt::make<rt::StringMap<rt::Dynamic>>();
    templates->set(rt::String("{item}"), rt::Dynamic(label));
    return rt::Dynamic(rt::make<orvex::common::mutables::MutableTemplateStatic>(
        Lang::getText(rt::String("warning"), rt::String("flight_weight")), templates));
  }
  rt::Ref<item::EquipCost> cost = candidate->flight->equipCost;
  if (cost && !cost->storage.isNull() && cost->storageCost > 0) {
    rt::Ref<item::Storage> pool = item::EquipCost::getPool(rt::Ref<Player>(this), cost->storage);
    if (pool && pool->cached_value < cost->storageCost)
      return rt::Dynamic(Lang::getText(rt::String("warning"), cost->storage));
  }
  // A slot switched off, or health, stamina or durability that cannot be
  // paid, gives no warning.
  return rt::Dynamic();
}

void Player::showFlightWarning(int32_t row) {
  const rt::Dynamic text = flightWarningText(row);
  if (!text.isNull()) showWarning(text);
}

bool Player::hasFlightEquip() { return flight && flight->length() > 0; }

// Tests the height limit alone; isFlying adds the water, footing and structure checks.
bool Player::canFly(const rt::Dynamic& yArg) {
  const double y = yArg.isNull() ? static_cast<double>(yTile) : yArg.toFloat();
  const int32_t row = rt::floatToInt(std::ceil(y / 16.0));
  rt::Ref<item::Equipment> f = getFlight().as<item::Equipment>();
  return f && f->flight && row > -f->flight->height;
}

// Takes both area and cell from the vehicle while riding, so the two belong together.
bool Player::isUnderwater() {
  world::BaseObject* o = mover();
  rt::Ref<world::Area> a = o->getArea();
  if (!a) return false;
  return a->isWater(o->get_tile_x(), o->get_tile_y());
}

bool Player::checkUnderwater(const rt::Ref<item::ItemInfo>& i, bool underwater) {
  if (!underwater) return true;
  rt::Ref<orvexfl::IXml> x = i ? i->xml : nullptr;
  const rt::String slot = x ? x->get(rt::String("slot")) : rt::String();
  const rt::String water = x ? x->get(rt::String("underwater")) : rt::String();
  // Weapons and shields must be marked "true" to work underwater, while other items work unless
  // marked "false". An item without a definition falls under the second rule.
  if (slot == rt::String("weapon") || slot == rt::String("shield")) return water == kTrue;
  return water != kFalse;
}

}  // namespace mining
