// The core data folder, overrides by a mod, reloading, and paths that try
// to leave their folder.
#include <gtest/gtest.h>

#include "ModTestSupport.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "orvexfl/adv/sound/SoundManager.hpp"
#include "runtime/CycleCollector.hpp"
#include "tiles/Tile.hpp"

namespace {

using modtest::ModTest;
using orvexfl::IXml;
using orvexfl::adv::AdvApp;
using orvexfl::adv::ModHandler;
using rt::Dynamic;
using rt::String;

// Points the loader at the data under data/core and data/ui. Both paths are assigned after the
// base set-up, so they are the ones in force when a test calls loadData.
class ModReloadTest : public ModTest {
 protected:
  void SetUp() override {
    ModTest::SetUp();
    ModHandler::coreFile = String("data/core/mod.xml");
    ModHandler::uiFile = String("data/ui/ui.xml");
  }
  // Gives -1 when the tile or its base is missing, so a lost tile fails the comparison with 0 or 3
  // instead of dereferencing null.
  static int stoneColumn() {
    rt::Ref<tiles::Tile> t = tiles::Tile::_get(String("stone"));
    return t && t->base ? t->base->x : -1;
  }
  // Reads the attribute from the XML node kept in the entry, so numbers come back as text ("200").
  // An unknown id gives "none", which the reload test uses to show that an entry is gone.
  static std::string biome(const char* id, const char* attr) {
    Dynamic e = ModHandler::getData(String("biome"), String(id));
    if (e.isNull()) return "none";
    return rt::Reflect::field(e, rt::Atom("xml")).as<IXml>()->get(String(attr)).std();
  }
};

TEST_F(ModReloadTest, TheCoreDataLoadsCleanly) {
  useRoots({});
  ModHandler::loadData();
  EXPECT_EQ(enableOrder(), std::vector<std::string>{"Cragmere"});
  // Nothing to report (the keyboard layouts are not part of the core data yet).
  for (const std::string& line : modtest::traceLines())
    EXPECT_TRUE(line.rfind("Enable Mod: ", 0) == 0 || line.rfind("Keyboard layout", 0) == 0) << line;
  EXPECT_EQ(orvex::common::Lang::languageIds->length(), 2);
  EXPECT_EQ(orvex::common::Lang::lang->name.std(), "en");
  EXPECT_EQ(orvex::common::Lang::getText(String("tile"), String("ore"))->get().toString().std(), "Copper ore");
  for (const char* id : {"stone", "dirt", "grass", "ore"}) EXPECT_TRUE(tiles::Tile::_get(String(id))) << id;
  // Two ids must yield the same tile reference, not two tiles that merely look alike.
  EXPECT_EQ(tiles::Tile::_get(String("rock")), tiles::Tile::_get(String("stone")));
  EXPECT_EQ(stoneColumn(), 0);
  ASSERT_TRUE(orvex::text::FontManager::font_map->exists(String("default")));
  EXPECT_FALSE(orvex::text::FontManager::font_map->get(String("default"))->get().isNull());
  EXPECT_TRUE(ModHandler::getWindow(String("title")));
  EXPECT_TRUE(ModHandler::getWindow(String("pause")));
  auto biomes = ModHandler::getDataArray(String("biome"));
  ASSERT_EQ(biomes->length(), 3);
  EXPECT_EQ(rt::Reflect::field(biomes->get(2), rt::Atom("top")).toInt(), 200);
  EXPECT_EQ(biome("deep_caves", "tile"), "stone");
  EXPECT_EQ(ModHandler::getEntryById(String("start"))->get(String("area")).std(), "meadow");
  EXPECT_EQ(var("core_loaded"), "true");
}

TEST_F(ModReloadTest, DisablingAnOverridingModAndReloadingRestoresTheCore) {
  useRoots({"override"});
  int resets = 0;
  // The count is checked only after both loadData and reloadData have run, and must then be 1: the
  // pair fires the hook once.
  ModHandler::onReset = rt::nativeFunction([&](rt::Args) {
    ++resets;
    return Dynamic();
  });
  ModHandler::loadData();
  ASSERT_TRUE(ModHandler::modEnabled(String("over"))) << tracedLine("Failed");
  EXPECT_EQ(stoneColumn(), 3);
  EXPECT_EQ(countTraced("Overwrite Tile: stone"), 1);
  EXPECT_EQ(biome("caves", "bottom"), "100");
  EXPECT_EQ(biome("lava", "bottom"), "500");
  EXPECT_EQ(biome("lava", "tile"), "stone");
  // The core has three biomes. The mod changes caves and adds lava, so the total is 3 + 1 = 4, and
  // caves still sits at index 1: an override replaces the entry in its place rather than appending
  // another.
  EXPECT_EQ(ModHandler::getDataArray(String("biome"))->length(), 4);
  EXPECT_EQ(rt::Reflect::field(ModHandler::getDataArray(String("biome"))->get(1), rt::Atom("id")).toString().std(),
            "caves");
  EXPECT_EQ(ModHandler::getEntryById(String("start"))->get(String("area")).std(), "caves");
  EXPECT_EQ(ModHandler::entries->length(), 1);
  EXPECT_EQ(ModHandler::getWindow(String("pause"))->get(String("width")).std(), "160");
  // Kept across the reload so that the same observable can be compared with the one in the map
  // afterwards.
  rt::Ref<orvex::common::mutables::Mutable> font = orvex::text::FontManager::font_map->get(String("default"));

  ModHandler::getModInfo(String("Over"))->setEnabled(false);
  // Drops the first load's "Overwrite Tile: stone" line, which would otherwise make the check for
  // "Overwrite" below fail.
  modtest::traceLines().clear();
  ModHandler::reloadData();
  EXPECT_EQ(resets, 1);
  EXPECT_FALSE(ModHandler::modEnabled(String("over")));
  // A disabled mod is still listed, so it can be found and enabled again; only modEnabled changes.
  EXPECT_TRUE(ModHandler::getModInfo(String("over")));
  EXPECT_EQ(stoneColumn(), 0);
  EXPECT_FALSE(traced("Overwrite"));
  EXPECT_EQ(biome("caves", "bottom"), "200");
  EXPECT_EQ(biome("lava", "id"), "none");
  EXPECT_EQ(ModHandler::getDataArray(String("biome"))->length(), 3);
  EXPECT_EQ(ModHandler::getEntryById(String("start"))->get(String("area")).std(), "meadow");
  EXPECT_EQ(ModHandler::getWindow(String("pause"))->get(String("width")).std(), "120");
  // Texts that hold the font's observable keep it and see the new load's font.
  EXPECT_EQ(orvex::text::FontManager::font_map->get(String("default")), font);
  EXPECT_FALSE(font->get().isNull());
  // Still two: a reload that added to the old list instead of starting afresh would give four.
  EXPECT_EQ(orvex::common::Lang::languageIds->length(), 2);
}

// Variable maps hold functions bound to themselves, so a load's garbage
// includes cycles: measured after the collector has run, as in the frame loop.
TEST_F(ModReloadTest, RepeatedReloadsLeaveNothingBehind) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "no live-object census in this build";
  useRoots({"override"});
  ModHandler::loadData();
  // The baseline is taken after one load and one reload, so objects created once and then kept do
  // not count as growth.
  ModHandler::reloadData();
  rt::collectCycles();
  const int64_t after = rt::Object::liveCount();
  // One object left behind per reload would put the final count three above the baseline.
  for (int i = 0; i < 3; ++i) {
    ModHandler::reloadData();
    rt::collectCycles();
  }
  EXPECT_EQ(rt::Object::liveCount(), after);
}

