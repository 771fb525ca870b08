#pragma once
// What the application opens: one window and its GL surface, and the frame
// rate the loop aims for. The defaults are the game's: a resizable
// 1280 x 720 window with a black background, vsync, a stencil buffer and no
// depth buffer, hardware rendering, 500 frames per second.
//
// The program's two display options are read by applyCommandLine, walking
// the arguments (without the program name) from the first:
//  - "-fps" takes the next argument as the frame rate, read with the
//    standard integer parse ("60", "0x3c", "60abc" all give 60); text
//    without a number, or no next argument, leaves the frame rate empty;
//  - "-vsync" takes the next argument: vsync is on only when it is exactly
//    "true" (a missing argument turns it off).
// An option's value is consumed and never read as an option itself; every
// other argument is skipped; the last occurrence wins.
//
// An empty (or zero or negative) frame rate makes the loop aim for
// kFallbackFrameRate.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/String.hpp"

namespace platform {

struct WindowConfig {
  static constexpr double kFallbackFrameRate = 60;

  rt::String title;  // empty: the product title
  int32_t width = 1280;
  int32_t height = 720;
  std::optional<int32_t> x;  // empty: the system places the window
  std::optional<int32_t> y;
  int32_t display = 0;  // index of the screen the window opens on
  bool resizable = true;
  bool borderless = false;
  bool fullscreen = false;
  bool vsync = true;
  bool stencilBuffer = true;
  bool depthBuffer = false;
  int32_t antialiasing = 0;  // samples per pixel; 0 for none
  int32_t background = 0;    // 0xRRGGBB
  bool hardware = true;      // ask for an accelerated GL surface first
  std::optional<int32_t> fps = 500;
  // Whether the command line gave a frame rate (a number above 0) for
  // "-fps": a fixed-clock run is then paced at it.
  bool frameRateGiven = false;
  // Controller mappings in SDL's text format, read at start when the file
  // exists (relative paths: the working folder, then the program's folder).
  std::string controllerMappings = "gamecontrollerdb.txt";

  // Reads "-fps" and "-vsync" as described above.
  void applyCommandLine(const std::vector<rt::String>& args);
  // The frame-rate text of "-fps": empty when it holds no number.
  static std::optional<int32_t> parseFrameRate(std::string_view text);
  // The frames per second the loop aims for.
  double frameRate() const;
  // The title the window shows.
  rt::String windowTitle() const;
};

}  // namespace platform
