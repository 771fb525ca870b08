#pragma once
// The program's own options for unattended runs, read from the command line
// (they pass on to the game untouched, which ignores them):
//   --headless         no display needed: SDL's offscreen video driver
//                      (unless SDL_VIDEODRIVER names another) and no
//                      message boxes (they go to standard error);
//   --frames N         run exactly N frames on a fixed clock of
//                      kFrameMilliseconds per frame (1000 / F with "-fps
//                      F", paced at F a second), then exit (N >= 0);
//   --screenshot PATH  write the last frame to a PNG file before exiting;
//   --input FILE       play the key and gamepad events of FILE back as if
//                      pressed, each at the start of its frame (the file's
//                      format: app::InputScript); read and checked here;
//   --seed N           start the program's random generator (rt::Math)
//                      from N, a whole number from 0 to 2^64 - 1, so that
//                      the run draws the same numbers every time.
// A missing or bad value throws "Invalid value for --frames: ",
// "Missing path after --screenshot", "Missing path after --input",
// "Invalid value for --seed: ", or the input file's own message
// (app::InputScript::load).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/app/InputScript.hpp"
#include "runtime/String.hpp"

namespace platform::app {

struct RunOptions {
  // 20 ms: one time unit of the game's nominal 50 frames per second.
  static constexpr double kFrameMilliseconds = 20;

  bool headless = false;
  std::optional<int32_t> frames;
  rt::String screenshot;  // null: none
  std::shared_ptr<const InputScript> input;  // null: none
  std::optional<uint64_t> seed;

  static RunOptions parse(const std::vector<rt::String>& args);
};

}  // namespace platform::app
