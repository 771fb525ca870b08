#include "mining/world/GenerateEventHandler.hpp"

#include "runtime/Reflect.hpp"

namespace mining::world {

// ==== interpreter ====
// ==== end interpreter ====

// ==== spread-append ====
// ==== end spread-append ====

// ==== place ====
// ==== end place ====

}  // namespace mining::world

RT_REGISTER(mining::world::GenerateEventHandler, "com.tamsinvoll.mining.world.GenerateEventHandler",
            orvexfl::events::EventHandler)
void mining::world::GenerateEventHandler::__reflect(rt::ClassBuilder<GenerateEventHandler>& b) {
  (void)b;
  // ==== reflect interpreter ====
  // ==== end reflect interpreter ====
  // ==== reflect spread-append ====
  // ==== end reflect spread-append ====
  // ==== reflect place ====
  // ==== end reflect place ====
}