TEST_F(ModReloadTest, AReloadTriesMusicThatFailedToDecodeAgain) {
  using orvexfl::adv::sound::SoundManager;
  ModHandler::loadData();
  // The failure is planted by hand, so no broken music file is needed. The reload must drop the
  // whole map, leaving null rather than an empty map.
  SoundManager::music_failed = rt::make<rt::StringMap<bool>>();
  SoundManager::music_failed->set(String("data/core/broken"), true);
  ModHandler::reloadData();
  EXPECT_EQ(SoundManager::music_failed, nullptr);
}

TEST_F(ModReloadTest, AKindDeclaredByADisabledModIsForgotten) {
  write("a_decl/mod.xml", "<mod><name>Declares</name><init><data type='gem'/></init></mod>");
  // loadAfter puts this mod behind the one declaring the gem kind, so the kind is known when the
  // gem element is read.
  write("b_use/mod.xml", "<mod><name>Uses</name><loadAfter>Declares</loadAfter><init><gem id='ruby'/></init></mod>");
  useRoots({scratch()});
  ModHandler::loadData();
  EXPECT_TRUE(ModHandler::dataExists(String("gem"), String("ruby")));
  // Stored choices are keyed by the mod's path, not its name; false here keeps the mod off at the
  // next load.
  AdvApp::settings->data->set(rt::Atom(ModHandler::getModInfo(String("declares"))->path), Dynamic(false));
  ModHandler::reloadData();
  // loadAfter only orders the two mods: this one stays enabled although the mod it names is off.
  EXPECT_TRUE(ModHandler::modEnabled(String("uses")));
  EXPECT_FALSE(ModHandler::dataExists(String("gem"), String("ruby")));
  // The kind itself must be gone too, not just left behind with no entries.
  EXPECT_FALSE(ModHandler::data->exists(String("gem")));
}

TEST_F(ModReloadTest, PathsThatTryToLeaveTheirFolderAreRefused) {
  useRoots({"escape"});
  ModHandler::loadData();
  ASSERT_TRUE(ModHandler::modEnabled(String("sneaky"))) << tracedLine("Failed");
  // Shows that the mod's block ran on past the refused paths, so the "null" below means the
  // variable was never set, not that the block stopped early.
  EXPECT_EQ(var("sneakyDone"), "true");
  EXPECT_EQ(var("escaped"), "null");
  EXPECT_EQ(countTraced("Warning: cannot include"), 5);
  EXPECT_FALSE(orvex::text::FontManager::font_map && orvex::text::FontManager::font_map->exists(String("sneaky")));
}

}  // namespace
