#pragma once
// The area definitions by id (the merged views of "area" elements) and the
// making of areas from them.
//
// A definition's scripted tiles are its "tile" children, applied in document
// order: attributes "x", "y" (the first cell), "w", "h" (the size of the
// filled rectangle, 1 when absent), "layer" (a number 0 to 3 or one of
// "base", "ore", "flag", "back"; "base" when absent) and "tile" (the tile
// name: "invisible_block" adds the invisible-block flag to the cell instead,
// no name clears the layer).
//
// The generator's helpers built so far: `makeShape` (the shapes of one
// generation element) and `runAction` (a named action on an existing area).
//
// Interim: no world generator (noise, caves, ores, structures, the "maze"
// element's reader); an area's content is its scripted tiles.

#include <cstdint>
#include <functional>

#include "mining/renderer/AreaRenderer.hpp"
#include "orvexfl/IXml.hpp"
#include "orvex/common/SortedArray.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::world {

class Area;
class CompoundShape;
class RideableObject;

class Generate : public rt::Object {
 public:
  RT_CLASS(Generate)

  // ==== registry ====
  // The uniform source in [0, 1) every generation and placement draw comes
  // from: the program's `Math.random` unless a test installs its own
  // (`randomSource`; an empty function puts Math.random back).
  static std::function<double()> randomSource;
  static double random();
  // id -> entry; null until the first entry and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> areas;
  // The entry under id, or null; a non-empty id without one logs
  // "No Area found: " + id and raises the game's missing-definition flag.
  static rt::Ref<orvexfl::IXml> get(const rt::String& id);
  // Stores the entry under id; a taken id logs "Overwrite Area: " + id first.
  static void set(const rt::String& id, const rt::Ref<orvexfl::IXml>& entry);
  static void reset();

  // A new area for the definition id, generated, not started and without an
  // area number; null (after the lookup's log) when the id has no
  // definition. `registry` is the live-area registry it is made for (may be
  // null); `vehicle` the vehicle whose interior it becomes (may be null).
  static rt::Ref<Area> create(const rt::String& id, const rt::Dynamic& registry,
                              const rt::Ref<RideableObject>& vehicle);
  // A new area for the definition id with the loop width of its definition
  // (`Area::parseLoop`), its scripted tiles applied, then its water scanned
  // (`updateChunks`(81)). Throws "Area Does Not Exist" for an id without a
  // definition, as the area's constructor does.
  static rt::Ref<Area> load(const rt::String& id);
  // Applies the "tile" children of `parent` (an `IXml` view or an `rt::Xml`
  // element) to the area, shifted by the offset.
  static void applyTiles(const rt::Ref<Area>& area, const rt::Dynamic& parent, int32_t offsetX = 0,
                         int32_t offsetY = 0);
  // One scripted tile: "invisible_block" adds the invisible-block flag to the
  // cell's flag byte; a null or empty name clears the layer; any other name
  // sets the layer to the tile's palette index.
  static void _setTile(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t layer, const rt::String& name);

  // The shapes of a generation element: the element itself when it has a
  // "width", then each "shape" child in document order (`Shapes.parse`;
  // those giving no shape are left out).
  static rt::Ref<CompoundShape> makeShape(const rt::Dynamic& element, const rt::Ref<rt::DynStringMap>& vars);
  // Runs the named action on an area (`RunAction`; a null area takes the
  // renderer's) with no element, no completion and no offsets.
  static void runAction(const rt::String& action, const rt::Ref<renderer::AreaRenderer>& renderer,
                        const rt::Ref<rt::Object>& player, int32_t version, const rt::Ref<Area>& area);
  // ==== end registry ====

  // ==== fill ====
  // ==== end fill ====

  // ==== placement ====
  // Places the world objects ("id") and buildings ("structure") an "objects"
  // element describes into `area`: in a rectangle ("fromY"), along a slice
  // of the generation order `order` ("start"; objects only, and only for a
  // generation run's handler), or in one row ("between", "minDist",
  // "fromArray", "fromX"). `arrays` holds the run's named column lists
  // (null: none; a missing list reads as empty), `offX`/`offY` the run's tile
  // offsets, `vars` the variables the element's expressions read; objects and
  // buildings are made with the handler's own variables (`vars` when there
  // is no handler).
  static void placeObjects(const rt::Ref<orvexfl::events::EventHandler>& handler, const rt::Ref<Area>& area,
                           const rt::Dynamic& node, const rt::Ref<orvex::common::SortedArray>& order,
                           const rt::Ref<rt::DynStringMap>& arrays, int32_t offX, int32_t offY,
                           const rt::Ref<rt::DynStringMap>& vars);
  // Lays a shore below the dock the "shore" element names: transition tiles
  // beside the anchor column on the base row, the dock, and a band of ground
  // that widens from the dock's "dockWidth" to 16 tiles over 64 rows, down
  // to row `height` (tile offsets added). A shore without a known dock is
  // left out after the lookup's report.
  static void makeShore(const rt::Ref<Area>& area, const rt::Dynamic& node, int32_t height, int32_t offsetX,
                        int32_t offsetY);
  // ==== end placement ====

 private:
  Generate() = default;
};

}  // namespace mining::world
