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

class GenerateEventHandler : public orvexfl::events::EventHandler {
 public:
  RT_CLASS(GenerateEventHandler)

  explicit GenerateEventHandler(rt::EmptyTag) : EventHandler(rt::EmptyTag{}) {}

  // ==== interpreter ====
  // ==== end interpreter ====

  // ==== spread-append ====
  // ==== end spread-append ====

  // ==== place ====
  // ==== end place ====
};

}  // namespace mining::world
