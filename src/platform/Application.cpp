#include "platform/Application.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <thread>
#include <utility>

#include "platform/File.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/Timer.hpp"
#include "platform/app/ExitEvent.hpp"
#include "platform/app/FileDropEvent.hpp"
#include "platform/app/Gamepad.hpp"
#include "platform/app/InputMapping.hpp"
#include "platform/app/Window.hpp"
#include "platform/events/FocusEvent.hpp"
#include "platform/events/FullScreenEvent.hpp"
#include "platform/events/MouseEvent.hpp"
#include "platform/input/KeyCodes.hpp"
#include "platform/render/GLRenderer.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace platform {

namespace {

using display::Stage;
using input::KeyCodes;

Application* g_current = nullptr;

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
constexpr double kMinimisedFrameRate = 60;
constexpr int kVideoAttempts = 3;

constexpr const char* kNoDisplay =
    "Cannot open the window: no display (DISPLAY and WAYLAND_DISPLAY are not set); "
    "start with --headless to run without one";

bool nonEmptyEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

uint64_t nowNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

std::string baseFolder() {
  char* base = SDL_GetBasePath();
  std::string out = base ? base : "";
  SDL_free(base);
  return out;
}

bool fileExists(const std::string& path) {
  SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
  if (!f) return false;
  SDL_RWclose(f);
  return true;
}

}  // namespace

// Open game controllers by SDL's joystick instance id.
struct Application::Pads {
  struct Open {
    SDL_GameController* controller;
    rt::Ref<app::Gamepad> pad;
  };
  bool started = false;
  std::map<SDL_JoystickID, Open> open;
  SDL_Joystick* scripted = nullptr;  // the input file's virtual pad, held open to set its state
};

Application::Application(WindowConfig config, bool headless)
    : config_(std::move(config)), headless_(headless), pads_(std::make_unique<Pads>()) {
  if (headless_) System::setHeadless(true);
  stage_ = Lib::createStage(config_.width, config_.height);
  stage_->color = config_.background & 0xFFFFFF;
  stage_->set_frameRate(config_.frameRate());
  stage_->displayStateHandler = [this](const rt::String& state) { requestDisplayState(state); };
  g_current = this;
}

Application::Application(rt::EmptyTag) : Application(WindowConfig(), false) {}

Application::~Application() {
  if (g_current == this) g_current = nullptr;
  if (stage_) stage_->displayStateHandler = nullptr;
  close();
}

void Application::close() {
  renderer_.reset();  // while its context still exists
  closeGamepads();
  if (opened_) {
    System::setFullscreenHooks(nullptr, nullptr);
    System::setMessageBoxParent(nullptr);
  }
  window_.reset();
  opened_ = false;
  drawingDeferred_ = false;
  shutdownSdl();
}

rt::Ref<Application> Application::current() { return rt::Ref<Application>(g_current); }

int32_t Application::reportFatal(const rt::Dynamic& value) {
  System::messageBox("Error", value.toString(), true);
  return -1;
}

// --- start and stop ------------------------------------------------------------------------

void Application::initSdl() {
  if (sdlStarted_) return;
  if (headless_) {
    if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // A headless run has no desktop session: keep SDL from looking for the
    // session bus, which would otherwise try to launch one through the display.
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    // Nobody watches a headless run's frames: Mesa's software rasteriser
    // draws them on the calling thread instead of starting a thread per core,
    // which costs more processor time than the drawing itself (and headless
    // runs are usually many at once). The pixels are the same.
    if (!std::getenv("LP_NUM_THREADS")) ::setenv("LP_NUM_THREADS", "0", 0);
  }
  // Without a display SDL would fall back to a driver that shows nothing, and
  // the program would run unseen for ever: say so instead.
  if (!headless_ && !std::getenv("SDL_VIDEODRIVER") && !nonEmptyEnv("DISPLAY") && !nonEmptyEnv("WAYLAND_DISPLAY"))
    rt::throwString(kNoDisplay);
  // A busy display server (Xvfb drawing a large frame) may refuse a new
  // connection for a moment: try a few times before giving up.
  int failures = 0;
  while (SDL_InitSubSystem(kSubsystems) != 0 && ++failures < kVideoAttempts) SDL_Delay(50);
  if (failures >= kVideoAttempts) {
    const std::string why = SDL_GetError();
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    rt::throwString("Cannot open the window: " + why);
  }
  sdlStarted_ = true;
  if (!headless_) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
        !std::getenv("SDL_VIDEODRIVER")) {
      shutdownSdl();
      rt::throwString(kNoDisplay);
    }
  }
  pads_->started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!pads_->started) RT_TRACE(rt::String(std::string("Warning: no game controller support: ") + SDL_GetError()));
}

