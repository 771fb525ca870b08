#pragma once
// Runs one named action of an area definition ("onRead", "init", "onLoad",
// "onLeave", "updateHidden", or any name from scripts) on an existing area:
// first for the area's own definition, then for every definition appended
// into it with "appendArea" elements (depth first, in document order), each
// at its accumulated tile offset and each only when the previous one has
// completed; the completion callback runs last.
//
// One definition's run: its elements named `action` run as one event script
// (`Main.runEvent`) with the target `renderer` (or `area` without one) as
// "this", and the variables of a fresh standard map plus the player's
// (`NPCEventHandler.setPlayerVariables`), "version",
// "offsetX", "offsetY" (tiles) and "area". An action without a player (the
// "onRead" of a save being loaded) runs whether or not a local player
// exists; one for a player runs only for the local player, like every named
// event.
//
// "appendArea" elements name the appended definition in "id" and add their
// "offsetX" / "offsetY" (integers; anything else adds nothing). One without
// an id is skipped, and one naming a definition already being run on the
// way down to it (a cycle) is skipped with "appendArea repeats area: <id>",
// so a run always ends.

#include <cstdint>
#include <vector>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/Function.hpp"
#include "runtime/String.hpp"

namespace mining::world {

class Area;

class RunAction : public rt::Object {
 public:
  RT_CLASS(RunAction)

  // A null area takes the renderer's area (the renderer is then required).
  RunAction(const rt::String& action, const rt::Ref<renderer::AreaRenderer>& renderer,
            const rt::Ref<rt::Object>& player, int32_t version, const rt::Ref<Area>& area = nullptr);
  explicit RunAction(rt::EmptyTag) {}

  rt::String action;
  rt::Ref<renderer::AreaRenderer> renderer;
  rt::Ref<rt::Object> player;
  int32_t version = 0;
  rt::Ref<Area> area;

  // Runs the action for the definition the element names ("id"; the area's
  // own without an element or id), at the offsets plus the element's, then
  // for its appended definitions; onComplete (may be null) runs when all
  // have completed, which may be after the return.
  void run(const rt::Dynamic& xml, const rt::Ref<rt::Function>& onComplete, int32_t offsetX = 0,
           int32_t offsetY = 0);

  // The ids of the definitions enclosing the next run (set by the appending
  // cursor just before it calls run).
  std::vector<rt::String> __chain;
};

}  // namespace mining::world
