// Headless runs of the whole loop on SDL's offscreen driver: fixed-clock
// frames, the order within a frame, timers and posted work, events pushed
// through SDL's queue, the exit sequence and its code, full screen read back
// from the window, screenshots, and gamepads (SDL's virtual controllers).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.hpp"
#include "platform/Application.hpp"
#include "platform/app/ExitEvent.hpp"
#include "platform/app/Gamepad.hpp"
#include "platform/app/InputScript.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Graphics.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/events/FullScreenEvent.hpp"
#include "platform/events/GamepadEvent.hpp"
#include "platform/events/KeyboardEvent.hpp"
#include "platform/input/KeyCodes.hpp"
#include "runtime/Array.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/io/Bytes.hpp"

using namespace platform;
using platform::display::Stage;
using rt::Ref;

namespace {

class ApplicationRunTest : public apptest::AppTest {
 protected:
  Ref<Application> makeApp(WindowConfig config = small()) {
    auto app = rt::make<Application>(config, true);
    app->open();
    return app;
  }
  static WindowConfig small() {
    WindowConfig c;
    c.width = 320;
    c.height = 180;
    c.controllerMappings.clear();
    return c;
  }
  void onFrame(Stage& stage, std::function<void()> fn) {
    stage.addEventListener(rt::Event::ENTER_FRAME, rt::fn([fn](Ref<rt::Event>) { fn(); }));
  }
  std::vector<std::string> log;
};

TEST_F(ApplicationRunTest, FixedClockFramesAndTheOrderWithinAFrame) {
  auto app = makeApp();
  ASSERT_TRUE(app->isOpen());
  Ref<Stage> stage = app->get_stage();
  EXPECT_EQ(stage.get(), Lib::stage().get());
  EXPECT_EQ(stage->get_stageWidth(), 320);
  EXPECT_EQ(stage->get_stageHeight(), 180);

  onFrame(*stage, [&] { log.push_back("frame@" + std::to_string(Lib::getTimer())); });
  EXPECT_EQ(app->runFrames(0, 20), 0);  // the first run sets the clock to 0
  EXPECT_EQ(Lib::getTimer(), 0);
  auto timer = Timer::every(20, rt::fn([&] { log.push_back("timer@" + std::to_string(Lib::getTimer())); }));
  EXPECT_EQ(app->runFrames(1, 20), 1);
  rt::MainThread::post(rt::fn([&] { log.push_back("posted@" + std::to_string(Lib::getTimer())); }));
  EXPECT_EQ(app->runFrames(3, 20), 3);

  EXPECT_EQ(log, (std::vector<std::string>{"frame@0", "timer@20", "posted@20", "frame@20", "timer@40", "frame@40",
                                           "timer@60", "frame@60"}));
  EXPECT_EQ(app->get_frameCount(), 4);
  EXPECT_EQ(Lib::getTimer(), 80);
  EXPECT_EQ(app->finish(), 0);
  EXPECT_FALSE(app->isOpen());
}

TEST_F(ApplicationRunTest, TheFrameLoopCollectsCyclesOnceEnoughCandidatesGathered) {
  auto app = makeApp();
  rt::collectCycles();
  const int64_t saved = rt::CycleCollector::threshold();
  rt::CycleCollector::setThreshold(3);
  std::vector<rt::WeakRef<rt::DynArray>> cycles;
  auto addCycle = [&] {
    auto a = rt::make<rt::DynArray>();
    a->push(rt::Dynamic(a));
    cycles.emplace_back(a);
  };
  for (int i = 0; i < 3; ++i) addCycle();
  EXPECT_FALSE(cycles[0].expired());
  EXPECT_EQ(app->runFrames(1, 20), 1);
  for (const auto& w : cycles) EXPECT_TRUE(w.expired());
  rt::CycleCollector::setThreshold(saved);
  app->finish();
}

TEST_F(ApplicationRunTest, TimersStartedBeforeTheClockIsFixedKeepTheirDistance) {
  Lib::useManualTime(500);  // start-up took half a second
  auto timer = Timer::every(30, rt::fn([&] { log.push_back("timer@" + std::to_string(Lib::getTimer())); }));
  auto app = makeApp();
  app->fixClock();
  EXPECT_EQ(Lib::getTimer(), 0);
  app->runFrames(4, 20);
  EXPECT_EQ(log, (std::vector<std::string>{"timer@40", "timer@60"}));
}

TEST_F(ApplicationRunTest, AnErrorInAFrameListenerGoesToTheHookAndTheLoopGoesOn) {
  auto app = makeApp();
  std::vector<std::string> caught;
  rt::EventDispatcher::criticalError = rt::fn([&](rt::Dynamic v) { caught.push_back(v.toString().std()); });
  int frames = 0;
  onFrame(*app->get_stage(), [&] {
    ++frames;
    rt::throwString("frame " + std::to_string(frames));
  });
  EXPECT_EQ(app->runFrames(2), 2);
  EXPECT_EQ(caught, (std::vector<std::string>{"frame 1", "frame 2"}));
}

TEST_F(ApplicationRunTest, EventsPushedThroughSdlReachTheStage) {
  auto app = makeApp();
  std::vector<int> codes;
  app->get_stage()->addEventListener(events::KeyboardEvent::KEY_DOWN, rt::fn([&](Ref<events::KeyboardEvent> e) {
                                       codes.push_back(e->keyCode);
                                     }));
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_UP;
  e.key.keysym.scancode = SDL_SCANCODE_UP;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  e.key.repeat = 1;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  app->runFrames(1);
  EXPECT_EQ(codes, (std::vector<int>{input::KeyCodes::UP, input::KeyCodes::UP}));
}

TEST_F(ApplicationRunTest, ExitRunsTheListenersFlushesTheStoresAndReturnsTheCode) {
  auto app = makeApp();
  auto store = SharedObject::getLocal("settings", "apptest");
  onFrame(*app->get_stage(), [&] {
    if (app->get_frameCount() == 2) {
      store->data->__set("quit", rt::Dynamic(true), false);
      app->exit(7);
    }
  });
  int heardCode = -100;
  bool flushedBefore = true;
  app->addEventListener(Application::EXIT, rt::fn([&](Ref<app::ExitEvent> e) {
                          heardCode = e->exitCode;
                          flushedBefore = std::filesystem::exists(store->filePath());
                        }));
  EXPECT_EQ(app->runFrames(10), 3);  // the frame that asked completes
  EXPECT_TRUE(app->get_exiting());
  EXPECT_EQ(app->finish(), 7);
  EXPECT_EQ(heardCode, 7);
  EXPECT_FALSE(flushedBefore);  // the listeners run first, then the stores are written
  ASSERT_TRUE(std::filesystem::exists(store->filePath()));
  SharedObject::closeAll();
  EXPECT_TRUE(SharedObject::getLocal("settings", "apptest")->data->__get("quit", false).toBool());
  EXPECT_EQ(app->finish(), 7);  // once only
  EXPECT_EQ(heardCode, 7);
}

TEST_F(ApplicationRunTest, AQuitRequestEndsRunWithCodeZero) {
  auto app = makeApp();
  int frames = 0;
  onFrame(*app->get_stage(), [&] {
    if (++frames == 3) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
  });
  app->get_stage()->set_frameRate(1000);
  EXPECT_EQ(app->run(), 0);
  EXPECT_EQ(frames, 4);  // the request is read at the start of the next frame, which completes
}

TEST_F(ApplicationRunTest, ExecRunsTheFramesWritesTheScreenshotAndFinishes) {
  WindowConfig c = small();
  c.background = 0x336699;
  auto app = rt::make<Application>(c, true);
  app::RunOptions o;
  o.frames = 3;
  o.screenshot = (home_ / "shot.png").string();
  auto box = rt::make<display::Sprite>();
  box->get_graphics()->beginFill(0xff0000);
  box->get_graphics()->drawRect(40, 20, 100, 50);
  Lib::current()->addChild(box);
  int frames = 0;
  bool gl = false;
  onFrame(*app->get_stage(), [&] {
    ++frames;
    gl = app->get_hasGL();
  });
  EXPECT_EQ(app->exec(o), 0);
  EXPECT_FALSE(app->isOpen());
  EXPECT_EQ(frames, 3);
  auto png = display::BitmapData::fromFile(o.screenshot);
  EXPECT_EQ(png->get_width(), 320);
  EXPECT_EQ(png->get_height(), 180);
  if (!gl) GTEST_SKIP() << "no GL context: pixels not checked";
  for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {160, 90}, {0, 179}, {319, 179}, {39, 20}, {140, 69}})
    EXPECT_EQ(static_cast<uint32_t>(png->getPixel32(x, y)), 0xFF336699u) << x << "," << y;
  for (auto [x, y] : {std::pair{40, 20}, {139, 69}, {90, 45}})
    EXPECT_EQ(static_cast<uint32_t>(png->getPixel32(x, y)), 0xFFFF0000u) << x << "," << y;
}

