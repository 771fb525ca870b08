// The program entry: the application configuration and its two command-line
// options, the window configuration handed to the platform, the usage errors
// of the unattended-run options, the "Error" exit, and headless starts
// through the entry: the game object and the frame hub, an input file played
// back up to its window close, and seeded runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

#include "Kelvane/DefaultAssetLibrary.hpp"
#include "Kelvane/DocumentClass.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "Kelvane/EngineReset.hpp"
#include "Kelvane/Kelvane.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/Application.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/Timer.hpp"
#include "platform/app/Gamepad.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/events/GamepadEvent.hpp"
#include "runtime/ArrayBase.hpp"
#include "runtime/Math.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringMap.hpp"

using rt::Ref;

namespace {

std::vector<rt::String> argsOf(std::initializer_list<const char*> list) {
  std::vector<rt::String> v;
  for (const char* a : list) v.emplace_back(a);
  return v;
}

rt::Dynamic field(const rt::Dynamic& o, const char* name) { return rt::Reflect::field(o, name); }
rt::Dynamic windowField(const char* name) {
  rt::Dynamic windows = field(rt::Dynamic(Kelvane::config), "windows");
  auto* list = dynamic_cast<rt::ArrayBase*>(windows.object());
  return list ? field(list->getDyn(0), name) : rt::Dynamic();
}

TEST(KelvaneTest, DefaultConfiguration) {
  Kelvane::configure();
  Kelvane::readArguments({});
  rt::Dynamic cfg(Kelvane::config);
  EXPECT_EQ(field(cfg, "fps").toInt(), 500);
  EXPECT_EQ(field(cfg, "orientation").toString(), "landscape");
  EXPECT_EQ(field(cfg, "name").toString(), field(cfg, "file").toString());
  EXPECT_EQ(rt::Reflect::field(field(cfg, "windows"), "length").toInt(), 1);

  platform::WindowConfig w = Kelvane::windowConfig();
  EXPECT_EQ(w.width, 1280);
  EXPECT_EQ(w.height, 720);
  EXPECT_TRUE(w.resizable);
  EXPECT_TRUE(w.vsync);
  EXPECT_TRUE(w.stencilBuffer);
  EXPECT_FALSE(w.depthBuffer);
  EXPECT_TRUE(w.hardware);
  EXPECT_FALSE(w.borderless || w.fullscreen);
  EXPECT_EQ(w.background, 0);
  EXPECT_EQ(w.antialiasing, 0);
  EXPECT_FALSE(w.x.has_value() || w.y.has_value());
  EXPECT_EQ(w.fps, std::optional<int32_t>(500));
  EXPECT_EQ(windowField("parameters").toString(), "{}");
}

struct OptionCase {
  std::vector<const char*> args;
  std::optional<int32_t> fps;
  bool vsync;
};

TEST(KelvaneTest, FrameRateAndVsyncOptions) {
  const OptionCase cases[] = {
      {{"-fps", "60"}, 60, true},
      {{"-fps", "0x3c"}, 60, true},
      {{"-fps", "60abc"}, 60, true},
      {{"-fps", "abc"}, std::nullopt, true},
      {{"-fps"}, std::nullopt, true},
      {{"-vsync", "true"}, 500, true},
      {{"-vsync", "false"}, 500, false},
      {{"-vsync", "TRUE"}, 500, false},
      {{"-vsync"}, 500, false},
      {{"-fps", "-vsync", "true"}, std::nullopt, true},  // "-vsync" is the frame-rate text
      {{"-fps", "30", "-fps", "120"}, 120, true},
      {{"-port", "16124", "-fps", "75", "--headless"}, 75, true},
  };
  for (const OptionCase& c : cases) {
    std::vector<rt::String> args;
    std::string label;
    for (const char* a : c.args) {
      args.emplace_back(a);
      label += std::string(a) + " ";
    }
    SCOPED_TRACE(label);
    Kelvane::configure();
    Kelvane::readArguments(args);
    rt::Dynamic fps = field(rt::Dynamic(Kelvane::config), "fps");
    EXPECT_EQ(fps.isNull(), !c.fps.has_value());
    if (c.fps) {
      EXPECT_EQ(fps.toInt(), *c.fps);
    }
    EXPECT_EQ(windowField("vsync").toBool(), c.vsync);
    platform::WindowConfig w = Kelvane::windowConfig();
    EXPECT_EQ(w.fps, c.fps);
    EXPECT_EQ(w.vsync, c.vsync);
    // Only a rate the command line gave paces a fixed-clock run (500 is the
    // default, which no case gives).
    EXPECT_EQ(w.frameRateGiven, c.fps && *c.fps > 0 && *c.fps != 500);
  }
}

// A bad value of an unattended-run option is a usage error, like an unknown
// option: a message on standard error and exit code 2 before anything starts.
TEST(KelvaneTest, BadRunOptionsEndWithCodeTwoBeforeAnythingStarts) {
  const std::string bad = testing::TempDir() + "kelvane_bad_input_" + std::to_string(::getpid()) + ".txt";
  std::ofstream(bad) << "# fine\n10 key down Right\n12 key down Nowhere\n";
  const std::string missing = testing::TempDir() + "kelvane_no_such_input.txt";
  const std::string unwritable = testing::TempDir() + "kelvane_no_such_folder/report.txt";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frames", "many"}, "Invalid value for --frames: many\n"},
      {{"--headless", "--seed", "-4"}, "Invalid value for --seed: -4\n"},
      {{"--seed", "twelve", "--frames", "3"}, "Invalid value for --seed: twelve\n"},
      {{"--headless", "--input", bad}, bad + ":3: unknown key \"Nowhere\"\n"},
      {{"--input", missing}, "Cannot read the input file " + missing + ": No such file or directory\n"},
      {{"--headless", "--input"}, "Missing path after --input\n"},
      {{"--headless", "--lobbies", "51"}, "--lobbies takes a number from 0 to 50\n"},
      {{"--lobbies", "two"}, "--lobbies takes a number from 0 to 50\n"},
      {{"--headless", "--digest-at", "soon"}, "--digest-at takes a frame number from 0 on\n"},
      {{"--digest-at", "-3"}, "--digest-at takes a frame number from 0 on\n"},
      {{"--headless", "--digest-at"}, "--digest-at takes a frame number from 0 on\n"},
      {{"--digest-at", "30", "--digest-file"}, "Missing path after --digest-file\n"},
      {{"--headless", "--frame-times"}, "Missing path after --frame-times\n"},
      {{"--net-trace", ""}, "Missing path after --net-trace\n"},
      {{"--net-trace", unwritable}, "Could not write the file " + unwritable + "\n"},
      {{"--frame-times", unwritable}, "Could not write the file " + unwritable + "\n"},
      {{"--frame-times-from", "-1"}, "--frame-times-from takes a frame number from 0 on\n"},
      {{"--frame-times-from", "early"}, "--frame-times-from takes a frame number from 0 on\n"},
      {{"--headless", "--mod-folder"}, "Missing path after --mod-folder\n"},
      {{"--mod-folder", missing}, "No folder " + missing + "\n"},
  };
  for (const auto& [list, message] : cases) {
    std::vector<rt::String> args;
    for (const std::string& a : list) args.emplace_back(a.c_str());
    SCOPED_TRACE(message);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Kelvane::entry(args), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), message);
    EXPECT_EQ(Kelvane::application, nullptr);  // no window was opened
  }
  std::remove(bad.c_str());
}