void Application::shutdownSdl() {
  if (!sdlStarted_) return;
  if (pads_->started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  pads_->started = false;
  SDL_QuitSubSystem(kSubsystems);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  sdlStarted_ = false;
  // Nothing else uses SDL any more: let it release what it keeps between
  // subsystems (its session-bus connection among them).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void Application::open() {
  if (opened_) return;
  initSdl();
  window_ = std::make_unique<app::Window>();
  if (headless_) {
    window_->openWithoutGL(config_);
    drawingDeferred_ = true;
  } else {
    window_->open(config_, false);
  }
  opened_ = true;
  System::setMessageBoxParent(window_->handle());
  System::setFullscreenHooks([this] { return window_ && window_->fullscreen(); },
                             [this](bool on) {
                               stage_->set_displayState(on ? Stage::FULL_SCREEN_INTERACTIVE : Stage::NORMAL);
                             });
  makeRenderer();
  resizeToWindow();
  syncDisplayState(rt::String());
  openGamepads();
}

void Application::makeRenderer() {
  if (!window_->hasGL()) return;
  int w = 0, h = 0;
  window_->drawableSize(w, h);
  try {
    renderer_ = std::make_unique<render::GLRenderer>(w, h);
  } catch (...) {
    if (!headless_) throw;
    RT_TRACE(rt::String("Warning: drawing is off: " + rt::currentExceptionValue().toString()));
  }
}

void Application::openDrawing() {
  if (!drawingDeferred_ || !window_) return;
  drawingDeferred_ = false;
  // The window is made again, now with a context (or without one, when none
  // can be had: the frames are then blank, as on a machine without GL).
  const bool full = window_->fullscreen();
  window_->open(config_, true);
  if (full != window_->fullscreen()) window_->setFullscreen(full);
  System::setMessageBoxParent(window_->handle());
  makeRenderer();
  resizeToWindow();
}

bool Application::isOpen() const { return opened_; }

int32_t Application::finish() {
  if (finished_) return exitCode_;
  finished_ = true;
  exiting_ = true;
  try {
    if (hasEventListener(EXIT)) dispatchGuarded(*this, rt::make<app::ExitEvent>(EXIT, exitCode_));
  } catch (...) {
    // An exit listener failed and there is no hook: still save and close.
    SharedObject::flushAll();
    Timer::stopAll();
    close();
    throw;
  }
  SharedObject::flushAll();
  Timer::stopAll();
  close();
  return exitCode_;
}

void Application::exit(int32_t code) {
  exitCode_ = code;
  exiting_ = true;
}

bool Application::quit() {
  if (!g_current) return false;
  g_current->exit(0);
  return true;
}

// --- the loop ----------------------------------------------------------------------------

void Application::renderFrame() {
  if (!renderer_) return;
  renderer_->render(*stage_);
  window_->swap();
}

void Application::step() {
  open();
  injectInput();
  pollEvents();
  Timer::fireDue(Lib::getTimer());
  rt::MainThread::drain();
  rt::CycleCollector::maybeCollect();  // a safe point: no dispatch or script call is running
  stage_->broadcastEnterFrame();
  renderFrame();
  ++frameCount_;
}

void Application::pace(uint64_t frameStartNs) {
  double fps = stage_->get_frameRate();
  if (window_ && window_->minimized()) fps = std::min(fps, kMinimisedFrameRate);
  const uint64_t end = frameStartNs + static_cast<uint64_t>(1e9 / fps);
  for (;;) {
    const uint64_t now = nowNs();
    if (now >= end) break;
    uint64_t wait = end - now;
    const double next = Timer::nextDue();
    if (next < std::numeric_limits<double>::infinity()) {
      const double untilMs = next - Lib::getTimer();
      if (untilMs <= 0) {
        Timer::fireDue(Lib::getTimer());
        wait = std::min<uint64_t>(wait, 1000000);  // timers without delay: at most once a millisecond
      } else {
        wait = std::min(wait, static_cast<uint64_t>(untilMs * 1e6));
      }
    }
    std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
  }
  Timer::fireDue(Lib::getTimer());
}

void Application::loop() {
  open();
  while (!exiting_) {
    const uint64_t start = nowNs();
    step();
    if (!exiting_) pace(start);
  }
}

int32_t Application::run() {
  loop();
  return finish();
}

void Application::fixClock() {
  if (fixedClock_) return;
  const double before = Lib::getTimer();
  Lib::useManualTime(0);
  Timer::shiftClock(-before);
  fixedClock_ = true;
}

int32_t Application::runFrames(int32_t frames, double msPerFrame) {
  open();
  fixClock();
  // Nothing waits for the display in a fixed-clock run.
  const bool vsync = window_->vsyncActive();
  if (vsync) window_->setVsync(false);
  // With a frame rate given on the command line, each frame also waits
  // for its share of a second: the game time per frame stays fixed while
  // the frames come as fast as a real-time run's (for programs that talk
  // to others in real time).
  const bool paced = config_.frameRateGiven;
  int32_t done = 0;
  // Frame k of the run reads the clock at start + k x ms, multiplied rather
  // than summed: at 1000 / 30 ms a sum drifts below the whole milliseconds
  // (frame 12 would read 399 instead of 400), and the game's steps, which
  // count whole milliseconds, would change their pattern from frame to frame.
  const double startMs = Lib::manualTime();
  clockCycle_ = clockCycle(msPerFrame);
  // The input file's waits move the end on with its later entries.
  const int32_t delayBefore = scriptDelay_;
  while (done < frames + (scriptDelay_ - delayBefore) && !exiting_) {
    const uint64_t start = nowNs();
    step();
    ++done;
    Lib::useManualTime(startMs + static_cast<double>(done) * msPerFrame);
    if (paced && !exiting_) {
      const uint64_t end = start + static_cast<uint64_t>(1e9 / config_.frameRate());
      const uint64_t now = nowNs();
      if (now < end) std::this_thread::sleep_for(std::chrono::nanoseconds(end - now));
    }
  }
  if (vsync) window_->setVsync(true);
  clockCycle_ = 1;
  return done;
}

int32_t Application::clockCycle(double msPerFrame) {
  // The clock's readings are whole milliseconds: frames of 1000 / 30 ms step
  // 33, 33 and 34 ms, a pattern three frames long.
  for (int32_t n = 1; n <= kMaxClockCycle; ++n) {
    const double total = n * msPerFrame;
    if (std::fabs(total - std::round(total)) < 1e-6) return n;
  }
  return 1;
}

int32_t Application::exec(const app::RunOptions& options) {
  if (options.input && options.input != script_) replay(options.input);
  if (options.frames)
    runFrames(*options.frames, config_.frameRateGiven ? 1000.0 / config_.frameRate()
                                                      : app::RunOptions::kFrameMilliseconds);
  else
    loop();
  if (!options.screenshot.isNull()) screenshot(options.screenshot);
  return finish();
}

void Application::announceStart() {
  if (stage_->get_displayState() != Stage::NORMAL)
    dispatchGuarded(*stage_, rt::make<events::FullScreenEvent>(events::FullScreenEvent::FULL_SCREEN, false, false,
                                                               true, true));
  dispatchGuarded(*stage_, rt::make<rt::Event>(rt::Event::RESIZE));
}

// --- frames out --------------------------------------------------------------------------

rt::Ref<display::BitmapData> Application::capture() {
  openDrawing();
  if (renderer_) {
    renderer_->render(*stage_);
    return renderer_->readPixels();
  }
  return rt::make<display::BitmapData>(stage_->get_stageWidth(), stage_->get_stageHeight(), false,
                                       static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(stage_->color)));
}