// "--frames" with "-fps" given: each frame is 1000 / F ms of game time, and
// the frames come no faster than F a second.
TEST_F(ApplicationRunTest, ExecPacesAFixedClockRunAtAGivenFrameRate) {
  WindowConfig c = small();
  c.applyCommandLine({rt::String("-fps"), rt::String("25")});
  auto app = rt::make<Application>(c, true);
  app::RunOptions o;
  o.frames = 5;
  std::vector<double> clock;
  onFrame(*app->get_stage(), [&] { clock.push_back(Lib::getTimer()); });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(app->exec(o), 0);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(clock, (std::vector<double>{0, 40, 80, 120, 160}));
  EXPECT_GE(took, std::chrono::milliseconds(5 * 40 - 5)) << "the frames were paced at 25 a second";
}

// A headless run draws nothing until a frame is captured: its window has no
// context until then (no GL driver is loaded for a run that shows nothing),
// and the first capture makes one and draws the stage as it is.
TEST_F(ApplicationRunTest, HeadlessDrawingStartsAtTheFirstCapture) {
  WindowConfig c = small();
  c.background = 0x336699;
  auto app = makeApp(c);
  auto box = rt::make<display::Sprite>();
  box->get_graphics()->beginFill(0xff0000);
  box->get_graphics()->drawRect(40, 20, 100, 50);
  Lib::current()->addChild(box);
  app->runFrames(3);
  EXPECT_EQ(app->drawCalls(), 0);
  EXPECT_EQ(SDL_GetWindowFlags(app->sdlWindow()) & SDL_WINDOW_OPENGL, 0u);
  EXPECT_TRUE(app->get_hasGL());  // it will have one when asked to draw
  Ref<display::BitmapData> frame = app->capture();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->get_width(), 320);
  if (!(SDL_GetWindowFlags(app->sdlWindow()) & SDL_WINDOW_OPENGL)) GTEST_SKIP() << "no GL context: pixels not checked";
  EXPECT_GT(app->drawCalls(), 0);
  EXPECT_EQ(static_cast<uint32_t>(frame->getPixel32(0, 0)), 0xFF336699u);
  EXPECT_EQ(static_cast<uint32_t>(frame->getPixel32(90, 45)), 0xFFFF0000u);
  // Later frames are drawn as they come.
  app->runFrames(1);
  EXPECT_GT(app->drawCalls(), 0);
}

