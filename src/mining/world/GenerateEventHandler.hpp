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
