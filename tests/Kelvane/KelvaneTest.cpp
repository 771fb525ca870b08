// The program entry: the application configuration and its two command-line
// options, the window configuration handed to the platform, the "Error" exit,
// and a headless start through the entry that brings the game object to life
// and runs the frame hub.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Kelvane/DefaultAssetLibrary.hpp"
#include "Kelvane/DocumentClass.hpp"
#include "Kelvane/EngineReset.hpp"
#include "Kelvane/Kelvane.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/Timer.hpp"
#include "runtime/ArrayBase.hpp"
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
  }
}

TEST(KelvaneTest, AValueThatEscapesEndsWithMinusOne) {
  platform::System::setHeadless(true);  // the "Error" box goes to standard error
  testing::internal::CaptureStderr();
  EXPECT_EQ(Kelvane::entry(argsOf({"--frames", "many"})), -1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error: Invalid value for --frames: many"), std::string::npos) << err;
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
      {{"some/file.csav"}, std::nullopt, "", ""},
      {{"--help"}, 0, "Usage: Kelvane [options]", ""},
      {{"-fps", "60", "-h"}, 0, "--screenshot PATH", ""},
      {{"--frame", "3"}, 2, "", "Unknown option: --frame (Kelvane --help lists the options)"},
      {{"+bogus"}, 2, "", "Unknown option: +bogus"},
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
  EXPECT_EQ(Kelvane::entry(argsOf({"--headless", "--frames", "5", "-fps", "60"})), 0);
  ASSERT_NE(Kelvane::application.get(), nullptr);
  EXPECT_DOUBLE_EQ(platform::Lib::stage()->get_frameRate(), 60);
  auto doc = rt::as<DocumentClass>(orvexfl::Application::instance);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->get_parent().get(), platform::Lib::current().get());
  EXPECT_EQ(doc->_width, 256);
  EXPECT_EQ(doc->_height, 144);
  EXPECT_DOUBLE_EQ(doc->container->get_scaleX(), 5);  // 256 x 144 in the 1280 x 720 window
  EXPECT_EQ(doc->get_numChildren(), 3);  // the game screen, the full-resolution layer and the bars
  // Five frames on the fixed 20 ms clock reached the hub: the last one read 80 ms.
  EXPECT_DOUBLE_EQ(orvexfl::OrvexFL::lastTime, 80);
  EXPECT_DOUBLE_EQ(orvexfl::OrvexFL::frameTime, 1);
  EXPECT_EQ(Kelvane::preloader, nullptr);
  // The preloader display came and went within start-up; the empty asset library stays registered.
  EXPECT_EQ(platform::Lib::current()->get_numChildren(), 1);
  ASSERT_TRUE(DefaultAssetLibrary::library);
  EXPECT_EQ(DefaultAssetLibrary::library->type->size(), 0);
}

}  // namespace
