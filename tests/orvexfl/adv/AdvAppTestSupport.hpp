#pragma once
// Shared pieces of the application-layer tests: a fresh stage, manual clock
// and statics per test, stores under a temporary data home, an empty default
// font, and an application (UI layer 1, transition layer 2) on the stage
// that records its reload and updatePlayer calls.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "platform/Lib.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/Timer.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/StringMap.hpp"

namespace orvexfl::adv::test {

constexpr const char* kFont = "data/fonts/app-test.fnt";
constexpr const char* kTitle = "App Test";

class TestApp : public AdvApp {
 public:
  TestApp() : AdvApp(kTitle, kFont, 256, 144, rt::make<platform::geom::Point>(16, 16)) {}
  int32_t getUILayer() override { return 1; }
  int32_t getTransitionLayer() override { return 2; }
  void reload() override { ++reloads; }
  void updatePlayer() override { ++playerUpdates; }
  int reloads = 0;
  int playerUpdates = 0;
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cragmere-app-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    home_ = tmpl;
    platform::Lib::reset();
    platform::Lib::useManualTime(1000);
    rt::ClassInfo::resetAllStatics();
    platform::SharedObject::closeAll();
    platform::System::setDataHome(home_.string());
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set(kFont, rt::make<orvex::text::Font>());
  }
  void TearDown() override {
    if (app && app->get_parent()) app->get_parent()->removeChild(app);
    app = nullptr;
    orvexfl::DeveloperConsole::end();
    rt::ClassInfo::resetAllStatics();
    orvex::text::FontManager::defaultFont->value = rt::Dynamic();
    platform::Timer::stopAll();
    platform::Lib::useSystemTime();
    platform::Lib::reset();
    platform::SharedObject::closeAll();
    platform::System::setDataHome("");
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  // The application, made and put on the stage (init: the key listeners).
  rt::Ref<TestApp> start() {
    app = rt::make<TestApp>();
    platform::Lib::current()->addChild(app);
    return app;
  }
  static void frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      platform::Lib::advanceTime(20);
      platform::Lib::stage()->broadcastEnterFrame();
    }
  }

  std::filesystem::path home_;
  rt::Ref<TestApp> app;
};

}  // namespace orvexfl::adv::test
