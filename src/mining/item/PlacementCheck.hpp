#pragma once
// The footprint scan shared by the structure rule (`SimpleBuild`) and the
// planting rule (`_Action::Plant`): one check of one position. It walks the
// blueprints over the footprint, then every cell of the footprint and of the
// row under it, then the structures meeting it, keeps the one warning the
// precedence rules leave, and the free span beside what blocked (for the
// sideways correction). The warning is kept as a slot and turned into its
// language text only when it is shown, so a check makes no text per cell.
//
// The two rules differ only where `plantRules` says: the surface test
// (a plant counts interiors and every tile but "empty" as surface), the
// water under a plant (a dock's "empty" front tile counts), the "no_place"
// back tile (a structure rule with `ignore` skips it), the structure test
// (a plant keeps the first room it meets and may overlap structures) and the
// names of the overlap warning ("structure_overlap" / "plant_structure").
//
// Internal to the placement sources (`mining::item::placement_detail`).

#include <cstdint>

#include "mining/Player.hpp"
#include "mining/item/ActionAbstractBuild.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Dynamic.hpp"

namespace mining::world {
class Area;
}
namespace mining::structure {
class Structure;
}
namespace orvex::common::mutables {
class Mutable;
}

namespace mining::item::placement_detail {

class PlacementCheck {
 public:
  // The warning kept so far.
  enum class Slot { None, Overlap, Water, Grass, NoPlace, Underwater, Surface, Tile, Rooms };

  PlacementCheck(_Action::AbstractBuild& rule, world::Area& area, int32_t px, int32_t py, int32_t width,
                 int32_t height, bool show);

  // Placement flags with bit 32 already widened to 1 and 4.
  int32_t flags = 0;
  // Structure rule (true) or planting rule (false).
  bool structureRules = true;
  // The structure rule with `ignore`: "no_place" back tiles do not refuse.
  bool ignoreNoPlace = false;

  Slot warning = Slot::None;
  // The free span: left free starts at px + width, right free at px.
  int32_t leftFree = 0;
  int32_t rightFree = 0;
  // The first room met by the planting rule's structure test.
  rt::Ref<structure::Structure> room;

  // Blueprints in the footprint; each one blocks with `slot`.
  void blueprints(Slot slot);
  // The cells of the footprint and the row under it, then the structures.
  // `ignore` never blocks; with `overlapStructures` structures do not block
  // (rooms are still found).
  void cellsAndStructures(const rt::Dynamic& ignore, bool overlapStructures);
  // The planting rule's room test: a room that does not hold the footprint.
  void roomCheck();
  // The result of a refused check: the corrected position (right side first)
  // when `adjust` allows one less than half a width away, else null.
  rt::Ref<orvex::display::IPoint2D> correction(bool adjust) const;

  // The language text of a slot (section "warning"); the overlap slot is
  // "structure_overlap" for structures, "plant_structure" for plants.
  static rt::Ref<orvex::common::mutables::Mutable> warningText(Slot slot, bool structureRules);

  // A planting rule's water under it: water, or a dock's cell whose front
  // tile is "empty".
  static bool plantWater(world::Area& area, int32_t x, int32_t y);

 private:
  // Lets the free span take a blocker's bounds.
  void block(double x, double width);
  // Sets the warning by the precedence rule of the refusal.
  void setAlways(Slot s) { warning = s; }
  void setUnlessOverlap(Slot s) {
    if (warning != Slot::Overlap) warning = s;
  }
  void setIfEmpty(Slot s) {
    if (warning == Slot::None) warning = s;
  }
  void tile(int32_t tx, int32_t ty);
  void refuseCell(int32_t tx, int32_t ty);
  void structure(const rt::Ref<structure::Structure>& s, const rt::Dynamic& ignore, bool overlapStructures);

  _Action::AbstractBuild& rule_;
  world::Area& area_;
  int32_t px_, py_, width_;
  bool show_;
  int32_t baseRow_;
  bool interior_ = false;
  bool orbit_ = false;
  int32_t orbitHeight_ = 0;
  bool orbitLimited_ = false;
  // The footprint, and the copy of it structures are tested against (the
  // seam test moves its second rectangle). Shared scratch objects: checks
  // run on the main thread one at a time.
  const rt::Ref<platform::geom::Rectangle>& footprint_;
  const rt::Ref<platform::geom::Rectangle>& scratch_;
};

}  // namespace mining::item::placement_detail