TEST_F(ApplicationRunTest, FullScreenIsReadBackFromTheWindow) {
  auto app = makeApp();
  Ref<Stage> stage = app->get_stage();
  std::vector<std::string> heard;
  stage->addEventListener(events::FullScreenEvent::FULL_SCREEN, rt::fn([&](Ref<events::FullScreenEvent> e) {
                            heard.push_back(std::string(e->fullScreen ? "full" : "normal") +
                                            (e->interactive ? " interactive" : ""));
                          }));
  EXPECT_EQ(stage->get_displayState(), Stage::NORMAL);
  stage->set_displayState(Stage::FULL_SCREEN_INTERACTIVE);
  EXPECT_EQ(stage->get_displayState(), Stage::FULL_SCREEN_INTERACTIVE);
  EXPECT_TRUE(SDL_GetWindowFlags(app->sdlWindow()) & SDL_WINDOW_FULLSCREEN);
  EXPECT_TRUE(System::isFullscreen());
  System::setFullscreen(false);
  EXPECT_EQ(stage->get_displayState(), Stage::NORMAL);
  EXPECT_FALSE(SDL_GetWindowFlags(app->sdlWindow()) & SDL_WINDOW_FULLSCREEN);
  EXPECT_EQ(heard, (std::vector<std::string>{"full interactive", "normal"}));
  app->finish();
  EXPECT_FALSE(System::isFullscreen());  // the hooks leave with the window
}

