#pragma once
// The program's window, input and frame loop, on SDL2 and OpenGL.
//
// An Application makes the one stage (Lib.current.stage, of the configured
// size) when it is constructed; `open` starts SDL, opens the window with its
// GL context (see app::Window: OpenGL ES 2.0, else desktop 2.1
// compatibility), sizes the stage to the window's pixels, creates the
// renderer, loads the controller mappings file when present and announces
// the pads already connected. `run` then loops until the program is asked
// to quit and returns the exit code.
//
// One frame (`step`), in this order:
//  0. the events of a replayed input file (`replay`) that fall in this
//     frame go into SDL's queue, so that step 1 reads them like real input;
//  1. SDL's events become stage events: keys ("keyDown", "keyUp"; the
//     system's key repeat gives further "keyDown"s; keys without a code are
//     dropped) to the focus, mouse buttons, motion and wheel ("mouseDown",
//     "mouseUp", "rightMouseDown", "rightMouseUp", "middleMouseDown",
//     "middleMouseUp", "mouseMove", "mouseWheel") hit-tested at the pointer
//     in stage pixels, typed text ("textInput") to the focus, window focus
//     ("focusIn"/"focusOut" on the stage itself), size ("resize"), full
//     screen ("fullScreen"), dropped files ("dropFile" on the application),
//     gamepads (app::Gamepad) and the quit request (the window closed, or
//     SIGINT/SIGTERM);
//  2. the repeating timers that are due (platform::Timer);
//  3. the main thread's queue: closures and errors posted from workers
//     (rt::MainThread::drain), then a cycle collection when enough
//     candidates have gathered (rt::CycleCollector::maybeCollect);
//  4. the stage's "enterFrame" broadcast;
//  5. drawing and the buffer swap.
// Every dispatch of the loop goes through EventDispatcher::dispatchGuarded:
// what a listener throws goes to the critical-error hook; without a hook it
// leaves `run` (the program entry reports it).
// Pacing: the swap waits for the display's refresh when vsync is on; the
// loop then sleeps out what is left of the frame-rate budget
// (1000 / stage.frameRate ms; at most 60 frames per second while the window
// is minimised), ticking timers that fall due meanwhile.
//
// Exit: `exit(code)`, `quit()` or a quit request stops the loop after the
// current frame; then `finish` sends "exit" (app::ExitEvent with the code) to the
// application's listeners, flushes every local store
// (SharedObject::flushAll), stops the timers, closes the window and returns
// the code. A quit request by the system gives code 0 (or the code of an
// earlier exit call). A value that leaves the loop skips all of this; the
// entry reports it (reportFatal).
//
// Headless runs (constructor flag or --headless): System::setHeadless(true),
// so message boxes go to standard error; SDL's "offscreen" video driver
// unless SDL_VIDEODRIVER names one (it renders with Mesa without any
// display); and when no GL context can be made the application still runs,
// drawing nothing (hasGL() false). `runFrames(n, ms)` steps n frames on a
// fixed clock: `fixClock` (run by its first use, or earlier by the program
// entry so that start-up sees the same clock) switches Lib's clock to a
// manual one standing at 0, so frame k of the run reads getTimer() = k * ms
// (a product, never a sum that drifts); the clock moves on by ms after each
// frame, and timers are looked at once a frame; a wait of the input file
// holds whole `clockCycle`s on it. `exec` runs "--frames" at 20 ms a frame, or, when "-fps F" was
// given, at 1000 / F ms a frame with each frame paced to 1 / F of a second
// (the same game time per frame as a real-time run at F, whatever the load).
// `screenshot(path)` draws the stage again and writes it to a PNG
// file. `replay(script)` plays an input file back (app::InputScript): at
// the start of the frame whose frameCount is k, before SDL's events are
// read, the file's entries of frame k are pushed into SDL's queue as SDL key
// events (SDL_PushEvent; Shift, Ctrl and Alt held by the file set the
// modifiers) or set on a virtual game controller ("Input file pad", attached
// when the application opens, or at once when it is open), whose changes SDL
// turns into its own controller events there and then; so the game sees them
// through the same translation as real input, in file order. Entries of
// frames already past come in the next frame. While the pad is attached, SDL
// delivers pad input to a window without focus (an unattended window never
// has it). A headless run also tells SDL there is no session bus
// (DBUS_SESSION_BUS_ADDRESS, when unset), so none is looked for or launched.
//
// Full screen: the stage's displayState asks the window (desktop-sized full
// screen) and reads the result back from it; System's full-screen hooks go
// to the same place while the window is open.
//
// Main thread only. One application at a time is `current()`.

#include <SDL2/SDL_events.h>

#include <cstdint>
#include <memory>

#include "platform/WindowConfig.hpp"
#include "platform/app/InputScript.hpp"
#include "platform/app/RunOptions.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Atom.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/EventDispatcher.hpp"

namespace platform {

namespace app {
class Window;
}  // namespace app
namespace render {
class GLRenderer;
}  // namespace render

class Application : public rt::EventDispatcher {
 public:
  RT_CLASS(Application)

  static inline const rt::Atom EXIT{"exit"};
  static inline const rt::Atom DROP_FILE{"dropFile"};

  explicit Application(WindowConfig config = WindowConfig(), bool headless = false);
  explicit Application(rt::EmptyTag);
  ~Application() override;

  // The application most recently made that still exists, or null.
  static rt::Ref<Application> current();
  // What the program entry does with a value that nothing caught: a message
  // box titled "Error" showing its text ("null" for null; standard error in
  // headless runs or without a display), and the exit code -1.
  static int32_t reportFatal(const rt::Dynamic& value);