bool Application::screenshot(const rt::String& path) {
  rt::Ref<display::BitmapData> frame = capture();
  File::saveBytes(path, frame->encodePNG());
  return renderer_ != nullptr;
}

// A headless run that has not drawn yet answers as if it had its context:
// it makes one when a frame is first captured.
bool Application::get_hasGL() const { return window_ && (window_->hasGL() || drawingDeferred_); }
bool Application::glES() const { return window_ && window_->isES(); }
bool Application::vsyncActive() const { return window_ && window_->vsyncActive(); }
int32_t Application::drawCalls() const { return renderer_ ? renderer_->drawCalls() : 0; }
SDL_Window* Application::sdlWindow() const { return window_ ? window_->handle() : nullptr; }

// --- window state ------------------------------------------------------------------------

void Application::resizeToWindow() {
  if (!window_ || !window_->isOpen()) return;
  int w = 0, h = 0;
  window_->drawableSize(w, h);
  if (w <= 0 || h <= 0) return;
  if (renderer_) renderer_->resize(w, h);
  stage_->__resize(w, h);
}

void Application::syncDisplayState(const rt::String& requested) {
  if (!window_ || !window_->isOpen()) return;
  const rt::String current = stage_->get_displayState();
  rt::String next = Stage::NORMAL;
  if (window_->fullscreen()) {
    if (!requested.isNull() && requested != Stage::NORMAL)
      next = requested;
    else if (current != Stage::NORMAL)
      next = current;
    else
      next = Stage::FULL_SCREEN_INTERACTIVE;
  }
  if (next != current) stage_->__displayStateChanged(next);
}