TEST_F(ApplicationRunTest, AnnounceStartSendsResize) {
  auto app = makeApp();
  std::vector<std::string> heard;
  for (rt::Atom type : {rt::Event::RESIZE, rt::Event::FULLSCREEN})
    app->get_stage()->addEventListener(type, rt::fn([&](Ref<rt::Event> e) { heard.push_back(e->type.std()); }));
  app->announceStart();
  app->get_stage()->set_displayState(Stage::FULL_SCREEN_INTERACTIVE);
  heard.clear();
  app->announceStart();
  // Full screen changes the window's size too: a "resize" may come with the change itself.
  EXPECT_EQ(heard, (std::vector<std::string>{"fullScreen", "resize"}));
}

TEST_F(ApplicationRunTest, GamepadsConnectPressAndLeave) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // the offscreen window never has focus
  auto app = makeApp();
  std::vector<std::string> heard;
  Ref<app::Gamepad> pad;
  auto record = [&](const std::string& who) {
    return rt::fn([&heard, who](Ref<events::GamepadEvent> e) {
      heard.push_back(who + " " + e->type.std() + " " + std::to_string(e->id) +
                      (e->button >= 0 ? " b" + std::to_string(e->button) : "") +
                      (e->axis >= 0 ? " a" + std::to_string(e->axis) + "=" + std::to_string(e->value) : ""));
    });
  };
  app::Gamepad::announcer()->addEventListener(events::GamepadEvent::CONNECT, record("all"));
  app::Gamepad::announcer()->addEventListener(events::GamepadEvent::DISCONNECT, record("all"));

  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device < 0) GTEST_SKIP() << "no virtual controllers: " << SDL_GetError();
  app->runFrames(1);
  ASSERT_EQ(app::Gamepad::devices()->length(), 1);
  pad = app::Gamepad::byId(0);
  ASSERT_TRUE(pad);
  for (rt::Atom type : {events::GamepadEvent::BUTTON_DOWN, events::GamepadEvent::BUTTON_UP,
                           events::GamepadEvent::AXIS_MOVE, events::GamepadEvent::DISCONNECT})
    pad->addEventListener(type, record("pad"));

  SDL_Joystick* joy = SDL_JoystickOpen(device);
  ASSERT_NE(joy, nullptr);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_START, 1);
  app->runFrames(1);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  app->runFrames(1);
  EXPECT_TRUE(pad->isButtonDown(6));
  EXPECT_EQ(pad->getAxis(5), 1.0);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_START, 0);
  app->runFrames(1);
  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(device);
  app->runFrames(1);

  EXPECT_EQ(heard, (std::vector<std::string>{
                       "all gamepadConnect 0",
                       "pad gamepadButtonDown 0 b6",
                       "pad gamepadAxisMove 0 a5=1.000000",
                       "pad gamepadButtonUp 0 b6",
                       "pad gamepadAxisMove 0 a5=0.000000",  // SDL lets go of everything as the pad leaves
                       "pad gamepadDisconnect 0",
                       "all gamepadDisconnect 0",
                   }));
  EXPECT_FALSE(pad->get_connected());
  EXPECT_EQ(app::Gamepad::devices()->length(), 0);
  SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