  // Starts SDL and opens the window (once; later calls do nothing). Throws
  // "Cannot open the window: ..." when that fails outside a headless run.
  void open();
  bool isOpen() const;
  // Steps frames until exit; then finish. Opens first when needed.
  int32_t run();
  // Steps up to `frames` frames on the fixed clock (fewer when exit comes
  // first); returns the number stepped. Does not finish.
  int32_t runFrames(int32_t frames, double msPerFrame = app::RunOptions::kFrameMilliseconds);
  // How many frames of `msPerFrame` make a whole number of milliseconds,
  // after which the clock's whole-millisecond steps repeat (3 at 1000 / 30
  // ms; 1 when no count up to kMaxClockCycle does).
  static int32_t clockCycle(double msPerFrame);
  static constexpr int32_t kMaxClockCycle = 1000;
  // One frame, without pacing.
  void step();
  // Lib's clock becomes a manual one at 0 (once; running timers keep their
  // distance to their next tick).
  void fixClock();
  // What the options ask: the input file (replay, unless this script is
  // playing already), run (or runFrames), the screenshot, then finish.
  int32_t exec(const app::RunOptions& options);

  // Plays `script` back from the next frame on (see above); replaces the
  // one playing. A script with pad entries needs the game-controller
  // subsystem: when SDL has none, opening (or this call, when open) throws
  // "Cannot connect the input file's pad: ...".
  void replay(std::shared_ptr<const app::InputScript> script);
  // The script playing (null: none) and whether all of it has been pushed.
  const std::shared_ptr<const app::InputScript>& replaying() const { return script_; }
  bool replayDone() const;

  // Asks the loop to stop after the current frame with this exit code.
  void exit(int32_t code = 0);
  // What the game calls to quit: the current application, if there is one,
  // stops after the current frame with exit code 0, the same as closing the
  // window. False when there is no application.
  static bool quit();
  bool get_exiting() const { return exiting_; }
  int32_t get_exitCode() const { return exitCode_; }
  // The exit sequence (once): "exit", flushAll, timers, window; returns the code.
  int32_t finish();

  // What the program entry sends once the game exists: "fullScreen" when
  // the window is in full screen, then "resize" on the stage.
  void announceStart();

  // The current stage drawn again and read back: stage-sized and opaque;
  // without GL, filled with the background colour.
  rt::Ref<display::BitmapData> capture();
  // capture() as a PNG file; false when there was no GL (the file holds the
  // background only). Failing to write throws.
  bool screenshot(const rt::String& path);

  rt::Ref<display::Stage> get_stage() const { return stage_; }
  const WindowConfig& config() const { return config_; }
  bool get_headless() const { return headless_; }
  // The window has a GL context (the game's "OpenGL view is supported").
  bool get_hasGL() const;
  bool glES() const;
  bool vsyncActive() const;
  int32_t get_frameCount() const { return frameCount_; }
  // The frames the input file's waits have held its later entries so far:
  // the frame count less this is the frame of the input file's own timeline.
  int32_t scriptDelay() const { return scriptDelay_; }
  // Draw calls of the latest frame (0 without GL).
  int32_t drawCalls() const;
  SDL_Window* sdlWindow() const;

  // --- input (the loop calls these; tests feed them) -----------------------------------
  // Handles every event SDL has queued.
  void pollEvents();
  // One SDL event as above.
  void handleEvent(const SDL_Event& e);

 private:
  void initSdl();
  void shutdownSdl();
  // Renderer, pads, window, SDL: what open made, in reverse.
  void close();
  void resizeToWindow();
  void syncDisplayState(const rt::String& requested);
  void requestDisplayState(const rt::String& state);
  void openGamepads();
  void gamepadAdded(int deviceIndex);
  void gamepadRemoved(int32_t instanceId);
  void closeGamepads();
  void attachScriptPad();
  void detachScriptPad();
  void injectInput();
  void pushScripted(const app::InputScript::Event& e);
  void loop();  // run without finish
  void pace(uint64_t frameStartNs);
  void mouseEvent(rt::Atom type, double windowX, double windowY, bool buttonDown, int32_t delta = 0);
  void renderFrame();
  // Makes the drawing context of a headless run that deferred it, once.
  void openDrawing();
  void makeRenderer();

  struct Pads;

  WindowConfig config_;
  bool headless_ = false;
  // A headless run opens its window without a drawing context: nobody sees its
  // frames, and loading the GL driver is most of the cost of a short run. The
  // context is made the first time a frame is captured.
  bool drawingDeferred_ = false;
  bool sdlStarted_ = false;
  bool opened_ = false;
  bool finished_ = false;
  bool exiting_ = false;
  bool fixedClock_ = false;
  int32_t exitCode_ = 0;
  int32_t frameCount_ = 0;
  bool leftDown_ = false;
  rt::Ref<display::Stage> stage_;
  std::unique_ptr<app::Window> window_;
  std::unique_ptr<render::GLRenderer> renderer_;
  std::unique_ptr<Pads> pads_;
  std::shared_ptr<const app::InputScript> script_;
  size_t scriptNext_ = 0;  // the first entry not yet pushed
  int32_t scriptDelay_ = 0;  // frames the script's waits have moved its later entries (and a --frames run's end)
  int32_t waitFrames_ = 0;   // frames the current wait has held
  int32_t clockCycle_ = 1;   // frames after which a fixed clock's millisecond steps repeat (1 on the real clock)
  uint16_t scriptMods_ = 0;  // SDL modifier bits of the keys the script holds
};

}  // namespace platform