void Application::requestDisplayState(const rt::String& state) {
  if (!window_ || !window_->isOpen()) {
    stage_->__displayStateChanged(state);
    return;
  }
  if (!window_->setFullscreen(state != Stage::NORMAL))
    RT_TRACE(rt::String(std::string("Warning: cannot change full screen: ") + SDL_GetError()));
  resizeToWindow();
  syncDisplayState(state);
}

// --- gamepads ----------------------------------------------------------------------------

void Application::openGamepads() {
  if (!pads_->started) return;
  const std::string& file = config_.controllerMappings;
  if (!file.empty()) {
    std::string path = file;
    if (file[0] != '/' && !fileExists(file)) path = baseFolder() + file;
    if (fileExists(path) && SDL_GameControllerAddMappingsFromFile(path.c_str()) < 0)
      RT_TRACE(rt::String("Warning: cannot read controller mappings " + path + ": " + SDL_GetError()));
  }
  attachScriptPad();
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n; ++i)
    if (SDL_IsGameController(i)) gamepadAdded(i);
}

void Application::gamepadAdded(int deviceIndex) {
  if (!pads_->started) return;
  SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
  if (!gc) return;
  SDL_Joystick* joy = SDL_GameControllerGetJoystick(gc);
  const SDL_JoystickID instance = SDL_JoystickInstanceID(joy);
  if (pads_->open.count(instance)) {  // announced already (at start, then by SDL's own event)
    SDL_GameControllerClose(gc);
    return;
  }
  char guid[64] = {0};
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joy), guid, sizeof guid);
  const char* name = SDL_GameControllerName(gc);
  pads_->open[instance] = {gc, nullptr};
  pads_->open[instance].pad = app::Gamepad::__connect(rt::String(name ? name : ""), rt::String(guid));
}

