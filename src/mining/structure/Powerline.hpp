#pragma once
// A power line: carries power over a distance without cable tiles. It links
// itself both ways with the power-using structures within its reach on its
// left (`PowerlineRenderer::MAX_DIST`, 176 pixels) and one way to a power
// plant (definition type "powerplant") standing in the 48-pixel strip right
// of it. Lines link to lines the same way, so they chain. Since the
// structure base answers "powered" by walking links, whatever is linked to
// a line is powered when something reachable through it is.
//
// It relinks whenever a structure joins or leaves its area, and once more
// when an area read from a record has all its structures in place (links
// made while the record was read may have been dropped by a power test that
// ran before the rest of the structures were in the area).
//
// Definition: "line" children (to, x, y): the cable's attachment point on
// the line for targets of the type "to" ("structure" serves every type
// without an entry of its own); "powered"="true" to keep links of its own.
// What it reads of other definitions: "type", "powered" and the first
// "powerline" child's "y" (the target's own attachment height).
//
// Its bounds (`getBounds`, what the area's index sees) reach MAX_DIST to the
// left; its inner bounds are the footprint, so placing a structure in its
// reach neither replaces the line nor is refused by it.
//
// Nothing beyond the structure record is saved: the links are rebuilt when
// the line joins its area.

#include <cstdint>

#include "mining/structure/Structure.hpp"
#include "orvex/display/IPoint2D.hpp"
#include "runtime/Subscription.hpp"

namespace mining::structure {

class Powerline : public Structure {
 public:
  RT_CLASS(Powerline)
  Powerline() = default;
  Powerline(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);
  explicit Powerline(rt::EmptyTag) : Structure(rt::EmptyTag{}) {}
  void construct(rt::Ref<StructureInfo> info, int32_t xPos, int32_t yPos);

  // Attachment points by target type ("structure": the fallback).
  rt::Ref<rt::StringMap<rt::Ref<orvex::display::IPoint2D>>> lines;
  // The power plant found right of the line at the last relink, or null.
  rt::Ref<Structure> powerplant;
  // What the last relink linked, in linking order.
  rt::Ref<rt::Array<rt::Ref<Structure>>> _connected;

  // The attachment point for targets of s's type (its own entry, else the
  // "structure" one), or null.
  rt::Ref<orvex::display::IPoint2D> getFromPoint(const rt::Ref<Structure>& s);

  rt::Ref<platform::geom::Rectangle> getBounds() override;
  rt::Ref<platform::display::DisplayObject> createRenderer() override;
  void addedToArea(const rt::Ref<rt::Object>& area, bool built) override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;

  // The area's "rem_structure": the structure that left is unlinked, then
  // the line relinks.
  void remove(const rt::Ref<rt::Event>& event);
  // Relinks (only while in an area); the argument is ignored.
  void update(const rt::Dynamic& event = rt::Dynamic());
  // Links s when it qualifies (see the source); always false, so the walk
  // over the area's structures goes on.
  bool checkStructure(const rt::Ref<Structure>& s, const rt::Ref<platform::geom::Rectangle>& rect);

  // The reach (PowerlineRenderer::MAX_DIST) and the width of the plant strip.
  static constexpr int32_t PLANT_STRIP = 48;

 private:
  rt::Subscription added_;
  rt::Subscription removed_;
  rt::Subscription loaded_;
};

}  // namespace mining::structure
