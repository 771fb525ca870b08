#pragma once
// A structure definition and the registry of all structure definitions by id
// ("structure" and "compound" elements).
// Interim: the id, the view, the pick rank (`priority`, `playerY`), `room` and the
// size in tiles; building from recipes and the structure's script events come
// later.

#include <cstdint>

#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"

namespace mining::structure {

class Structure;

class StructureInfo : public rt::Object {
 public:
  RT_CLASS(StructureInfo)

  // id -> entry; null until the first entry and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<mining::structure::StructureInfo>>> structures;
  // The entry under id, or null; a non-empty id without one logs
  // "No Structure found: " + id.
  static rt::Ref<mining::structure::StructureInfo> getStructure(const rt::String& id);
  // Stores the entry under id; a taken id logs "Overwrite Structure: " + id first.
  // `getStructure` that also raises the game's missing-definition flag
  // (`Main.error`) for a non-empty id it does not hold.
  static rt::Ref<mining::structure::StructureInfo> get(const rt::String& id);
  static void set(const rt::String& id, const rt::Ref<mining::structure::StructureInfo>& entry);
  static void reset();

  // Built from the definition's view: "id", and the integers "priority",
  // "playerY", "width" and "height" (tiles; 1 when absent or not a number).
  explicit StructureInfo(const rt::Ref<orvexfl::IXml>& xml);
  explicit StructureInfo(rt::EmptyTag) {}

  rt::String id;
  rt::Ref<orvexfl::IXml> xml;
  // Pick rank among structures under one rectangle (higher wins).
  int32_t priority = 0;
  // Non-zero: the structure keeps its rank without a tooltip for the player.
  int32_t playerY = 0;
  // The structure is a room (attribute "room" is "true"): doorway objects
  // add exits to it.
  bool room = false;
  // Size in tiles.
  int32_t width = 1;
  int32_t height = 1;

  // The definition's attribute `name`, or null (no view or no attribute).
  rt::String attr(const char* name) const;

  // A new structure of this definition with its top-left tile at (tx, ty):
  // a Storehouse when the definition says storehouse="true", else a Structure.
  virtual rt::Ref<Structure> create(int32_t tx, int32_t ty);

  // A building of this definition at the pixel position (the tile holding
  // it), added to the area as a player would place it, with `builder` (may
  // be null) as the placer. With a view and variables, an element "name" is
  // evaluated with the variables (a result that is not text keeps the
  // attribute's text) and becomes the building's name ("update_name" when it
  // changes). Then, with a view, the building reads the element through its
  // `loadXML`(view, vars) when its class has one. Returns the building, or
  // null when the area refused it.
  rt::Ref<Structure> build(const rt::Ref<rt::Object>& builder, const rt::Ref<rt::Object>& area, int32_t x, int32_t y,
                           const rt::Ref<orvexfl::IXml>& view, const rt::Ref<rt::DynStringMap>& vars);
};

}  // namespace mining::structure