void Application::gamepadRemoved(int32_t instanceId) {
  auto it = pads_->open.find(instanceId);
  if (it == pads_->open.end()) return;
  Pads::Open o = std::move(it->second);
  pads_->open.erase(it);
  SDL_GameControllerClose(o.controller);
  if (o.pad) o.pad->__disconnect();
}

void Application::closeGamepads() {
  std::vector<SDL_JoystickID> ids;
  for (const auto& [id, o] : pads_->open) ids.push_back(id);
  for (SDL_JoystickID id : ids) gamepadRemoved(id);
  detachScriptPad();
}

// --- input files -------------------------------------------------------------------------

void Application::replay(std::shared_ptr<const app::InputScript> script) {
  script_ = std::move(script);
  scriptNext_ = 0;
  scriptDelay_ = 0;
  waitFrames_ = 0;
  scriptMods_ = 0;
  if (opened_) attachScriptPad();
}

bool Application::replayDone() const { return !script_ || scriptNext_ >= script_->events().size(); }

void Application::attachScriptPad() {
  if (!script_ || !script_->usesPad() || pads_->scripted) return;
  if (!pads_->started) rt::throwString("Cannot connect the input file's pad: no game controller support");
  // An unattended window never has the focus, and SDL drops pad input
  // without it unless told otherwise.
  SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1", SDL_HINT_OVERRIDE);
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Input file pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  SDL_Joystick* joy = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
  if (!joy) {
    const std::string why = SDL_GetError();
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    rt::throwString("Cannot connect the input file's pad: " + why);
  }
  // Triggers rest at the bottom of the joystick's range (see InputScript::rawAxis).
  for (SDL_GameControllerAxis trigger : {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT})
    SDL_JoystickSetVirtualAxis(joy, trigger, app::InputScript::rawAxis(trigger, 0));
  SDL_JoystickUpdate();
  pads_->scripted = joy;
  // Opening walks the devices after this; later, announce it at once.
  if (opened_) gamepadAdded(index);
}

