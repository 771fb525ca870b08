#pragma once
// The program's own options for unattended runs, read from the command line
// (they pass on to the game untouched, which ignores them):
//   --headless         no display needed: SDL's offscreen video driver
//                      (unless SDL_VIDEODRIVER names another) and no
//                      message boxes (they go to standard error);
//   --frames N         run exactly N frames on a fixed clock of
//                      kFrameMilliseconds per frame, then exit (N >= 0);
//   --screenshot PATH  write the last frame to a PNG file before exiting.
// A missing or bad value of --frames, or a missing path, throws
// "Invalid value for --frames: " / "Missing path after --screenshot".

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/String.hpp"

namespace platform::app {

struct RunOptions {
  // 20 ms: one time unit of the game's nominal 50 frames per second.
  static constexpr double kFrameMilliseconds = 20;

  bool headless = false;
  std::optional<int32_t> frames;
  rt::String screenshot;  // null: none

  static RunOptions parse(const std::vector<rt::String>& args);
};

}  // namespace platform::app