TEST(KelvaneTest, CommandLineIsCheckedBeforeAnythingStarts) {
  struct Case {
    std::vector<const char*> args;
    std::optional<int32_t> stop;
    const char* out;  // expected in standard output ("" for nothing)
    const char* err;  // expected in standard error
  };
  const std::vector<Case> cases = {
      {{}, std::nullopt, "", ""},
      {{"-fps", "60", "-vsync", "false", "--headless", "--frames", "3", "--screenshot", "a.png"}, std::nullopt, "", ""},
      {{"-fps", "-5"}, std::nullopt, "", ""},  // a value is never read as an option
      {{"--input", "moves.txt", "--seed", "7"}, std::nullopt, "", ""},
      {{"-h"}, 0, "--input FILE", ""},
      {{"-h"}, 0, "--seed N", ""},
      {{"some/file.csav"}, std::nullopt, "", ""},
      {{"--help"}, 0, "Usage: Kelvane [options]", ""},
      {{"-fps", "60", "-h"}, 0, "--screenshot PATH", ""},
      {{"--frame", "3"}, 2, "", "Unknown option: --frame (Kelvane --help lists the options)"},
      {{"+bogus"}, 2, "", "Unknown option: +bogus"},
      // The game's own options, read by its start-up.
      {{"-port", "23456", "-max_players", "8", "-nomp", "-mp", "-pScale", "2", "+connect", "56"}, std::nullopt, "", ""},
      {{"+connect_lobby", "12", "-connect", "34"}, std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    std::vector<rt::String> args;
    std::string label;
    for (const char* a : c.args) {
      args.emplace_back(a);
      label += std::string(a) + " ";
    }
    SCOPED_TRACE(label);
    std::string out, err;
    EXPECT_EQ(Kelvane::checkArguments(args, out, err), c.stop);
    EXPECT_NE(out.find(c.out), std::string::npos) << out;
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
    if (!*c.out) {
      EXPECT_EQ(out, "");
    }
    if (!*c.err) {
      EXPECT_EQ(err, "");
    }
  }
  // The help text names every option.
  const std::string help = Kelvane::usage();
  for (const Kelvane::Option& o : Kelvane::options()) EXPECT_NE(help.find(o.name), std::string::npos) << o.name;
}

TEST(KelvaneTest, HelpExitsWithoutStartingAnything) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(Kelvane::entry(argsOf({"--help"})), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("--headless"), std::string::npos);
  EXPECT_EQ(Kelvane::application, nullptr);
}