void Application::detachScriptPad() {
  SDL_Joystick* joy = pads_->scripted;
  if (!joy) return;
  pads_->scripted = nullptr;
  const SDL_JoystickID id = SDL_JoystickInstanceID(joy);
  SDL_JoystickClose(joy);
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

void Application::injectInput() {
  if (!script_ || !sdlStarted_) return;
  const std::vector<app::InputScript::Event>& events = script_->events();
  while (scriptNext_ < events.size() && events[scriptNext_].frame + scriptDelay_ <= frameCount_) {
    const app::InputScript::Event& ev = events[scriptNext_];
    if (ev.kind == app::InputScript::Kind::Wait) {
      std::error_code ec;
      if (!std::filesystem::exists(ev.text, ec)) {
        if (waitFrames_ < app::InputScript::kMaxWaitFrames) {
          // This frame waits: the later entries, and the run's end, one frame on.
          ++waitFrames_;
          ++scriptDelay_;
          return;
        }
        std::fprintf(stderr, "Input file: stopped waiting for %s at frame %d\n", ev.text.c_str(), frameCount_);
      } else if (waitFrames_ % clockCycle_ != 0) {
        // A wait on a fixed clock holds whole cycles of its millisecond
        // steps: the later entries meet the clock as they would have
        // without the wait, and the game's steps after them are the same.
        ++waitFrames_;
        ++scriptDelay_;
        return;
      }
      waitFrames_ = 0;
      ++scriptNext_;
      continue;
    }
    pushScripted(events[scriptNext_++]);
  }
}

void Application::pushScripted(const app::InputScript::Event& ev) {
  using Kind = app::InputScript::Kind;
  switch (ev.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp: {
      const bool down = ev.kind == Kind::KeyDown;
      uint16_t bit = 0;
      switch (ev.scancode) {
        case SDL_SCANCODE_LSHIFT: bit = KMOD_LSHIFT; break;
        case SDL_SCANCODE_RSHIFT: bit = KMOD_RSHIFT; break;
        case SDL_SCANCODE_LCTRL: bit = KMOD_LCTRL; break;
        case SDL_SCANCODE_RCTRL: bit = KMOD_RCTRL; break;
        case SDL_SCANCODE_LALT: bit = KMOD_LALT; break;
        case SDL_SCANCODE_RALT: bit = KMOD_RALT; break;
        default: break;
      }
      // As SDL does for a real key: the modifier's own event already shows it held.
      scriptMods_ = static_cast<uint16_t>(down ? (scriptMods_ | bit) : (scriptMods_ & ~bit));
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.timestamp = SDL_GetTicks();
      e.key.windowID = window_ && window_->handle() ? SDL_GetWindowID(window_->handle()) : 0;
      e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
      e.key.keysym.sym = ev.key;
      e.key.keysym.scancode = ev.scancode;
      e.key.keysym.mod = scriptMods_;
      if (SDL_PushEvent(&e) < 0)
        RT_TRACE(rt::String("Warning: input file line " + std::to_string(ev.line) + " lost: " + SDL_GetError()));
      return;
    }
    case Kind::Text: {
      // What SDL sends for text typed while text input is on.
      SDL_Event e{};
      e.type = SDL_TEXTINPUT;
      e.text.timestamp = SDL_GetTicks();
      e.text.windowID = window_ && window_->handle() ? SDL_GetWindowID(window_->handle()) : 0;
      std::memcpy(e.text.text, ev.text.c_str(), std::min(ev.text.size(), sizeof(e.text.text) - 1));
      if (SDL_PushEvent(&e) < 0)
        RT_TRACE(rt::String("Warning: input file line " + std::to_string(ev.line) + " lost: " + SDL_GetError()));
      return;
    }
    case Kind::Wait:
      return;  // held in injectInput
    case Kind::WindowClose: {
      // What SDL sends when the user closes the last window.
      SDL_Event e{};
      e.type = SDL_QUIT;
      e.quit.timestamp = SDL_GetTicks();
      SDL_PushEvent(&e);
      return;
    }
    case Kind::PadDown:
    case Kind::PadUp:
    case Kind::PadAxis:
      if (!pads_->scripted) return;
      if (ev.kind == Kind::PadAxis)
        SDL_JoystickSetVirtualAxis(pads_->scripted, ev.axis, app::InputScript::rawAxis(ev.axis, ev.value));
      else
        SDL_JoystickSetVirtualButton(pads_->scripted, ev.button, ev.kind == Kind::PadDown ? 1 : 0);
      // SDL turns the change into its events now, so a press and release in
      // one frame both arrive, in file order with the keys.
      SDL_JoystickUpdate();
      return;
  }
}

// --- input -------------------------------------------------------------------------------

void Application::pollEvents() {
  if (!sdlStarted_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
}

void Application::mouseEvent(rt::Atom type, double windowX, double windowY, bool buttonDown, int32_t delta) {
  int ww = 0, wh = 0;
  if (window_) window_->windowSize(ww, wh);
  const double x = app::InputMapping::toStage(windowX, ww, stage_->get_stageWidth());
  const double y = app::InputMapping::toStage(windowY, wh, stage_->get_stageHeight());
  const auto mods = app::InputMapping::modifiers(static_cast<uint16_t>(SDL_GetModState()));
  stage_->__mouseEvent(type, x, y, buttonDown, delta, mods.ctrl, mods.alt, mods.shift);
}

void Application::handleEvent(const SDL_Event& e) {
  using events::MouseEvent;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keysym& k = e.key.keysym;
      const int32_t code = KeyCodes::fromSDL(k.sym, k.scancode);
      if (code == 0) return;
      const auto mods = app::InputMapping::modifiers(k.mod);
      stage_->__keyEvent(e.type == SDL_KEYDOWN ? rt::Event::KEY_DOWN : rt::Event::KEY_UP, code,
                         app::InputMapping::charCode(k), mods.ctrl, mods.alt, mods.shift);
      return;
    }
    case SDL_TEXTINPUT:
      stage_->__textInput(rt::String(e.text.text));
      return;
    case SDL_MOUSEMOTION:
      mouseEvent(MouseEvent::MOUSE_MOVE, e.motion.x, e.motion.y, leftDown_);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      rt::Atom type;
      switch (KeyCodes::mouseButtonFromSDL(e.button.button)) {
        case 0:
          leftDown_ = down;
          type = down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP;
          break;
        case 1: type = down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP; break;
        case 2: type = down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP; break;
        default: return;
      }
      mouseEvent(type, e.button.x, e.button.y, leftDown_);
      return;
    }
    case SDL_MOUSEWHEEL: {
      const int32_t delta = app::InputMapping::wheelDelta(e.wheel);
      if (delta == 0) return;
      const auto mods = app::InputMapping::modifiers(static_cast<uint16_t>(SDL_GetModState()));
      stage_->__mouseEvent(MouseEvent::MOUSE_WHEEL, stage_->get_mouseX(), stage_->get_mouseY(), leftDown_, delta,
                           mods.ctrl, mods.alt, mods.shift);
      return;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: resizeToWindow(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          dispatchGuarded(*stage_, rt::make<events::FocusEvent>(events::FocusEvent::FOCUS_IN, false, false));
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          dispatchGuarded(*stage_, rt::make<events::FocusEvent>(events::FocusEvent::FOCUS_OUT, false, false));
          break;
        default: break;
      }
      syncDisplayState(rt::String());
      return;
    case SDL_DROPFILE:
    case SDL_DROPTEXT: {
      std::unique_ptr<char, void (*)(void*)> file(e.drop.file, SDL_free);  // SDL hands the text over
      if (e.type == SDL_DROPFILE && file && hasEventListener(DROP_FILE))
        dispatchGuarded(*this, rt::make<app::FileDropEvent>(DROP_FILE, rt::String(file.get())));
      return;
    }
    case SDL_QUIT:
      exiting_ = true;
      return;
    case SDL_CONTROLLERDEVICEADDED:
      gamepadAdded(e.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      gamepadRemoved(e.cdevice.which);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto it = pads_->open.find(e.cbutton.which);
      if (it == pads_->open.end() || !it->second.pad) return;
      it->second.pad->__button(
          KeyCodes::gamepadButtonFromSDL(static_cast<SDL_GameControllerButton>(e.cbutton.button)),
          e.type == SDL_CONTROLLERBUTTONDOWN);
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto it = pads_->open.find(e.caxis.which);
      if (it == pads_->open.end() || !it->second.pad) return;
      const int32_t axis = KeyCodes::gamepadAxisFromSDL(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
      it->second.pad->__axis(axis, KeyCodes::gamepadAxisValue(axis, e.caxis.value));
      return;
    }
    default:
      return;
  }
}

}  // namespace platform

RT_REGISTER(platform::Application, "platform.Application", rt::EventDispatcher)
void platform::Application::__reflect(rt::ClassBuilder<Application>& b) {
  using A = Application;
  b.property("stage", &A::get_stage, nullptr)
      .property("headless", &A::get_headless, nullptr)
      .property("hasGL", &A::get_hasGL, nullptr)
      .property("frameCount", &A::get_frameCount, nullptr)
      .property("exiting", &A::get_exiting, nullptr)
      .property("exitCode", &A::get_exitCode, nullptr)
      .method("exit", &A::exit, rt::opt(0))
      .method("screenshot", &A::screenshot)
      .staticMethod("current", &A::current)
      .staticMethod("quit", &A::quit)
      .staticValue("EXIT", EXIT)
      .staticValue("DROP_FILE", DROP_FILE);
}
