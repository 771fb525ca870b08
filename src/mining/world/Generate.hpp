#pragma once
// The area definitions by id (the merged views of "area" elements), the
// generation driver that makes an area from its definition, and the small
// operations the generation steps and the scripts share.
//
// A run (`load`, `_load`): the definition's shape (`makeShape`), its
// generation order (`generate`: one `common.Node` per cell, ascending by an
// order key of depth plus noise, held packed until a script asks for the
// nodes) and a `GenerateEventHandler` that runs the definition's child
// elements as generation nodes; then every chunk is refreshed and the lit
// flags repaired (`fixAreaLights`).
//
// Written in sections, one per concern (`// ==== <name> ====` ...
// `// ==== end <name> ====`).

#include <cstdint>
#include <functional>
#include <vector>

#include "ember/Expr.hpp"
#include "ember/Parser.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "orvex/common/Node.hpp"
#include "orvex/common/SortedArray.hpp"
#include "orvexfl/IXml.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Xml.hpp"

namespace mining {
class Player;
class PlayerInfo;
}  // namespace mining
namespace tiles {
class Chunk;
}

namespace mining::world {

class Area;
class CompoundShape;
class GenerateEventHandler;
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

  // id -> definition view; null until the first definition and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> map;
  // Registers the view under its "id" (a taken id logs "Overwrite Area: " +
  // id); a definition too large for an area record (`definitionProblem`)
  // throws its text and is not registered.
  static void set(const rt::Ref<orvexfl::IXml>& view);
  // The definition under id, or null; a non-empty id without one logs
  // "No Area found: " + id and sets `Main::error`.
  static rt::Ref<orvexfl::IXml> get(const rt::String& id);
  // The definition under id or null, silently.
  static rt::Ref<orvexfl::IXml> _get(const rt::String& id);
  static bool exists(const rt::String& id);
  // Forgets every area definition.
  static void reset();


  // A new area of the definition id, generated; null (after the lookup's
  // log) when the id has no definition. `areas` is the live-area registry
  // it is made for (may be null), `vehicle` the vehicle whose interior it
  // becomes (may be null).
  static rt::Ref<Area> create(const rt::String& id, const rt::Dynamic& areas, const rt::Ref<RideableObject>& vehicle);
  // Makes the empty area (looping width from the definition given),
  // runs the definition's generation into it, refreshes every chunk and
  // repairs the lit flags. The local-action flag is true for the span of
  // the call and restored on every exit.
  //
  // The run is charged to the installed run budget (a script's, a mod
  // load's) and stops with it (`rt::LimitExceeded` goes to the caller).
  // With none installed it runs under one of its own, ScriptRunner's
  // limits: running out of it is traced ("Generate <id>: generation
  // stopped: Step budget exhausted (10000000 steps per run)"), raises
  // `Main::error` and gives null, as an unknown id does. Either way no area
  // is handed out, so nothing half-built is numbered or registered. New
  // chunks charge their cells to the budget; an area whose chunks its record
  // cannot hold (tiles written beyond the shape: more than MAX_CHUNKS, or
  // outside the chunks of MIN_CELL..MAX_CELL) is not handed out either:
  // "Area <id> is too large for an area record: its tiles ..." is thrown.
  static rt::Ref<Area> load(const rt::String& id, const rt::Dynamic& areas, const rt::Ref<orvexfl::IXml>& definition,
                            const rt::Ref<RideableObject>& vehicle);
  // Runs a definition's generation into an existing area at an offset:
  // builds the shape and the generation order and starts the handler,
  // which it returns. Null offsets count as 0; onComplete may be null.
  static rt::Ref<GenerateEventHandler> _load(const rt::Ref<Area>& area, const rt::Dynamic& areas,
                                             const rt::Ref<orvexfl::IXml>& definition,
                                             const rt::Ref<rt::DynStringMap>& vars, const rt::Dynamic& offsetX,
                                             const rt::Dynamic& offsetY, const rt::Ref<rt::Function>& onComplete);
  // The generation order of a shape: one node per cell, ascending by its
  // order key (null weights count as 1 and 0), exactly as inserting each
  // cell in shape order at the bisection position of its key
  // (`SortedArray.lower_bound`) leaves it, equal keys included. Walks the
  // shape to its end. The order is held packed (`SortedArray.setPackedNodes`).
  // The walk is charged to the run budget per batch of cells (steps, and
  // the bytes the order and its sorting take), and a shape whose cells
  // outgrow what an area record holds (`sizeProblem`) stops it with
  // "Area <id> is too large for an area record: ...".
  static rt::Ref<orvex::common::SortedArray> generate(const rt::Ref<Area>& area, const rt::Dynamic& shape,
                                                      const rt::Dynamic& yStrength, const rt::Dynamic& xStrength);
  // The node of one cell with its order key as its depth.
  static rt::Ref<orvex::common::Node> makeNode(int32_t x, int32_t y, double z, const rt::Dynamic& yStrength,
                                               const rt::Dynamic& xStrength);
  // Appends the nodes to an empty order in the order that inserting them one
  // after another at the bisection position of their depths gives.
  static void fillOrder(const rt::Ref<orvex::common::SortedArray>& order,
                        std::vector<rt::Ref<orvex::common::Node>> nodes);
  // The order key of a cell (see `generate`).
  static int32_t orderKey(int32_t x, int32_t y, double z, double yStrength, double xStrength);

