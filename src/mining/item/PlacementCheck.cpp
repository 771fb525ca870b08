/*
 * Tests whether a footprint may stand at a position in an area, recording a refusal slot and the
 * free positions beside whatever blocks it. The constructor fixes the footprint and the area's
 * traits; blueprints and cellsAndStructures then look for obstacles. roomCheck must follow
 * cellsAndStructures, which finds the room it examines. flags and structureRules steer the tests
 * and so must be set before them. correction reads the gathered limits last.
 */
#include "mining/item/PlacementCheck.hpp"

#include <algorithm>
#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/Action.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "orvex/common/Lang.hpp"
#include "tiles/Tile.hpp"

namespace mining::item::placement_detail {

namespace {

constexpr int32_t T = 16;

// One rectangle serves every check, so constructing another PlacementCheck overwrites the
// footprint of the earlier one; finish one check before starting the next.
const rt::Ref<platform::geom::Rectangle>& footprintRect() {
  static const rt::Ref<platform::geom::Rectangle> r = rt::make<platform::geom::Rectangle>();
  return r;
}
const rt::Ref<platform::geom::Rectangle>& scratchRect() {
  static const rt::Ref<platform::geom::Rectangle> r = rt::make<platform::geom::Rectangle>();
  return r;
}

const rt::String kTrue("true"), kFalse("false"), kInterior("interior"), kOrbit("orbit"), kBack("back"),
    kRemove("remove"), kEmpty("empty"), kNoPlace("no_place"), kType("type"), kDock("dock");

bool named(const tiles::Tile* t, const rt::String& id) { return t && t->id == id; }

}  // namespace

// leftFree starts at the footprint's right edge and rightFree at its left edge, values that
// correction reads as nothing blocked. The base row is py rounded to the nearest row: 39 gives 2,
// 40 gives 3.
PlacementCheck::PlacementCheck(_Action::AbstractBuild& rule, world::Area& area, int32_t px, int32_t py,
                               int32_t width, int32_t height, bool show)
    : leftFree(px + width),
      rightFree(px),
      rule_(rule),
      area_(area),
      px_(px),
      py_(py),
      width_(width),
      show_(show),
      baseRow_(static_cast<int32_t>(std::floor(py / 16.0 + 0.5))),
      footprint_(footprintRect()),
      scratch_(scratchRect()) {
  // The bottom edge lies one tile below py: with py 32 and height 48 the footprint spans y 0 to
  // 48, and its lowest row is the base row, 2.
  footprint_->setTo(px, py + T - height, width, height);
  rt::Ref<orvexfl::IXml> def =
      area.id.isNull() || area.id.empty() ? nullptr : world::Generate::get(area.id);
  // A vehicle's area counts as interior whatever its definition says.
  interior_ = (def && def->get(kInterior) == kTrue) || area.vehicle;
  orbit_ = def && def->nodeName() == kOrbit;
  if (orbit_) {
    // An orbit is bounded by its planet's orbit height; without a planet or
    // an orbit record it has no bound.
    rt::Ref<world::Planet> planet = area.planet;
    if (planet && planet->orbit) {
      orbitLimited_ = true;
      orbitHeight_ = planet->orbit->height;
    }
  }
}

// Widens the blocked span, kept as centre positions for the footprint. At width 32, an obstacle at
// x 100 and 16 wide gives a leftFree of 84 and a rightFree of 132. Taking min and max makes the
// limits clear all obstacles seen so far.
void PlacementCheck::block(double x, double w) {
  leftFree = std::min(leftFree, static_cast<int32_t>(std::floor(x - width_ * 0.5)));
  rightFree = std::max(rightFree, static_cast<int32_t>(std::ceil(x + w + width_ * 0.5)));
}

void PlacementCheck::blueprints(Slot slot) {
  rt::Ref<world::Area> area(&area_);
  Action::getObjectsOrbit(area, *footprint_, [&](const rt::Ref<orvex::pack::Boundable>& b) {
    auto* o = dynamic_cast<world::BlueprintObject*>(b.get());
    // Only blueprint objects on layer 1 with health left count as obstacles.
    if (!o || o->health <= 0 || o->getLayer() != 1) return false;
    const rt::Dynamic value(b);
    if (show_ && !_Action::AbstractBuild::listed(rule_.__objects, value)) {
      rule_.__objects->push(value);
      rule_._showErrorStructure(o->structure, o->xPos, o->yTile);
    }
    // The refusal is recorded even when marking is off or the object was already marked.
    setAlways(slot);
    rt::Ref<platform::geom::Rectangle> r = o->getBounds();
    block(r->x, r->width);
    return false;
  });
}

void PlacementCheck::refuseCell(int32_t tx, int32_t ty) {
  if (show_) rule_.showErrorTile(tx, ty);
  // The whole tile column blocks, so the tile index is turned into pixels.
  block(tx * T, T);
}

// Tests one cell, with different rules for the ground row, the base row of a water-only placement,
// and the body of the footprint. Each cell yields at most one refusal, so the order of the tests
// decides which reason is reported.
void PlacementCheck::tile(int32_t tx, int32_t ty) {
  const bool underground = flags & Action::UNDERGROUND, onWater = flags & Action::ON_WATER,
             underwater = flags & Action::UNDERWATER, onGrass = flags & Action::ON_GRASS,
             onAir = flags & Action::ON_AIR, only = flags & Action::UNDERWATER_ONLY,
             allowInterior = flags & Action::ALLOW_INTERIOR;
  // The setter is passed in because slots differ in how they are recorded; marking and blocking
  // are the same for each refusal.
  auto refuse = [&](Slot s, void (PlacementCheck::*rule)(Slot)) {
    (this->*rule)(s);
    refuseCell(tx, ty);
  };
  if (ty > baseRow_) {
    // Only the ground row right under the base row is tested, and not at
    // all for a structure that must stand in water.
    if (only || ty != baseRow_ + 1) return;
    // Grass takes precedence over water, and water over air, when several flags are set. With none
    // of them, the ground needs a front or back tile.
    if (onGrass) {
      if (!area_.isGrass(tx, ty)) refuse(Slot::Grass, &PlacementCheck::setAlways);
    } else if (onWater) {
      const bool water = structureRules ? area_.isWater(tx, ty) : plantWater(area_, tx, ty);
      if (!water) refuse(Slot::Water, &PlacementCheck::setAlways);
    } else if (!onAir) {
      // The low byte holds the front tile and the top byte the back tile, so 0x05000000 has only a
      // back tile and still supports the footprint. Masking after the shift removes sign
      // extension.
      const int32_t cell = area_.cellAt(tx, ty);
      if ((cell & 0xFF) == 0 && ((cell >> 24) & 0xFF) == 0) refuse(Slot::NoPlace, &PlacementCheck::setAlways);
    }
    return;
  }
  // For a water-only placement, water is the sole condition on this row; the rows above go through
  // the tests below.
  if (only && ty == baseRow_) {
    if (!area_.isWater(tx, ty)) refuse(Slot::Water, &PlacementCheck::setUnlessOverlap);
    return;
  }
  const int32_t cell = area_.cellAt(tx, ty);
  const bool front = (cell & 0xFF) != 0, back = ((cell >> 24) & 0xFF) != 0;
  if (!underwater && area_.isWater(tx, ty)) return refuse(Slot::Underwater, &PlacementCheck::setUnlessOverlap);
  if (!underground) {
    bool surface;
    // Under structure rules any front or back tile is surface. Otherwise tiles with the id "empty"
    // do not count, while an interior always does.
    if (structureRules) {
      surface = front || back;
    } else {
      surface = interior_ || (front && !named(area_.tileAt(tx, ty, world::Area::BASE_LAYER), kEmpty)) ||
                (back && !named(area_.tileAt(tx, ty, world::Area::BACK_LAYER), kEmpty));
    }
    if (surface) return refuse(Slot::Surface, &PlacementCheck::setUnlessOverlap);
  }
  if (front) return refuse(Slot::Tile, &PlacementCheck::setIfEmpty);
  // Inside an interior, a cell without a back tile is refused unless the flags allow it.
  if (interior_ && !allowInterior && !back) return refuse(Slot::NoPlace, &PlacementCheck::setAlways);
  const int32_t cellFlags = (cell >> 16) & 0xFF;
  if (cellFlags & (world::Area::FLAG_BLOCK_VEHICLE | world::Area::FLAG_BLOCK_PLAYER))
    return refuse(Slot::NoPlace, &PlacementCheck::setAlways);
  if (!ignoreNoPlace && back && named(area_.tileAt(tx, ty, world::Area::BACK_LAYER), kNoPlace))
    return refuse(Slot::NoPlace, &PlacementCheck::setAlways);
  // Valid rows run from 0 to height - 1, so a height of 50 refuses row 50.
  if (orbitLimited_ && (ty < 0 || ty >= orbitHeight_)) return refuse(Slot::NoPlace, &PlacementCheck::setAlways);
}

// Tests one structure against the footprint, skipping the ignored one and those whose definition
// has "back" true or "remove" false.
void PlacementCheck::structure(const rt::Ref<structure::Structure>& s, const rt::Dynamic& ignore,
                               bool overlapStructures) {
  if (!s) return;
  if (!ignore.isNull() && ignore.object() == s.get()) return;
  orvexfl::IXml* def = s->info ? s->info->xml.get() : nullptr;
  if (def && (def->get(kBack) == kTrue || def->get(kRemove) == kFalse)) return;
  // Copied afresh for each structure, so the intersection test works on scratch data and the
  // footprint stays intact.
  scratch_->copyFrom(*footprint_);
  if (!area_.intersectsLoop(s->getInnerBounds(true), scratch_)) return;
  // Noted before the overlap exit, so roomCheck has its room even when overlapping is allowed. The
  // first room found is kept.
  if (!structureRules && s->info && s->info->room && !room) room = s;
  if (overlapStructures) return;
  const rt::Dynamic value(s);
  if (show_ && !_Action::AbstractBuild::listed(rule_.__structures, value)) {
    rule_.__structures->push(value);
    rule_._showErrorStructure(s->info, s->xPos, s->yPos);
  }
  setAlways(Slot::Overlap);
  // The footprint blocks, not the bounds the index keeps (a power line's reach more).
  rt::Ref<platform::geom::Rectangle> r = s->getInnerBounds(true);
  block(r->x, r->width);
}

void PlacementCheck::cellsAndStructures(const rt::Dynamic& ignore, bool overlapStructures) {
  // Cells are visited through the structure index too, so without one neither cells nor structures
  // are tested.
  if (!area_.structures) return;
  // The check rectangle: the footprint and the row under it.
  const platform::geom::Rectangle check(footprint_->x, footprint_->y, footprint_->width, footprint_->height + T);
  area_.structures->getObjects(
      check,
      [&](const rt::Ref<orvex::pack::Boundable>& b, const rt::Ref<platform::geom::Rectangle>&) {
        structure(rt::Ref<structure::Structure>(dynamic_cast<structure::Structure*>(b.get())), ignore,
                  overlapStructures);
        return false;
      },
      [&](int32_t tx, int32_t ty) {
        tile(tx, ty);
        return false;
      },
      structureRules ? 0.0 : -1.0);
}

void PlacementCheck::roomCheck() {
  if (!room) return;
  // Touching the room is not enough: the whole footprint must lie inside its inner bounds.
  if (room->getInnerBounds(true)->containsRect(footprint_)) return;
  const rt::Dynamic value(room);
  if (show_ && !_Action::AbstractBuild::listed(rule_.__structures, value)) {
    rule_.__structures->push(value);
    rule_._showErrorStructure(room->info, room->xPos, room->yPos);
  }
  setIfEmpty(Slot::Rooms);
  rt::Ref<platform::geom::Rectangle> r = room->getBounds();
  block(r->x, r->width);
}

// Offers a shifted position, trying right before left, and only when the free centre falls
// strictly inside the present footprint. For px 100 and width 32, an obstacle ending at 112 gives
// a rightFree of 128 and a corrected x of 112. Null means no shift was asked for or none is near
// enough.
rt::Ref<orvex::display::IPoint2D> PlacementCheck::correction(bool adjust) const {
  if (!adjust) return nullptr;
  // Turns a centre back into a left edge, rounding halves up: width 17 gives 9.
  const int32_t half = static_cast<int32_t>(std::floor(width_ * 0.5 + 0.5));
  if (rightFree > px_ && rightFree < px_ + width_) return rt::make<orvex::display::IPoint2D>(rightFree - half, py_);
  if (leftFree > px_ && leftFree < px_ + width_) return rt::make<orvex::display::IPoint2D>(leftFree - half, py_);
  return nullptr;
}

// Only the overlap text depends on the rule set; None has no text and returns before the lookup.
rt::Ref<orvex::common::mutables::Mutable> PlacementCheck::warningText(Slot slot, bool structureRules) {
  static const rt::String kSection("warning");
  const char* id = nullptr;
  switch (slot) {
    case Slot::None: return nullptr;
    case Slot::Overlap: id = structureRules ? "structure_overlap" : "plant_structure"; break;
    case Slot::Water: id = "structure_water"; break;
    case Slot::Grass: id = "plant_grass"; break;
    case Slot::NoPlace: id = "no_place"; break;
    case Slot::Underwater: id = "structure_underwater"; break;
    case Slot::Surface: id = "structure_surface"; break;
    case Slot::Tile: id = "structure_tile"; break;
    case Slot::Rooms: id = "place_rooms"; break;
  }
  return orvex::common::Lang::getText(kSection, rt::String(id));
}

// Accepts real water, or a base tile with the id "empty" where the structure found on that cell is
// of type "dock". The tile test comes first, so the structure lookup runs only for such cells.
bool PlacementCheck::plantWater(world::Area& area, int32_t x, int32_t y) {
  if (area.isWater(x, y)) return true;
  if ((area.cellAt(x, y) & 0xFF) == 0 || !named(area.tileAt(x, y, world::Area::BASE_LAYER), kEmpty)) return false;
  rt::Ref<structure::Structure> s = area.getStructure(world::Area::getTileRect(x, y));
  return s && s->info && s->info->xml && s->info->xml->get(kType) == kDock;
}

}  // namespace mining::item::placement_detail
