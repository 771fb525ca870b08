#pragma once
// The crack drawn over a tile while it is being broken, as a recording
// stand-in without a sprite: it holds the crack animation of its area
// (the definition's "crack" attribute, else "crack") at 20 frames a second
// and a frame position that `setFrame` clamps to the animation's length,
// as the tile-animation sprite does. Every position asked for is recorded
// in `requested`. Healing and drawing come with the area renderer.

#include <cstdint>

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::renderer {

class AreaRenderer;

class BreakBrick : public rt::Object {
 public:
  RT_CLASS(BreakBrick)

  static constexpr double FPS = 20.0;

  BreakBrick(int32_t tile_x, int32_t tile_y, const rt::Ref<AreaRenderer>& area);
  explicit BreakBrick(rt::EmptyTag) {}
  ~BreakBrick() override;

  int32_t tile_x = 0;
  int32_t tile_y = 0;
  double frame = 0;
  double deltaFrame = FPS / 60.0;
  rt::Ref<tiles::TileAnimation> anim;
  rt::WeakRef<AreaRenderer> area;
  // Every position handed to setFrame, in order.
  rt::Ref<rt::Array<double>> requested;

  // The animation's length in frame positions: 1 without an animation.
  double getMaxFrame() const;
  // Moves the crack to the position, clamped to 0..getMaxFrame() (wrapped
  // with loop); a length that is not a finite number above 0, or a NaN
  // position, gives 0. True when the frame changed.
  bool setFrame(double position, bool loop = false);
};

}  // namespace mining::renderer
