#pragma once
// The interpreter of an area definition's generation elements: an event
// handler that runs the definition's children for one area, its shape and
// its generation order, with the engine's own commands kept.
//
// Written in sections, one per concern (`// ==== <name> ====` ...
// `// ==== end <name> ====`).

#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::world {

class Area;

class GenerateEventHandler : public orvexfl::events::EventHandler {
 public:
  RT_CLASS(GenerateEventHandler)

  explicit GenerateEventHandler(rt::EmptyTag) : EventHandler(rt::EmptyTag{}) {}

  // ==== interpreter ====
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
