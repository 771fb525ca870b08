#pragma once
// The program's entry class: builds the application configuration, reads the
// two display options of the command line, creates the platform application
// and runs its event loop; when start-up is complete it brings the game
// object (DocumentClass) to life.
//
// `config` is an anonymous record with the keys "build", "company", "file",
// "fps" (500; null when "-fps" gave no number), "name", "orientation",
// "packageName", "version" and "windows" (an array of exactly one window
// record: "antialiasing" 0, "background" 0, "borderless" false,
// "depthBuffer" false, "display" 0, "fullscreen" false, "hardware" true,
// "height" 720, "parameters" "{}", "resizable" true, "stencilBuffer" true,
// "title", "vsync" true, "width" 1280, "x" and "y" null).
//
// Options, walking the arguments (without the program name) from the first:
// "-fps" takes the next argument as the frame rate ("60", "0x3c" and "60abc"
// give 60; no number or no next argument gives null); "-vsync" takes the next
// argument, vsync staying on only for exactly "true". An option's value is
// never read as an option; the last occurrence wins; every other argument
// (the game's own, and the unattended-run options --headless, --frames N,
// --screenshot PATH, --input FILE and --seed N of platform::app::RunOptions)
// passes through. A bad unattended-run option (a bad number, a missing
// path, an input file that cannot be read or has a bad line) is written to
// standard error and ends `main` with exit code 2 before anything starts;
// --seed N seeds the random generator (rt::Math::seed) before the game
// exists and sets the game's wall clock (mining::Main::clock) to
// kSeededEpoch plus the frame clock, so that everything drawn from the time
// of day (play time, calendar days) repeats as well; a new player's looks
// are drawn from a generator of that seed, whenever the window opens.
// --lobbies N (a test option, 0 to 50) installs a scripted GOG Galaxy
// service before start-up, signed in, that lists N public lobbies of other
// players ("Game 1" ...), so that the lobby list can be played without the
// service; anything else is a usage error (exit code 2).
//
// `entry` is what the process entry runs: `main` inside a catch-all; a value
// that escapes is shown in a message box titled "Error" (standard error in
// headless runs) and gives exit code -1. Otherwise the exit code is the event
// loop's result.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/WindowConfig.hpp"
#include "platform/app/RunOptions.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace platform {
class Application;
}

class Kelvane : public rt::Object {
 public:
  RT_CLASS(Kelvane)

  // The full name of the game's application class.
  static constexpr const char* MAIN_CLASS = "com.tamsinvoll.mining.Main";
  // The document class, created by name: the keyframe layer under it and the
  // platform's window layer are kept out of each other's translation units.
  static constexpr const char* DOCUMENT_CLASS = "com.tamsinvoll.DocumentClass";

  // 2027-01-15 00:00:00 UTC, the wall clock's start in seeded runs.
  static constexpr double kSeededEpoch = 1800000000;

  static rt::Ref<rt::Anon> config;
  // The preloader display (NMEPreloader) while start-up loads: `create`
  // shows it on the root sprite; its "complete" runs `init`, which takes it
  // off again. The asset library (DefaultAssetLibrary) lists nothing, so that
  // happens within `create`, before the event loop starts.
  static rt::Ref<rt::Object> preloader;
  // The platform application made by `create`.
  static rt::Ref<platform::Application> application;

  // The process entry's work: `main` inside the catch-all described above.
  static int32_t entry(const std::vector<rt::String>& args);
  // Builds `config`, reads the options, then `create`; returns the exit code.
  static int32_t main(const std::vector<rt::String>& args);
  // Creates the platform application from `config`, opens it, runs `init`
  // and the event loop (as the run options ask), and returns its result.
  static int32_t create();
  // The scripted Galaxy service of --lobbies, with `count` lobbies.
  static void scriptLobbies(int32_t count);
  // Start-up completion: the preloader display leaves the stage, `preloader`
  // = null, then `start`.
  static void init();
  // Registers the empty asset library, creates the game object and announces
  // the window's state and size.
  static void start();

  // --- the steps of main, also used on their own ---------------------------------------
  // `config` set to the configuration above.
  static void configure();
  // A new record of the configuration above, before any option is read
  // (what the error report names when the entry has not run).
  static rt::Ref<rt::Anon> defaultConfig();
  // The "-fps" and "-vsync" options applied to `config`.
  static void readArguments(const std::vector<rt::String>& args);
  // The platform's window configuration described by `config`.
  static platform::WindowConfig windowConfig();

  // --- the command line ---------------------------------------------------------------
  // One option the program understands: its name, how many values follow it,
  // the values' placeholder for the help text, and what it does.
  struct Option {
    const char* name;
    int values;
    const char* placeholder;
    const char* help;
  };
  // Every option, the game's own first, then the unattended-run options.
  static const std::vector<Option>& options();
  // The text "--help" prints: a usage line and one line per option.
  static std::string usage();
  // Checks the arguments before anything starts: "--help" or "-h" anywhere
  // gives the usage text and exit code 0; an argument that starts with "-" or
  // "+" and names no option gives a message and exit code 2 (nothing else is
  // checked here: values are read by their options). Returns the exit code to
  // stop with, or nothing to go on; writes the text to `out` or `err`.
  static std::optional<int32_t> checkArguments(const std::vector<rt::String>& args, std::string& out,
                                               std::string& err);

 private:
  Kelvane() = default;
  static platform::app::RunOptions runOptions_;
};
