#pragma once
// The crack drawn over a tile while it is being broken: the area's crack
// animation (the definition's "crack" attribute, else "crack") at 20 frames a
// second, placed on its cell. Breakers push its frame forward (setFrame on
// the crack AreaRenderer::getBrickBreak hands out); a step in which nobody
// changed the frame heals it by the step's delta, and once it is back at 0 it
// asks its area renderer to forget it. Stepped by the frame hub while on the
// stage, so it does not heal while the world is paused.

#include <cstdint>

#include "mining/renderer/AreaRenderer.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::renderer {

class BreakBrick : public tiles::render::TileAnimationRenderer {
 public:
  RT_CLASS(BreakBrick)

  static constexpr double FPS = 20.0;

  BreakBrick(int32_t tile_x, int32_t tile_y, const rt::Ref<AreaRenderer>& area);
  ~BreakBrick() override;

  int32_t tile_x = 0;
  int32_t tile_y = 0;
  // The frame as it was at the end of the last step.
  double previous = 0;
  // The area view that owns the crack (held weakly: it holds the crack).
  rt::WeakRef<AreaRenderer> area;
  rt::Ref<AreaRenderer> get_area() const { return area.lock(); }
  void set_area(const rt::Ref<AreaRenderer>& a) { area = a; }

  void init(const rt::Ref<rt::Event>& event) override;
  void advanceFrame(double delta) override;

 private:
  BreakBrick(int32_t tile_x, int32_t tile_y, const rt::Ref<AreaRenderer>& area, const rt::String& crack);
};

}  // namespace mining::renderer
