#pragma once
// The delta of the current frame for code that steps itself from the stage's
// own "enterFrame" (the local player's death sequence) rather than from the
// frame hub's call. By default it is the hub's scaled delta of the latest
// frame (`OrvexFL.frameTime`); a test installs `source` (a function value
// answering a Float) to script the deltas, 0 included, and clears it after.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::renderer {

class FrameClock : public rt::Object {
 public:
  RT_CLASS(FrameClock)

  // The scripted source of deltas; null: the frame hub's `frameTime`.
  static rt::Ref<rt::Function> source;

  // The delta of this frame.
  static double delta();

 private:
  FrameClock() = default;
};

}  // namespace mining::renderer
