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
#include "orvex/common/SortedArray.hpp"
#include "platform/display/BitmapData.hpp"
#include "orvexfl/IXml.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining::world {

class Area;
class CompoundShape;
class ObjectInfo;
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
  // Tile fill, ores, underground objects and mining along a slice of the
  // generation order, a row or a column of the shape, or an image.
  //
  // A slice of an order of n cells is the positions floor(n * start) up to,
  // not including, floor(n * end); a fraction that is not a number counts as
  // 0 and both ends are clamped to [0, n]. Cells are written at the order's
  // (or shape's) cell plus the offset.

  // The cell writer of the fill: with bit 1 of `empty` set it writes only
  // where the front layer is empty, with bit 2 only where the back layer is;
  // with variables the id is `expr` evaluated with them (the id itself when
  // that fails); a null id writes nothing. A front tile removes the ore.
  static void setTile(const rt::Ref<Area>& area, int32_t x, int32_t y, const rt::String& id,
                      const rt::Dynamic& expr, const rt::Ref<rt::DynStringMap>& vars, int32_t empty = 0,
                      int32_t layer = 0);
  // Row `y` (column `x`) of the shape's bounds; with `inShape` only the
  // shape's own cells.
  static void addTileLayer(const rt::Ref<Area>& area, const rt::String& id, const rt::Ref<CompoundShape>& shape,
                           int32_t y, int32_t offX, int32_t offY, const rt::Ref<rt::DynStringMap>& vars,
                           int32_t empty, bool inShape);
  static void addTileColumn(const rt::Ref<Area>& area, const rt::String& id, const rt::Ref<CompoundShape>& shape,
                            int32_t x, int32_t offX, int32_t offY, const rt::Ref<rt::DynStringMap>& vars,
                            int32_t empty, bool inShape);
  // Every column of the shape's bounds gets the tile on its (depth + 1)-th
  // solid cell from above (a front tile, or a shape cell with
  // `includeShape`); a column with fewer receives nothing.
  static void addTileTop(const rt::Ref<Area>& area, const rt::String& id, const rt::Ref<CompoundShape>& shape,
                         int32_t depth, int32_t offX, int32_t offY, const rt::Ref<rt::DynStringMap>& vars,
                         int32_t empty, bool includeShape);
  // Every cell of the slice (count 0) or `count` distinct cells of it drawn
  // at random; a negative count writes nothing.
  static void addTiles(const rt::Ref<Area>& area, const rt::Ref<orvex::common::SortedArray>& array,
                       const rt::String& id, double start, double end, int32_t offX, int32_t offY,
                       const rt::Ref<rt::DynStringMap>& vars, int32_t empty, int32_t count);
  // Tiles from an image: each pixel's RGB colour picks the node's "tile"
  // child of that "color" (the last one wins); "clear" empties the cell,
  // another "id" is written into its "layer"; a child's text body then runs
  // with "x" and "y" set to the cell. Pixels of other colours are left alone.
  static void addTileMap(const rt::Ref<Area>& area, const rt::Ref<platform::display::BitmapData>& image,
                         const rt::Ref<rt::Xml>& node, int32_t x, int32_t y, int32_t empty,
                         const rt::Ref<rt::DynStringMap>& vars);

  // `count` ores (palette index) into the ore layer of cells of the slice
  // whose ore layer is empty and, with a host tile index (not -1), whose
  // front tile is the host. 50 failed random tries, then the rest drawn from
  // the list of the cells that still qualify.
  static void addOre(const rt::Ref<Area>& area, const rt::Ref<orvex::common::SortedArray>& array, int32_t ore,
                     double start, double end, int32_t count, int32_t offX, int32_t offY, int32_t tile);
  // count = floor(n * percent + 0.5), n the length of the whole order.
  static void addOrePercent(const rt::Ref<Area>& area, const rt::Ref<orvex::common::SortedArray>& array,
                            int32_t ore, double start, double end, double percent, int32_t offX, int32_t offY,
                            int32_t tile);
  // `count` objects of `info` in free cells of the slice (no ore, no object,
  // and the host tile of the element's "tile" in front, or in the back of an
  // empty front; without a host an empty front), each added through the
  // event scripts' object staging. Without a definition nothing is placed.
  static void addUnderground(const rt::Dynamic& handler, const rt::Ref<Area>& area, const rt::Ref<rt::Xml>& element,
                             const rt::Ref<orvex::common::SortedArray>& array, const rt::Ref<ObjectInfo>& info,
                             double start, double end, int32_t count, int32_t offX, int32_t offY);
  static void addUndergroundPercent(const rt::Dynamic& handler, const rt::Ref<Area>& area,
                                    const rt::Ref<rt::Xml>& element,
                                    const rt::Ref<orvex::common::SortedArray>& array,
                                    const rt::Ref<ObjectInfo>& info, double start, double end, double percent,
                                    int32_t offX, int32_t offY);

  // Digs (x, y) when its front layer holds a tile (the filter's, when it is
  // not -1), with `source` (or the front tile) as the dug tile.
  static void _mine(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t light, int32_t filter,
                    int32_t source);
  // Digs the slice; with `flood` every cell of it that has a back tile and
  // is not flooded yet is flooded and queued for water flow.
  static void mine(const rt::Ref<Area>& area, const rt::Ref<orvex::common::SortedArray>& array, double start,
                   double end, int32_t offX, int32_t offY, int32_t light, const rt::String& tile,
                   const rt::String& backTile, bool flood = false);
  static void mineColumn(const rt::Ref<Area>& area, const rt::Ref<CompoundShape>& shape, int32_t x, int32_t offX,
                         int32_t offY, int32_t light, const rt::String& tile);
  // The node's "fromX" (shape space) is the first column, its "tile" the filter.
  static void mineLayer(const rt::Ref<Area>& area, const rt::Ref<CompoundShape>& shape, int32_t y, int32_t offX,
                        int32_t offY, int32_t light, const rt::Ref<rt::Xml>& node);

  // The first and last (exclusive) position of a slice of n cells.
  static void slice(int32_t n, double start, double end, int32_t& first, int32_t& last);
  // ==== end fill ====

  // ==== placement ====
  // ==== end placement ====

 private:
  Generate() = default;
};

}  // namespace mining::world
