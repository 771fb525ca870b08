#pragma once
// The interpreter of an area definition's generation elements: an event
// handler that runs the definition's children for one area, its shape and
// its generation order, with the engine's own commands kept.
//
// Written in sections, one per concern (`// ==== <name> ====` ...
// `// ==== end <name> ====`).

#include "mining/world/Area.hpp"
#include "mining/world/CompoundShape.hpp"
#include "orvex/common/SortedArray.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {

class GenerateEventHandler : public orvexfl::events::EventHandler {
 public:
  RT_CLASS(GenerateEventHandler)

  explicit GenerateEventHandler(rt::EmptyTag) : EventHandler(rt::EmptyTag{}) {}

  // ==== interpreter ====
  // (area, areas, shape, array, node, offX, offY, onComplete, vars): the
  // run of the element's children for one area; the variables "area",
  // "mine", "setTile", "setBack", "setOre", "areas", "replaceTile",
  // "buildStructure", "offsetX" and "offsetY" are put into the map (a map
  // handed in is used directly). The node is the definition (a view) whose
  // child elements are the script, or an iterator of elements. Nothing
  // runs before `start`.
  GenerateEventHandler(const rt::Ref<Area>& area, const rt::Dynamic& areas, const rt::Ref<CompoundShape>& shape,
                       const rt::Ref<orvex::common::SortedArray>& array, const rt::Dynamic& node,
                       const rt::Dynamic& offX = rt::Dynamic(), const rt::Dynamic& offY = rt::Dynamic(),
                       const rt::Ref<rt::Function>& onComplete = nullptr,
                       const rt::Ref<rt::DynStringMap>& vars = nullptr);

  rt::Ref<Area> area;
  // Named position lists of the run (object placement's).
  rt::Ref<rt::DynStringMap> arrays;
  // The generation order of the run.
  rt::Ref<orvex::common::SortedArray> array;
  int32_t offX = 0;
  int32_t offY = 0;
  rt::Ref<CompoundShape> shape;
  // The live-area registry the run was made for (may be null).
  rt::Dynamic areas;

  // Runs one generation element; other names go to the engine's commands.
  // True when the run now waits (only "appendArea" can ask for that).
  bool handleNode(const rt::Xml& x) override;
  // The target area of an element: its "area" attribute evaluated and
  // looked up among the local player's live areas; else this run's area.
  rt::Ref<Area> targetArea(const rt::Xml& x);
  // ==== end interpreter ====

  // ==== spread-append ====
  // Cell edits, tile spreading and appending of other definitions.
  //
  // The empty mask of an "empty" attribute: "true" gives 1 (front), any
  // other text runs as a script with "front" = 1 and "back" = 2; a failure
  // is reported and gives 0, no result 0.
  static int32_t parseEmpty(const rt::String& text);
  // Writes one layer of a cell: "invisible_block" sets the cell's
  // invisible-block flag (whatever the layer), null empties the layer, any
  // other id writes its palette index. The ore is never touched.
  static void _setTile(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t layer, const rt::String& tile);
  // Whether the cell's layer holds a tile ("invisible_block": whether the
  // flag is set); a negative layer asks whether the cell holds anything.
  static bool hasTile(const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t layer, const rt::String& tile);
  // The "setTile" element: "x", "y" scripts plus the offset, "layer", "tile".
  static void setTile(const rt::Ref<Area>& area, const rt::Ref<orvexfl::IXml>& node, int32_t offX, int32_t offY,
                      const rt::Ref<rt::DynStringMap>& vars);
  // The "mine" element with "x" and "y": digs the one cell, whatever it holds.
  static void doMine(const rt::Ref<Area>& area, const rt::Ref<orvexfl::IXml>& node,
                     const rt::Ref<rt::DynStringMap>& vars, int32_t offX = 0, int32_t offY = 0);
  // Grows a patch of the element's "tile" from ("x", "y") for at most
  // "count" steps of random picks from the patch's edge.
  static void spreadTiles(const rt::Ref<Area>& area, const rt::Ref<orvexfl::IXml>& node, int32_t offX, int32_t offY,
                          const rt::Ref<rt::DynStringMap>& vars);
  // Runs the generation of the definition named by the node's "id" into the
  // area at the offset (plus "offsetX", "offsetY"), with a copy of the
  // variables and the first "params" element's values. The handler when the
  // run waits (`resume` is called when it ends), null when it finished at
  // once or did not start: no definition, an id already being appended, or
  // appends nested deeper than `MAX_APPEND_DEPTH` (both logged "Warning: ").
  static rt::Ref<GenerateEventHandler> appendArea(const rt::Ref<Area>& area, const rt::Dynamic& areas,
                                                  const rt::Ref<orvexfl::IXml>& node,
                                                  const rt::Ref<rt::DynStringMap>& vars, bool repairLights,
                                                  const rt::Dynamic& resume, int32_t offX = 0, int32_t offY = 0);
  static constexpr int32_t MAX_APPEND_DEPTH = 32;
  // Removes from `list` the first entry of each cell index (row * width +
  // column) within `pad` of (x, y) on a width x height grid, (x, y) kept.
  // The cells and their searches of the list are charged to the run budget
  // before the walk.
  static void removePad(const rt::Ref<rt::DynArray>& list, int32_t x, int32_t y, int32_t pad, int32_t width,
                        int32_t height);

  // The script functions: `set` writes layer `layer` of (x, y) + offset,
  // `replaceTile` the front layer and empties the back one, `mine` digs
  // (x, y) + offset and answers the id of the ore taken (or null).
  void set(int32_t layer, int32_t x, int32_t y, const rt::String& tile);
  void replaceTile(int32_t x, int32_t y, const rt::String& tile);
  rt::String mine(int32_t x, int32_t y, int32_t light, const rt::String& tile);
  // ==== end spread-append ====

  // ==== place ====
  // Runs the element's script (its text) at up to "count" (an expression, 1
  // when absent) random cells of the rectangle "x", "y", "width", "height"
  // (absolute cells), each chosen cell setting the variables "x" and "y"
  // first. Only cells that pass "accept" (an expression; one that does not
  // parse accepts every cell) are candidates, all tested before any script
  // runs; "pad" drops the candidates within that many columns and rows of a
  // chosen cell. A script failure leaves to the caller; an element without a
  // script throws before any cell is tested. `area` is not used: scripts
  // reach the world through their variables.
  static void place(const rt::Ref<Area>& area, const rt::Dynamic& node,
                    const rt::Ref<rt::DynStringMap>& vars);
  // Sets "x" and "y" in vars and runs the parsed test with them: true only
  // when it gives the Bool true; a failing test gives false.
  static bool acceptPlace(int32_t x, int32_t y, const rt::Ref<ember::Expr>& test,
                          const rt::Ref<rt::DynStringMap>& vars);
  // ==== end place ====
};

}  // namespace mining::world