// Without a display, a run that did not ask to be headless stops with a
// message naming --headless instead of running unseen.
TEST(KelvaneTest, NoDisplayWithoutHeadlessIsAnError) {
  struct SavedEnv {
    const char* name;
    std::optional<std::string> value;
  };
  std::vector<SavedEnv> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* v = ::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    ::unsetenv(name);
  }
  platform::System::setHeadless(true);  // the "Error" box goes to standard error
  testing::internal::CaptureStderr();
  const int32_t code = Kelvane::entry({});
  const std::string err = testing::internal::GetCapturedStderr();
  for (const SavedEnv& e : saved)
    if (e.value) ::setenv(e.name, e.value->c_str(), 1);
  rt::ClassInfo::resetAllStatics();
  EXPECT_EQ(code, -1);
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

class KelvaneRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cragmere-entry-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    home_ = tmpl;
    rt::ClassInfo::resetAllStatics();
    platform::System::setDataHome(home_.string());
    // The default font, as the language tables' cache would have read it.
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set("data/fonts/font.fnt", rt::make<orvex::text::Font>());
  }
  void TearDown() override {
    if (auto app = orvexfl::Application::instance)
      if (app->get_parent()) app->get_parent()->removeChild(app);
    resetEngineState(home_);
  }
  std::filesystem::path home_;
};

TEST_F(KelvaneRunTest, HeadlessStartThroughTheEntryRunsTheFrameHub) {
  // At 50 frames a second a fixed-clock frame is 20 ms, paced to 1/50 s.
  EXPECT_EQ(Kelvane::entry(argsOf({"--headless", "--frames", "5", "-fps", "50"})), 0);
  ASSERT_NE(Kelvane::application.get(), nullptr);
  EXPECT_DOUBLE_EQ(platform::Lib::stage()->get_frameRate(), 50);
  auto doc = rt::as<DocumentClass>(orvexfl::Application::instance);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->get_parent().get(), platform::Lib::current().get());
  // The sound service was started on the settings store before the document joined the stage.
  EXPECT_EQ(orvexfl::adv::sound::SoundManager::settings, orvexfl::adv::AdvApp::settings);
  EXPECT_DOUBLE_EQ(orvexfl::adv::sound::SoundManager::SFX_VOL, 1.0);
  EXPECT_DOUBLE_EQ(orvexfl::adv::sound::SoundManager::BGM_VOL, 1.0);
  EXPECT_EQ(doc->_width, 256);
  EXPECT_EQ(doc->_height, 144);
  EXPECT_DOUBLE_EQ(doc->container->get_scaleX(), 5);  // 256 x 144 in the 1280 x 720 window
  EXPECT_EQ(doc->get_numChildren(), 3);  // the game screen, the full-resolution layer and the bars
  // Five frames of 20 ms reached the hub: the last one read 80 ms.
  EXPECT_DOUBLE_EQ(orvexfl::OrvexFL::lastTime, 80);
  EXPECT_DOUBLE_EQ(orvexfl::OrvexFL::frameTime, 1);
  EXPECT_EQ(Kelvane::preloader, nullptr);
  // The preloader display came and went within start-up; the empty asset library stays registered.
  EXPECT_EQ(platform::Lib::current()->get_numChildren(), 1);
  ASSERT_TRUE(DefaultAssetLibrary::library);
  EXPECT_EQ(DefaultAssetLibrary::library->type->size(), 0);
}

