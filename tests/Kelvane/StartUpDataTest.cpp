// A headless start through the program entry loads the data: the core data
// and a folder of two mods, one of which names a requirement nobody has. The
// loaded mod's event script ran (its variable and its declared data kind are
// there), the other is reported by name with what it misses, the achievements
// store exists, and the GOG Galaxy service (not installed here) failed to
// start without stopping the game.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Kelvane/EngineReset.hpp"
#include "Kelvane/Kelvane.hpp"
#include "controls/Controller.hpp"
#include "controls/Gamepad.hpp"
#include "gog/GoGAPI.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvexfl/Application.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "platform/Lib.hpp"
#include "platform/System.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Trace.hpp"

namespace {

using orvexfl::adv::ModHandler;

std::vector<std::string>& lines() {
  static std::vector<std::string> v;
  return v;
}
void capture(const rt::Dynamic& v, const rt::PosInfos&) { lines().push_back(v.toString().std()); }

bool traced(const std::string& text) {
  for (const auto& l : lines())
    if (l.find(text) != std::string::npos) return true;
  return false;
}

void write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

class StartUpDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cragmere-start-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    dir_ = tmpl;
    rt::ClassInfo::resetAllStatics();
    platform::System::setDataHome((dir_ / "home").string());
    orvex::common::Lang::fontCache = rt::make<rt::StringMap<rt::Ref<orvex::text::Font>>>();
    orvex::common::Lang::fontCache->set("data/fonts/font.fnt", rt::make<orvex::text::Font>());
    lines().clear();
    previous_ = rt::Trace::setFunction(&capture);

    write(dir_ / "mods/alpha/mod.xml", R"(<mod>
  <name>Alpha Pack</name>
  <init>
    <data type="note"/>
    <note id="first" text="hello"/>
    <set id="alphaGreeting" value="'hi' + ' there'"/>
  </init>
</mod>)");
    write(dir_ / "mods/beta/mod.xml", R"(<mod>
  <name>Beta Pack</name>
  <requires>Missing Pack</requires>
  <init><set id="betaRan" value="true"/></init>
</mod>)");
    auto roots = rt::make<rt::Array<rt::String>>();
    roots->push(rt::String((dir_ / "mods").string()));
    ModHandler::modRoots = roots;
  }
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    if (auto app = orvexfl::Application::instance)
      if (app->get_parent()) app->get_parent()->removeChild(app);
    resetEngineState(dir_);
  }
  std::filesystem::path dir_;
  rt::TraceFn previous_ = nullptr;
};

TEST_F(StartUpDataTest, HeadlessStartLoadsTheCoreAndTheModsAndReportsWhatIsMissing) {
  std::vector<rt::String> args{rt::String("--headless"), rt::String("--frames"), rt::String("2")};
  ASSERT_EQ(Kelvane::entry(args), 0);

  EXPECT_TRUE(ModHandler::modEnabled(rt::String("Cragmere")));
  EXPECT_TRUE(ModHandler::modEnabled(rt::String("Alpha Pack")));
  EXPECT_FALSE(ModHandler::modEnabled(rt::String("Beta Pack")));
  auto beta = ModHandler::getModInfo(rt::String("beta pack"));
  ASSERT_TRUE(beta);
  EXPECT_TRUE(beta->error);
  EXPECT_TRUE(traced("Enable Mod: Alpha Pack"));
  EXPECT_TRUE(traced("Failed to load mod: Beta Pack\nMissing requirements: [Missing Pack]"));

  // The alpha block ran as an event script: its variable and its declared kind.
  ASSERT_TRUE(ModHandler::vars);
  EXPECT_EQ(ModHandler::vars->get(rt::String("alphaGreeting")).toString().std(), "hi there");
  EXPECT_FALSE(ModHandler::vars->exists(rt::String("betaRan")));
  EXPECT_TRUE(ModHandler::dataExists(rt::String("note"), rt::String("first")));

  EXPECT_TRUE(orvexfl::achievement::Achievements::instance);
  // The input service comes up with the start-up, on the settings store, and
  // with it the toolkit's gamepad dispatcher.
  ASSERT_TRUE(controls::Controller::instance);
  EXPECT_EQ(controls::Controller::instance->handler->settings.get(), orvexfl::adv::AdvApp::settings.get());
  EXPECT_TRUE(controls::Gamepad::instance);
  EXPECT_FALSE(gog::GoGAPI::isInit);
  EXPECT_TRUE(traced("GOG Galaxy failed to load."));
}

}  // namespace