TEST_F(ApplicationRunTest, AnInputFileArrivesAsKeysAndPadInputAtItsFrames) {
  auto script = std::make_shared<const app::InputScript>(app::InputScript::parse(
      "# keys and pad, one frame after another\n"
      "0 key down Right\n"
      "1 pad down a\n"
      "1 pad up a\n"  // pressed and let go within one frame: both arrive
      "2 key up Right\n"
      "2 key down Left Shift\n"
      "3 key down A\n"
      "3 pad axis leftx 0.5\n"
      "4 pad axis righttrigger 1\n"
      "4 pad axis lefty -1\n"
      "5 pad axis righttrigger 0.25\n"
      "5 pad axis righttrigger 0\n"
      "6 window close\n"
      "9 key down B\n",  // after the close: never sent
      "moves.txt"));
  auto app = rt::make<Application>(small(), true);
  std::vector<std::string> heard;
  auto frame = [&] { return std::to_string(app->get_frameCount()) + " "; };
  for (rt::Atom type : {events::KeyboardEvent::KEY_DOWN, events::KeyboardEvent::KEY_UP})
    app->get_stage()->addEventListener(type, rt::fn([&](Ref<events::KeyboardEvent> e) {
                                         heard.push_back(frame() + e->type.std() + " " + std::to_string(e->keyCode) +
                                                         (e->shiftKey ? " shift" : ""));
                                       }));
  auto padEvent = rt::fn([&](Ref<events::GamepadEvent> e) {
    heard.push_back(frame() + e->type.std() + (e->button >= 0 ? " b" + std::to_string(e->button) : "") +
                    (e->axis >= 0 ? " a" + std::to_string(e->axis) + "=" + std::to_string(e->value) : ""));
  });
  std::string padName;
  app::Gamepad::announcer()->addEventListener(events::GamepadEvent::CONNECT, rt::fn([&](Ref<events::GamepadEvent> e) {
    Ref<app::Gamepad> pad = app::Gamepad::byId(e->id);
    padName = pad->get_name().std();
    for (rt::Atom type : {events::GamepadEvent::BUTTON_DOWN, events::GamepadEvent::BUTTON_UP,
                             events::GamepadEvent::AXIS_MOVE})
      pad->addEventListener(type, padEvent);
  }));
  app->replay(script);
  app->open();  // the pad is there from the start
  EXPECT_EQ(padName, "Input file pad");
  EXPECT_EQ(app->runFrames(20), 7);  // the close comes in frame 6, which completes
  EXPECT_FALSE(app->replayDone());
  EXPECT_EQ(app->finish(), 0);
  EXPECT_EQ(heard, (std::vector<std::string>{
                       "0 keyDown 39",
                       "1 gamepadButtonDown b0",
                       "1 gamepadButtonUp b0",
                       "2 keyUp 39",
                       "2 keyDown 16 shift",
                       "3 keyDown 65 shift",
                       "3 gamepadAxisMove a0=0.500015",
                       "4 gamepadAxisMove a5=1.000000",
                       "4 gamepadAxisMove a1=-1.000000",
                       "5 gamepadAxisMove a5=0.249977",  // SDL rescales in whole steps
                       "5 gamepadAxisMove a5=0.000000",
                   }));
}

TEST_F(ApplicationRunTest, AReplayStartedLaterCatchesUpAndQuitStopsWithCodeZero) {
  auto app = makeApp();
  app->runFrames(3);
  std::vector<std::string> heard;
  app->get_stage()->addEventListener(events::KeyboardEvent::KEY_DOWN, rt::fn([&](Ref<events::KeyboardEvent> e) {
                                       heard.push_back(std::to_string(app->get_frameCount()) + " " +
                                                       std::to_string(e->keyCode));
                                     }));
  // Frames 1 and 2 are past: their keys come at once, in order; the pad joins the open application.
  app->replay(std::make_shared<const app::InputScript>(
      app::InputScript::parse("1 key down Up\n2 key down Down\n4 key down Left\n5 pad down b\n", "late.txt")));
  EXPECT_EQ(app::Gamepad::devices()->length(), 1);
  onFrame(*app->get_stage(), [&] {
    if (app->get_frameCount() == 6) {
      EXPECT_TRUE(Application::quit());
    }
  });
  EXPECT_EQ(app->runFrames(20), 4);  // frames 3 to 6: the frame that asked completes
  EXPECT_EQ(heard, (std::vector<std::string>{"3 38", "3 40", "4 37"}));
  EXPECT_TRUE(app->replayDone());
  EXPECT_EQ(app->finish(), 0);
  EXPECT_EQ(app::Gamepad::devices()->length(), 0);  // the pad leaves with the application
  app = nullptr;
  EXPECT_FALSE(Application::quit());  // nothing to quit
}

