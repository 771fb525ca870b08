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
// (the game's own, and the unattended-run options --headless, --frames N and
// --screenshot PATH of platform::app::RunOptions) passes through.
//
// `entry` is what the process entry runs: `main` inside a catch-all; a value
// that escapes is shown in a message box titled "Error" (standard error in
// headless runs) and gives exit code -1. Otherwise the exit code is the event
// loop's result.

#include <cstdint>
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

  static rt::Ref<rt::Anon> config;
  // The platform preloader while it runs; this build has no preloader
  // display, so it stays null and start-up goes straight to `init`.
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
  // Start-up completion: `preloader` = null, then `start`.
  static void init();
  // Creates the game object and announces the window's state and size.
  static void start();

  // --- the steps of main, also used on their own ---------------------------------------
  // `config` set to the configuration above.
  static void configure();
  // The "-fps" and "-vsync" options applied to `config`.
  static void readArguments(const std::vector<rt::String>& args);
  // The platform's window configuration described by `config`.
  static platform::WindowConfig windowConfig();

 private:
  Kelvane() = default;
  static platform::app::RunOptions runOptions_;
};
