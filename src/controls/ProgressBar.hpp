#pragma once
// A horizontal bar of fixed pixel size whose fill shows a fraction by its
// horizontal scale (1 full, 0 empty; the fraction is not stored elsewhere
// and not clamped). Back to front: an optional white background drawn on the
// bar itself, an optional one-pixel black border of four child sprites lying
// outside (0, 0, width, height), and the fill `progress`, a keyframe sprite
// in the fill colour.
//
// setProgress(fraction, frames = 0, onComplete = null): with no frames the
// fill jumps and onComplete runs at once; otherwise a scale keyframe to
// (fraction, 1) over that many frames, onComplete when it ends; a fill that
// was already moving takes one frame step at once, so it turns to the new
// target in the same call.

#include <cstdint>

#include "lerp/LerpSprite.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace controls {

class ProgressBar : public platform::display::Sprite {
 public:
  RT_CLASS(ProgressBar)

  ProgressBar(int32_t width, int32_t height, int32_t color, double progress = 1, bool border = true,
              bool background = true);
  explicit ProgressBar(rt::EmptyTag) {}

  rt::Ref<lerps::LerpSprite> progress;

  virtual void setProgress(double fraction, int32_t frames = 0, const rt::Ref<rt::Function>& onComplete = nullptr);
};

}  // namespace controls