// The title picture the splash shows is a JPEG read through the asset layer:
// twice the 256 x 144 view, opaque, sky above and rock below.
TEST(KelvaneTest, TheTitlePictureLoadsThroughTheAssets) {
  Ref<platform::display::BitmapData> title = orvexfl::Assets::getBitmapData("data/ui/title_full.jpg", false);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->get_width(), 512);
  EXPECT_EQ(title->get_height(), 288);
  EXPECT_FALSE(title->get_transparent());
  auto channel = [&](int x, int y, int shift) { return (static_cast<uint32_t>(title->getPixel32(x, y)) >> shift) & 0xff; };
  EXPECT_GT(channel(10, 4, 0), channel(10, 4, 16));  // a blue sky at the top
  orvexfl::Assets::reset();
}

// A value that escapes the game's start-up or run is reported as "Error"
// and gives exit code -1: here the screenshot cannot be written.
TEST_F(KelvaneRunTest, AValueThatEscapesEndsWithMinusOne) {
  platform::System::setHeadless(true);  // the "Error" box goes to standard error
  testing::internal::CaptureStderr();
  EXPECT_EQ(Kelvane::entry(argsOf({"--headless", "--frames", "1", "--screenshot", "/nonexistent/folder/shot.png"})),
            -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error: "), std::string::npos) << err;
  EXPECT_NE(err.find("/nonexistent/folder/shot.png"), std::string::npos) << err;
}

// An input file's window close ends the run after that frame with code 0,
// long before the frames asked for.
TEST_F(KelvaneRunTest, AnInputFileDrivesTheRunAndItsWindowCloseEndsItWithCodeZero) {
  const std::filesystem::path file = home_ / "moves.txt";
  std::ofstream(file) << "# press and let go, then close the window\n1 key down Right\n2 key up Right\n"
                         "2 pad down a\n3 pad up a\n3 window close\n";
  // The stage is made by the entry; the pads' announcer is there before it.
  std::vector<std::string> heard;
  auto announcer = platform::app::Gamepad::announcer();
  announcer->addEventListener(platform::events::GamepadEvent::CONNECT, rt::fn([&](Ref<platform::events::GamepadEvent> e) {
    Ref<platform::app::Gamepad> pad = platform::app::Gamepad::byId(e->id);
    heard.push_back("connect " + pad->get_name().std());
    pad->addEventListener(platform::events::GamepadEvent::BUTTON_DOWN,
                          rt::fn([&](Ref<platform::events::GamepadEvent> b) {
                            heard.push_back("frame " + std::to_string(Kelvane::application->get_frameCount()) +
                                            " button " + std::to_string(b->button));
                          }));
  }));
  EXPECT_EQ(Kelvane::entry(argsOf({"--headless", "--frames", "500", "--input", file.c_str()})), 0);
  announcer->removeAllListeners();
  EXPECT_EQ(heard, (std::vector<std::string>{"connect Input file pad", "frame 2 button 0"}));
  EXPECT_EQ(Kelvane::application->get_frameCount(), 4);  // frames 0 to 3
  EXPECT_DOUBLE_EQ(orvexfl::OrvexFL::lastTime, 60);
  EXPECT_FALSE(Kelvane::application->isOpen());
}

// The same seed gives the same draws through start-up and the first frames.
TEST_F(KelvaneRunTest, ASeededRunDrawsTheSameNumbersEveryTime) {
  auto run = [&](const char* seed) {
    TearDown();
    SetUp();
    EXPECT_EQ(Kelvane::entry(argsOf({"--headless", "--frames", "3", "--seed", seed})), 0);
    return std::vector<double>{rt::Math::random(), rt::Math::random()};
  };
  const std::vector<double> first = run("2026");
  EXPECT_EQ(run("2026"), first);
  EXPECT_NE(run("2027"), first);
  rt::Math::seed(std::random_device()());
}

}  // namespace