// A wait holds the later entries, and the end of the run, until its file
// exists: here a frame listener makes the file in frame 5 (as a test's
// watcher would from outside), after that frame looked for it, so frames 1
// to 5 wait: the key meant for frame 2 comes at frame 7 and the run of 8
// frames takes 13. A wait whose file is there holds nothing.
TEST_F(ApplicationRunTest, AWaitInTheInputFileHoldsTheLaterEntriesAndTheEndUntilItsFileExists) {
  const std::filesystem::path signal = home_ / "signal", there = home_ / "there";
  std::ofstream(there) << "";
  auto app = makeApp();
  std::vector<std::string> heard;
  app->get_stage()->addEventListener(events::KeyboardEvent::KEY_DOWN, rt::fn([&](Ref<events::KeyboardEvent> e) {
                                       heard.push_back(std::to_string(app->get_frameCount()) + " " +
                                                       std::to_string(e->keyCode));
                                     }));
  onFrame(*app->get_stage(), [&] {
    if (app->get_frameCount() == 5) std::ofstream(signal) << "";
  });
  app->replay(std::make_shared<const app::InputScript>(app::InputScript::parse(
      "0 wait " + there.string() + "\n0 key down Up\n1 wait " + signal.string() + "\n2 key down Down\n", "wait.txt")));
  EXPECT_EQ(app->runFrames(8), 13);
  EXPECT_EQ(heard, (std::vector<std::string>{"0 38", "7 40"}));
  EXPECT_TRUE(app->replayDone());
  EXPECT_EQ(app->finish(), 0);
}

// At 1000 / 30 ms a frame the clock reads whole milliseconds, floor(k x
// 100 / 3) in frame k (33, 33 and 34 ms steps), never a sum's drift below a
// whole one. A wait there holds whole cycles of three frames: the file made
// in frame 5 (frames 1 to 5 waited) lets the entries go on in frame 7, and
// the key meant for frame 2 arrives in frame 8, at the same step of the
// clock as without the wait.
TEST_F(ApplicationRunTest, OnAClockOfThirdsOfMillisecondsAWaitHoldsWholeCyclesOfItsSteps) {
  EXPECT_EQ(Application::clockCycle(1000.0 / 30), 3);
  EXPECT_EQ(Application::clockCycle(20), 1);
  EXPECT_EQ(Application::clockCycle(1000.0 / 7), 7);
  const std::filesystem::path signal = home_ / "signal";
  auto app = makeApp();
  std::vector<std::string> heard;
  app->get_stage()->addEventListener(events::KeyboardEvent::KEY_DOWN, rt::fn([&](Ref<events::KeyboardEvent> e) {
                                       heard.push_back(std::to_string(app->get_frameCount()) + " " +
                                                       std::to_string(e->keyCode));
                                     }));
  std::vector<int32_t> readings;
  onFrame(*app->get_stage(), [&] {
    readings.push_back(Lib::getTimer());
    if (app->get_frameCount() == 5) std::ofstream(signal) << "";
  });
  app->replay(std::make_shared<const app::InputScript>(
      app::InputScript::parse("1 wait " + signal.string() + "\n2 key down Down\n", "cycle.txt")));
  EXPECT_EQ(app->runFrames(40, 1000.0 / 30), 46);
  EXPECT_EQ(heard, (std::vector<std::string>{"8 40"}));
  ASSERT_EQ(readings.size(), 46u);
  for (int32_t k = 0; k < 46; ++k) EXPECT_EQ(readings[static_cast<size_t>(k)], k * 100 / 3) << "frame " << k;
  EXPECT_EQ(app->finish(), 0);
}

TEST_F(ApplicationRunTest, AnUncaughtValueIsReportedAsAnErrorWithCodeMinusOne) {
  System::setHeadless(true);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Application::reportFatal(rt::Dynamic(rt::String("Null Object Reference"))), -1);
  EXPECT_EQ(Application::reportFatal(rt::Dynamic()), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: Null Object Reference\nError: null\n");
}

TEST_F(ApplicationRunTest, NothingOutlivesTheApplication) {
  const int64_t live = rt::Object::liveCount();
  {
    auto app = makeApp();
    app->runFrames(2);
    app->finish();
  }
  Lib::reset();
  EXPECT_EQ(rt::Object::liveCount(), live);
}

}  // namespace
