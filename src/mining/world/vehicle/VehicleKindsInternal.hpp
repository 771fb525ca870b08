#pragma once
// Helpers the six vehicle kinds share (Mining, Boat, Flying, Submarine,
// Jumping, Spaceship). Only the kinds' own sources include this header.

#include <cmath>
#include <cstdint>

#include "mining/Main.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "runtime/String.hpp"
#include "tiles/TileMap.hpp"

namespace mining::world::vehicle::kinds_detail {

inline const rt::String& trueText() {
  static const rt::String t("true");
  return t;
}

inline const rt::String& falseText() {
  static const rt::String t("false");
  return t;
}

// floor(v + 0.5): the cell a pixel position rounds to.
inline int32_t nearest(double v) { return rt::floatToInt(std::floor(v + 0.5)); }
inline int32_t floorDiv16(double v) { return rt::floatToInt(std::floor(v / 16.0)); }

// Whether the rider is the game's own player.
inline bool riderIsLocal(const Vehicle& v) {
  if (!v.player) return false;
  rt::Ref<mining::Main> app = mining::Main::running();
  return app && app->player.get() == v.player.get();
}

// An attribute of a definition's element is exactly "true".
inline bool says(const rt::Ref<ObjectInfo>& info, const rt::String& attr) {
  return info && info->xml && info->xml->get(attr) == trueText();
}
// ... of a world object's definition, or of a structure's.
inline bool objectSays(const rt::Ref<rt::Object>& o, const rt::String& attr) {
  rt::Ref<world::Object> w = rt::as<world::Object>(o);
  return w && says(w->info, attr);
}
inline bool structureSays(const rt::Ref<rt::Object>& o, const rt::String& attr) {
  rt::Ref<structure::Structure> s = rt::as<structure::Structure>(o);
  return s && s->info && s->info->xml && s->info->xml->get(attr) == trueText();
}

// The first two tests every kind's own object rule begins with: an object
// shown fully transparent is out of reach, and so is the vehicle itself.
inline bool reachable(const Vehicle& v, const rt::Ref<rt::Object>& o) {
  if (!o) return false;
  if (rt::Ref<BaseObject> b = rt::as<BaseObject>(o); b && b->renderer && !(b->renderer->get_alpha() > 0))
    return false;
  return o.get() != static_cast<const rt::Object*>(&v);
}

// Whether the rider could stand in the cell of the vehicle's area: the rider
// is asked as if it stood there and, whatever happens in the question, keeps
// the area it had. Needs a rider.
inline bool riderFits(Vehicle& v, int32_t column, int32_t row) {
  rt::Ref<world::Object> rider = rt::as<world::Object>(v.player);
  if (!rider) rt::throwNullReference();
  struct Restore {
    world::Object& o;
    rt::WeakRef<rt::Object> before;
    ~Restore() { o.area = before; }
  } restore{*rider, rider->area};
  rider->area = v.area;
  return rider->canEnterTile(column, row);
}

// The rider's hint for leaving the vehicle.
inline rt::Ref<orvex::common::mutables::Mutable> dismountText() {
  return orvex::common::Lang::getText(rt::String("vehicle"), rt::String("dismount"));
}

// Whether the hint showing now is the dismount hint.
inline bool showsDismount(const Vehicle& v) {
  return v.tooltip && v.tooltipText.get() == dismountText().get();
}

// The cell layers as the kinds read them: a missing chunk is all empty.
inline int32_t frontIndex(int32_t cell) { return tiles::TileMap::layerValue(cell, 0); }
inline int32_t backIndex(int32_t cell) { return tiles::TileMap::layerValue(cell, 3); }

// Whether the palette index names a tile other than the one called
// "empty" (an index without a tile behind it counts as nothing).
inline bool solidTile(const Area& a, int32_t index) {
  if (index == -1) return false;
  tiles::Tile* t = a.tile_index ? a.tile_index->find(index) : nullptr;
  static const rt::String empty("empty");
  return t && t->id != empty;
}

// A cell holds ground or a wall: its front tile when that is not "empty",
// else its back tile by the same rule.
inline bool solidCell(const Area& a, int32_t column, int32_t row) {
  const int32_t cell = a.cellAt(column, row);
  const int32_t front = frontIndex(cell);
  if (front != -1) {
    tiles::Tile* t = a.tile_index ? a.tile_index->find(front) : nullptr;
    static const rt::String empty("empty");
    if (t && t->id != empty) return true;
  }
  return solidTile(a, backIndex(cell));
}

// Keeps a kind's dismount spot: `pos` becomes the found cell (one point,
// reused) and the hint follows; with no spot `pos` is cleared and the hint is
// checked again for the local rider, else taken away.
inline void keepDismountSpot(Vehicle& v, rt::Ref<orvex::display::IPoint2D>& pos, bool found, int32_t column,
                             int32_t row) {
  if (found) {
    if (pos) {
      pos->x = column;
      pos->y = row;
    } else {
      pos = rt::make<orvex::display::IPoint2D>(column, row);
    }
    v.checkTooltip();
    return;
  }
  pos = nullptr;
  if (riderIsLocal(v))
    v.checkTooltip();
  else
    v.hideTooltip();
}

}  // namespace mining::world::vehicle::kinds_detail
