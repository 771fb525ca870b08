// Discovery, enabling and load order of mods, and the failures of a load.
#include <gtest/gtest.h>

#include "ModTestSupport.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Event.hpp"

namespace {

using modtest::ModTest;
using orvexfl::adv::ModHandler;
using orvexfl::adv::ModInfo;
using rt::String;
using Names = std::vector<std::string>;

class ModLoadTest : public ModTest {};

TEST_F(ModLoadTest, WithoutModFoldersOnlyTheCoreLoads) {
  useRoots({"absent", "also-absent"});
  ModHandler::loadData();
  EXPECT_EQ(enableOrder(), Names{"Test Core"});
  ASSERT_EQ(ModHandler::mods->length(), 1);
  EXPECT_TRUE(ModHandler::modEnabled(String("test core")));
  EXPECT_EQ(var("order"), "core");
}

TEST_F(ModLoadTest, RequirementsAndLoadAfterWishesOrderTheLoad) {
  // The player switched "Disabled" off: it is read and listed, never loaded,
  // and a wish to load after it is ignored.
  orvexfl::adv::AdvApp::settings->data->set(rt::Atom("tests/fixtures/mods/order/y_disabled/"), rt::Dynamic(false));
  useRoots({"order"});
  ModHandler::loadData();
  // Folders in name order: a_addon (requires Zeta Base), c_after (after Zeta
  // Base), d_after_disabled, y_disabled, z_base; a folder without mod.xml and
  // a plain file are no mods.
  EXPECT_EQ(enableOrder(), (Names{"Test Core", "After Disabled", "Zeta Base", "Addon", "After Base"}));
  EXPECT_EQ(var("order"), "core,afterDisabled,base,addon,after");
  Names listed;
  for (const auto& m : ModHandler::mods->items()) listed.push_back(m->name.std());
  EXPECT_EQ(listed, (Names{"Test Core", "Addon", "After Base", "After Disabled", "Disabled", "Zeta Base"}));
  EXPECT_FALSE(ModHandler::modEnabled(String("Disabled")));
  ASSERT_TRUE(ModHandler::getModInfo(String("DISABLED")));
  EXPECT_FALSE(ModHandler::getModInfo(String("disabled"))->error);
  EXPECT_TRUE(ModHandler::modEnabled(String("Zeta Base")));
  EXPECT_TRUE(ModHandler::modEnabled(String("zeta_base")));
  EXPECT_EQ(ModHandler::getModFromPath(String("tests/fixtures/mods/order/z_base/")), ModHandler::getModInfo(String("zeta base")));
  EXPECT_FALSE(ModHandler::getModFromPath(String("tests/fixtures/mods/order/z_base")));
  EXPECT_FALSE(traced("Failed to load mod"));
}

TEST_F(ModLoadTest, ALoadAfterCycleLoadsInTheRelaxedPassAndStrictPassesResume) {
  // One and Two wish to load after each other; Three requires One and comes
  // first in the queue. The relaxed pass loads One and Two; the strict pass
  // after it loads Three, so no loadable mod fails.
  useRoots({"cycle"});
  ModHandler::loadData();
  EXPECT_EQ(enableOrder(), (Names{"Test Core", "One", "Two", "Three"}));
  EXPECT_FALSE(traced("Failed to load mod"));
  EXPECT_TRUE(ModHandler::modEnabled(String("three")));
}

TEST_F(ModLoadTest, ALoadAfterNameInAnotherSpellingWaitsForTheRelaxedPass) {
  // "base" finds the mod "Base" by its key, but is never in the names loaded.
  write("a_wants/mod.xml", "<mod><name>Wants</name><loadAfter>base</loadAfter><init/></mod>");
  write("b_base/mod.xml", "<mod><name>Base</name><init/></mod>");
  write("c_plain/mod.xml", "<mod><name>Plain</name><loadAfter>Wants</loadAfter><init/></mod>");
  useRoots({scratch()});
  ModHandler::loadData();
  EXPECT_EQ(enableOrder(), (Names{"Test Core", "Base", "Wants", "Plain"}));
  EXPECT_FALSE(ModHandler::checkRequires(ModHandler::getModInfo(String("wants")), true));
  EXPECT_TRUE(ModHandler::checkRequires(ModHandler::getModInfo(String("wants")), false));
}

TEST_F(ModLoadTest, MissingRequirementsAreReportedByName) {
  useRoots({"missing"});
  ModHandler::loadData();
  EXPECT_EQ(enableOrder(), Names{"Test Core"});
  EXPECT_TRUE(traced("Failed to load mod: Needs Needs\nMissing requirements: [Needs Ghost]"));
  EXPECT_TRUE(traced("Failed to load mod: Needs Ghost\nMissing requirements: [Ghost]"));
  EXPECT_TRUE(ModHandler::getModInfo(String("Needs Ghost"))->error);
  EXPECT_FALSE(ModHandler::getModInfo(String("Needs Ghost"))->enabled);
  EXPECT_EQ(ModHandler::missingRequires(ModHandler::getModInfo(String("needs needs")))->length(), 1);
  EXPECT_EQ(var("order"), "core");
}

TEST_F(ModLoadTest, BrokenModsAreReportedAndTheLoadGoesOn) {
  useRoots({"broken"});
  int reloads = 0;
  // The dispatcher outlives the test: the listener, which counts into this
  // frame, leaves with it.
  rt::Ref<rt::Function> onReload = rt::nativeFunction([&](rt::Args) {
    ++reloads;
    return rt::Dynamic();
  });
  ModHandler::dispatcher->addEventListener(rt::Atom("reload"), onReload);
  struct Unlisten {
    rt::Ref<rt::Function> f;
    ~Unlisten() { ModHandler::dispatcher->removeEventListener(rt::Atom("reload"), f); }
  } unlisten{onReload};
  ModHandler::loadData();
  const std::string desc = "tests/fixtures/mods/broken/a_bad_desc/mod.xml";
  EXPECT_TRUE(traced("Failed to load mod: " + desc + "\nFile: " + desc + "\nError: Invalid XML"));
  EXPECT_FALSE(ModHandler::getModInfo(String("Bad Description")));
  EXPECT_TRUE(traced("Failed to load mod: tests/fixtures/mods/broken/c_no_init/mod.xml\nFile: "
                     "tests/fixtures/mods/broken/c_no_init/mod.xml\nError: No init block."));
  // A failure inside the block names the file it had included; what ran
  // before it stays.
  EXPECT_TRUE(traced("Failed to load mod: Bad Data\nFile: tests/fixtures/mods/broken/b_bad_data/defs/broken.xml\n"
                     "Error: Invalid XML"));
  EXPECT_TRUE(ModHandler::getModInfo(String("bad data"))->error);
  EXPECT_FALSE(ModHandler::modEnabled(String("bad data")));
  EXPECT_EQ(var("badDataStarted"), "true");
  EXPECT_EQ(var("badDataFinished"), "null");
  EXPECT_TRUE(traced("Failed to load mod: Needs Bad Data\nMissing requirements: [Bad Data]"));
  EXPECT_EQ(enableOrder(), (Names{"Test Core", "Fine"}));
  EXPECT_EQ(reloads, 1);
}

TEST_F(ModLoadTest, AMissingDescriptionFileIsWarnedAbout) {
  ModHandler::mods = rt::make<rt::Array<rt::Ref<ModInfo>>>();
  ModHandler::modInfo = rt::make<rt::StringMap<rt::Ref<ModInfo>>>();
  ModHandler::enabled = rt::make<rt::StringMap<bool>>();
  ModHandler::vars = orvexfl::events::EventHandler::createVariables();
  auto files = rt::make<rt::Array<String>>(std::vector<String>{String("tests/fixtures/mods/nothing/mod.xml")});
  ModHandler::loadMods(files, ModHandler::createActionMap());
  EXPECT_TRUE(traced("Warning: Mod doesn't exist: tests/fixtures/mods/nothing/mod.xml!"));
  EXPECT_EQ(ModHandler::mods->length(), 0);
}

TEST_F(ModLoadTest, DefaultRootsIncludeTheDownloadedModsOfTheStorageDirectory) {
  const std::string dl = home() + "/cragmere/.modio/mods/downloaded/mod.xml";
  std::filesystem::create_directories(std::filesystem::path(dl).parent_path());
  std::ofstream(dl) << "<mod><name>Downloaded</name><init><set id='dl' value='true'/></init></mod>";
  ModHandler::modRoots = nullptr;
  ModHandler::loadData();
  EXPECT_EQ(ModHandler::defaultRoots()->get(2).std(), home() + "/cragmere/.modio/mods");
  EXPECT_TRUE(ModHandler::modEnabled(String("downloaded")));
  EXPECT_EQ(var("dl"), "true");
}

TEST_F(ModLoadTest, ANameWithATakenKeyIsRefusedAndTheFirstKeepsIt) {
  write("a/mod.xml", "<mod><name>My Mod</name><init/></mod>");
  write("b/mod.xml", "<mod><name>my_mod</name><init/></mod>");
  useRoots({scratch()});
  ModHandler::loadData();
  EXPECT_EQ(ModHandler::mods->length(), 2);
  EXPECT_EQ(ModHandler::getModInfo(String("MY MOD"))->name.std(), "My Mod");
  // Requirements use names exactly as written.
  EXPECT_TRUE(ModHandler::enabled->exists(String("My Mod")));
  EXPECT_FALSE(ModHandler::enabled->exists(String("my_mod")));
  EXPECT_TRUE(traced("Error: The mod name my_mod is taken by the mod in " + scratch() + "/a/"));
}

TEST_F(ModLoadTest, TheStoredLanguageIsChosenWhenItWasLoaded) {
  write("langs/mod.xml",
        "<mod><name>Langs</name><init>"
        "<lang id='en'><section id='s'><text id='t'>Hello</text></section></lang>"
        "<lang id='de'><section id='s'><text id='t'>Hallo</text></section></lang>"
        "</init></mod>");
  useRoots({scratch()});
  struct Case {
    rt::Dynamic stored;
    const char* chosen;
  };
  for (const Case& c : {Case{rt::Dynamic(String("de")), "de"}, Case{rt::Dynamic(String("xx")), "en"},
                        Case{rt::Dynamic(), "en"}}) {
    orvex::common::Lang::reset();
    orvexfl::adv::AdvApp::settings->data->set(rt::Atom("language"), c.stored);
    ModHandler::loadData();
    ASSERT_TRUE(orvex::common::Lang::lang);
    EXPECT_EQ(orvex::common::Lang::lang->name.std(), c.chosen) << c.stored.toString().std();
  }
}

}  // namespace
