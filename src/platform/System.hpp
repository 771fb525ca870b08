#pragma once
// System services: clipboard, message box, opening web addresses, the
// full-screen flag, memory use, host name, the user's data folder, the
// program arguments, wall-clock time, local date formatting and sleeping.
//
// Everything here may be called before or without a window. Where a service
// needs SDL's video subsystem and it is not running (headless runs, tests),
// it falls back: the clipboard keeps its text inside the process, message
// boxes go to standard error.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/String.hpp"

struct SDL_Window;

namespace platform {

class System {
 public:
  // --- clipboard (plain text) ------------------------------------------------
  static rt::String getClipboardText();  // "" when empty
  static void setClipboardText(const rt::String& text);
  static bool hasClipboardText();

  // --- message box -------------------------------------------------------------
  // A modal box with an OK button, or, in a headless run or when the box
  // cannot be shown, the line "<title>: <message>" (the message alone for an
  // empty title) on standard error. Never throws.
  static void messageBox(const rt::String& title, const rt::String& message, bool error = false);
  // Headless runs never show boxes (they would wait for a click). A run is
  // headless when set so, when SDL_VIDEODRIVER is "offscreen" or "dummy",
  // or when neither DISPLAY nor WAYLAND_DISPLAY is set.
  static void setHeadless(bool headless);
  static bool headless();
  // The window boxes belong to (null: none); set by the window.
  static void setMessageBoxParent(SDL_Window* window);

  // --- web addresses -----------------------------------------------------------
  // Opens an http or https address in the user's browser. Anything else
  // (other schemes, no host, spaces or control characters) is refused with
  // a "Warning: " trace and false.
  static bool openURL(const rt::String& url);
  static bool isOpenableURL(std::string_view url);
  // What actually opens an accepted address; SDL_OpenURL by default.
  using UrlOpener = bool (*)(const char* url);
  static UrlOpener setUrlOpener(UrlOpener opener);

  // --- full screen --------------------------------------------------------------
  // The window owns the state; it installs these hooks when it opens. Without
  // them the flag reads false and setting it does nothing.
  static void setFullscreenHooks(std::function<bool()> get, std::function<void(bool)> set);
  static bool isFullscreen();
  static void setFullscreen(bool on);

  // --- process and machine ------------------------------------------------------
  // Resident memory of the program in bytes.
  static int64_t memoryUsed();
  static rt::String hostName();
  // The base folder of local stores: the override set here, else
  // $CRAGMERE_DATA_HOME, else $XDG_DATA_HOME (when absolute), else
  // ~/.local/share. No trailing "/".
  static std::string dataDirectory();
  static void setDataHome(const std::string& path);  // "" removes the override
  // The command line without the program name; main sets it once.
  static void setArgs(int argc, char** argv);
  static void setArgs(std::vector<rt::String> args);
  static std::vector<rt::String> args();

  // --- time -------------------------------------------------------------------
  // Seconds since 1970-01-01 UTC, in whole milliseconds.
  static double time();
  static int64_t epochMillis();
  // Local date and time of a moment (seconds since 1970) in strftime form.
  // A moment that is not finite gives "".
  static rt::String formatDate(double epochSeconds, const char* format = "%Y-%m-%d %H:%M:%S");
  static rt::String formatNow(const char* format = "%Y-%m-%d %H:%M:%S") { return formatDate(time(), format); }
  // Blocks the calling thread; zero, negative and NaN return at once.
  static void sleep(double seconds);
};

}  // namespace platform
