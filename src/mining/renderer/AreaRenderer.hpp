#pragma once
// The display of one area, as a recording stand-in without sprites: it keeps
// the crack of each cell (`break_map`, keyed like the renderer's tile keys),
// records the tile breaks and the loop placements it is asked for, and ties
// itself to its area (`init` calls the area's `load`, `destroy` its `unload`).

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {
class Area;
}

namespace mining::renderer {

class BreakBrick;

class AreaRenderer : public rt::EventDispatcher {
 public:
  RT_CLASS(AreaRenderer)
  AreaRenderer() = default;
  explicit AreaRenderer(const rt::Ref<world::Area>& area);
  explicit AreaRenderer(rt::EmptyTag) {}
  ~AreaRenderer() override;

  // The tile key of a cell: distinct and non-negative for x and y in
  // -16384..16383.
  static int32_t tileKey(int32_t x, int32_t y) { return x + y * 32768 + 536887296; }

  rt::Ref<world::Area> area;
  rt::Ref<rt::IntMap<rt::Ref<BreakBrick>>> break_map;
  // The cells whose tile broke, as tile keys, in order, and the flag each
  // endBrickBreak was given.
  rt::Ref<rt::Array<int32_t>> breaks;
  rt::Ref<rt::Array<bool>> breakFlags;

  // Shows the area: calls its load(this).
  void init();
  // Stops showing it: calls its unload().
  void destroy();
  // The crack of the cell, made when it has none.
  rt::Ref<BreakBrick> getBrickBreak(int32_t x, int32_t y);
  // Drops the crack of the cell and records the break there.
  void endBrickBreak(int32_t x, int32_t y, bool unpaused = false);
  // Records the display object; the placement across the seam comes with
  // the real renderer.
  static void updateLoop(const rt::Dynamic& display, const rt::Ref<world::Area>& area);
  // The display objects handed to updateLoop, in order (null until the first).
  static rt::Ref<rt::DynArray> __loopLog;
};

}  // namespace mining::renderer