  // The first child element of the definition id with that name, or null.
  static rt::Ref<orvexfl::XmlPath> getAction(const rt::String& id, const rt::String& name);
  // Runs the named action on an area (`RunAction`; a null area takes the
  // renderer's) with no element, no completion and no offsets.
  static void runAction(const rt::String& action, const rt::Ref<renderer::AreaRenderer>& renderer,
                        const rt::Ref<rt::Object>& player, int32_t version, const rt::Ref<Area>& area);
  // The script text un-escaped and parsed once; null for a null text or
  // variable map, or text that does not parse.
  static rt::Ref<ember::Expr> getExpr(const rt::String& text, const rt::Ref<rt::DynStringMap>& vars);
  // The parser of `getExpr`, made on first use.
  static rt::Ref<ember::Parser> exprParser;
  static rt::String getBackground(const rt::String& id);

  // The player type an entry names, or null.
  static rt::Ref<PlayerInfo> getStartPlayer(const rt::Ref<orvexfl::IXml>& entry);
  // The player of a new game from an entry: its type, start position,
  // entry and location ids and starting items ("equip" "true" on an item
  // also wears one of it in its free slot). Throws when the entry names no
  // player type.
  static rt::Ref<Player> loadPlayer(const rt::Ref<orvexfl::IXml>& entry);

  // No front tile in the half-open box [x0, x1) x [y0, y1). The box is
  // charged to the run budget first (a step per 8 cells).
  static bool isEmpty(const rt::Ref<Area>& area, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
  // An object of the layer (-1: any), or with `structures` a structure, in
  // the box of w columns from x and h rows up to y. The box is charged to
  // the run budget first (a step a cell).
  static bool hasObject(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t w, int32_t h, int32_t layer,
                        bool structures);
  // "back" 3, "ore" 1, anything else 0.
  static int32_t parseLayer(const rt::String& name);

  // The shape of a definition: the definition itself when it has a
  // "width", then each "shape" child in document order (`Shapes.parse`;
  // those giving no shape are left out). Never null.
  static rt::Ref<CompoundShape> makeShape(const rt::Dynamic& element, const rt::Ref<rt::DynStringMap>& vars);

  // Marks lit every filled cell that borders open space: the cell above, or
  // (not looping) the cell left or right, holds no front or back tile.
  static void fixAreaLights(const rt::Ref<Area>& area);
  static void fixLights(const rt::Ref<Area>& area, const rt::Ref<::tiles::Chunk>& chunk, bool looping);

  // A definition's "tile" children, applied in document order, shifted by
  // the offset: attributes "x", "y" (the first cell), "w", "h" (the size of
  // the filled rectangle, 1 when absent), "layer" (0 to 3 or "base", "ore",
  // "flag", "back"; "base" when absent) and "tile" (the tile name:
  // "invisible_block" adds the invisible-block flag to the cell instead, no
  // name clears the layer). The generation handler runs one such element
  // as its "tile" node (`applyTile`).
  static void applyTiles(const rt::Ref<Area>& area, const rt::Dynamic& parent, int32_t offsetX = 0,
                         int32_t offsetY = 0);
  static void applyTile(const rt::Ref<Area>& area, const rt::Ref<rt::Xml>& element, int32_t offsetX,
                        int32_t offsetY);
  static void _setTile(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t layer, const rt::String& name);

  // What an area record can hold bounds the areas a definition may
  // describe: cell coordinates are stored in 16 bits (the water frontier's,
  // whose -32768 ends the list) and every chunk of 16 x 16 cells takes its
  // position and 1,024 bytes of the record's body, whose length is a u24
  // (`Area::MAX_RECORD_BODY`), so at most MAX_CHUNKS chunks fit.
  static constexpr int32_t MIN_CELL = -32767;
  static constexpr int32_t MAX_CELL = 32767;
  static constexpr int64_t MAX_CHUNKS = 16320;
  // The chunks the cells [x0, x1) x [y0, y1) touch (0 for an empty box).
  static int64_t chunksOf(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
  // Null when the box of cells [x0, x1) x [y0, y1) fits an area record,
  // else why not ("its 1000000 x 1000000 cells cover 3906250000 chunks of
  // 16 x 16 cells, more than the 16320 an area record holds", or "its cells
  // reach from (x0, y0) to (x1 - 1, y1 - 1), beyond the coordinates -32767
  // to 32767 an area record holds").
  static rt::String sizeProblem(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
  // The load check of a definition view: the box of its own shape and its
  // "shape" children whose places and sizes are plain numbers (those given
  // by scripts are checked when generated); null when it fits, else
  // "Area <id> of the mod <name> is too large for an area record: " and the
  // size problem. The mod is the one whose folder holds the definition's
  // file (or "the data in <folder>" when no mod does). `set` refuses such
  // a definition with this text.
  static rt::String definitionProblem(const rt::Ref<orvexfl::IXml>& view);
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
                      const rt::Ref<ember::Expr>& expr, const rt::Ref<rt::DynStringMap>& vars, int32_t empty = 0,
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
                         const rt::Ref<orvexfl::IXml>& node, int32_t x, int32_t y, int32_t empty,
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
  static void addUnderground(const rt::Dynamic& handler, const rt::Ref<Area>& area,
                             const rt::Ref<orvexfl::IXml>& element,
                             const rt::Ref<orvex::common::SortedArray>& array, const rt::Ref<ObjectInfo>& info,
                             double start, double end, int32_t count, int32_t offX, int32_t offY);
  static void addUndergroundPercent(const rt::Dynamic& handler, const rt::Ref<Area>& area,
                                    const rt::Ref<orvexfl::IXml>& element,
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
                        int32_t offY, int32_t light, const rt::Ref<orvexfl::IXml>& node);

  // The first and last (exclusive) position of a slice of n cells.
  static void slice(int32_t n, double start, double end, int32_t& first, int32_t& last);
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
