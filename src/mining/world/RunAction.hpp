#pragma once
// One run of a generation action of an area definition ("init", "onLoad",
// "onRead", ...): the action name, an optional XML node, the renderer and the
// player it runs for, the save-format version and the area (the renderer's
// area when none is given).
//
// Interim: every run is recorded in `runs` (oldest first) so callers can be
// checked; the action's content is the definition's child element of the
// action's name, whose "tile" children are applied to the area shifted by the
// run's offset (as the generator's scripted tiles, Generate::applyTiles).
// Other generation commands come with the world generator.

#include <cstdint>

#include "mining/renderer/AreaRenderer.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/String.hpp"
#include "runtime/Xml.hpp"

namespace mining::world {

class Area;

class RunAction : public rt::Object {
 public:
  RT_CLASS(RunAction)

  RunAction(const rt::String& name, const rt::Ref<rt::Xml>& node, const rt::Ref<renderer::AreaRenderer>& renderer,
            const rt::Dynamic& player, int32_t version, const rt::Ref<Area>& area = nullptr);
  explicit RunAction(rt::EmptyTag) {}

  rt::String name;
  rt::Ref<rt::Xml> node;
  rt::Ref<renderer::AreaRenderer> renderer;
  rt::Dynamic player;
  int32_t version = 0;
  // The area given at construction (null: the renderer's area at run time).
  rt::Ref<Area> area;
  // The area the last run worked on, and its offset.
  rt::Ref<Area> ranOn;
  int32_t offsetX = 0;
  int32_t offsetY = 0;

  // Runs the action on the area at the offset and records the run. Without
  // an area (none given, no renderer or the renderer has none) only the run
  // is recorded.
  void run(int32_t offsetX = 0, int32_t offsetY = 0);

  // The runs so far, oldest first (null before the first).
  static rt::Ref<rt::Array<rt::Ref<RunAction>>> runs;
  static void reset() { runs = nullptr; }
};

}  // namespace mining::world
