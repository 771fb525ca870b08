// Hostile mods: descriptions scripts cannot rewrite, names that are taken,
// and links inside mod folders that lead elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ModTestSupport.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/text/Font.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/achievement/Achievements.hpp"
#include "orvexfl/adv/sound/Music.hpp"
#include "orvexfl/adv/sound/Track.hpp"
#include "support/Paths.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Throw.hpp"

namespace {

namespace fs = std::filesystem;
using modtest::ModTest;
using orvexfl::adv::AdvApp;
using orvexfl::adv::ModHandler;
using rt::Dynamic;
using rt::String;

class ModSafetyTest : public ModTest {
 protected:
  // A folder beside the scratch root, outside every folder of the game,
  // holding a script that must never run.
  std::string outside() {
    const fs::path dir = fs::path(scratch()).parent_path() / "outside";
    fs::create_directories(dir / "defs");
    std::ofstream(dir / "canary.xml") << "<defs><set id='canary' value='true'/></defs>";
    std::ofstream(dir / "defs" / "canary.xml") << "<defs><set id='canary' value='true'/></defs>";
    return dir.string();
  }
  // The script's result as text, or "throws: " and what it threw.
  static std::string run(const std::string& script) {
    auto vars = orvexfl::events::EventHandler::createVariables();
    try {
      return orvexfl::events::EventHandler::_execute(String(script), vars).toString().std();
    } catch (const rt::Throw& t) {
      return "throws: " + t.value().toString().std();
    }
  }
};

TEST_F(ModSafetyTest, ScriptsCannotMoveAModOrChangeWhatTheLoaderKeeps) {
  const std::string out = outside();
  // The hostile mod points the core at the root of the machine, then
  // includes a file through it.
  write("evil/mod.xml",
        "<mod><name>Evil</name><init>"
        "<action>getMod('Test Core').path = '/';</action>"
        "<action>Reflect.setField(getMod('Test Core'), 'path', '/');</action>"
        "<action>getMod('Test Core').requires.push('Evil'); getMod('Test Core').name = 'x';</action>"
        "<action>for (m in getMods()) m.enabled = false;</action>"
        "<include id='{mod:Test Core}" + out + "/canary.xml'/>"
        "</init></mod>");
  useRoots({scratch()});
  ModHandler::loadData();
  EXPECT_EQ(var("canary"), "null");
  rt::Ref<orvexfl::adv::ModInfo> core = ModHandler::getModInfo(String("test core"));
  ASSERT_TRUE(core);
  EXPECT_EQ(core->path.std(), "tests/fixtures/mods/core/");
  EXPECT_EQ(core->name.std(), "Test Core");
  EXPECT_EQ(core->requires_->length(), 0);
  EXPECT_TRUE(core->enabled);
  EXPECT_TRUE(ModHandler::modEnabled(String("Evil")));
  EXPECT_GE(countTraced("Invalid field:path"), 2) << tracedLine("Script");
  // What scripts read is still all there, by name.
  EXPECT_EQ(run("var m = getMod('Test Core'); m.name + ',' + m.path + ',' + m.enabled + ',' + m.requires.length + ',' + "
                "(m.init != null)"),
            "Test Core,tests/fixtures/mods/core/,true,0,true");
  EXPECT_EQ(run("var n = 0; for (m in getMods()) n++; n"), "2");
  // The resource paths of the core still lead into its folder.
  EXPECT_EQ(AdvApp::getResource(String(""), String("{mod:Test Core}/a.png")).std(), "tests/fixtures/mods/core/a.png");
}

// The player's choice of mods and the mods' blocks are out of a script's reach.
TEST_F(ModSafetyTest, ScriptsCannotSwitchModsOffOrRunTheirBlocksAgain) {
  write("evil/mod.xml",
        "<mod><name>Evil</name><init>"
        "<set id='order' value='\"evil\"'/>"
        "<action>getMod('Test Core').setEnabled(false);</action>"
        "<action>for (m in getMods()) m.setEnabled(false);</action>"
        "<action>Reflect.callMethod(getMod('Test Core'), 'setEnabled', [false]);</action>"
        "<action>getMod('Test Core').enable(getVars(), getVars()).start();</action>"
        "<set id='same' value=\"getMod('test core') == getMod('Test Core')\"/>"
        "<set id='seen' value=\"var s = []; for (m in getMods()) s.push(m.name + ':' + m.isEnabled()); s.join(',')\"/>"
        "</init></mod>");
  useRoots({scratch()});
  ModHandler::loadData();
  ASSERT_TRUE(ModHandler::modEnabled(String("Evil")));
  // Nothing was stored for the next start, and the core's block did not run again.
  for (const rt::Ref<orvexfl::adv::ModInfo>& m : ModHandler::mods->items())
    EXPECT_TRUE(orvexfl::adv::ModInfo::storedChoice(m->path)) << m->name.std();
  for (const auto& [key, value] : AdvApp::settings->data->entries()) EXPECT_FALSE(value.isBool()) << key.view();
  EXPECT_EQ(countTraced("has no function: setEnabled"), 3);
  EXPECT_EQ(countTraced("has no function: enable"), 1);
  EXPECT_EQ(var("order"), "evil");
  EXPECT_EQ(var("same"), "true");
  EXPECT_EQ(var("seen"), "Test Core:true,Evil:false");
  ModHandler::loadData();
  EXPECT_TRUE(ModHandler::modEnabled(String("Test Core")));
  EXPECT_TRUE(ModHandler::modEnabled(String("Evil")));
}

// What the loader resolved stays as it resolved it: a track a script reaches
// plays only the file of its definition.
TEST_F(ModSafetyTest, ScriptsCannotPointATrackElsewhere) {
  const std::string out = outside();
  write("tunes/mod.xml",
        "<mod><name>Tunes</name><init><music id='tune' path='tune.ogg'/>"
        "<action>getMusic('tune').tracks[0].path = '" + out + "/canary.xml';</action>"
        "<action>Reflect.setField(getMusic('tune').tracks[0], 'path', '/');</action>"
        "<set id='seen' value=\"getMusic('tune').tracks[0].path\"/>"
        "</init></mod>");
  useRoots({scratch()});
  ModHandler::loadData();
  ASSERT_TRUE(ModHandler::modEnabled(String("Tunes"))) << tracedLine("Failed");
  const std::string file = scratch() + "/tunes/tune.ogg";
  EXPECT_EQ(var("seen"), file);
  rt::Ref<orvexfl::adv::sound::Music> tune = orvexfl::adv::sound::Music::get(String("tune"));
  ASSERT_TRUE(tune && tune->tracks->length() == 1);
  EXPECT_EQ(tune->tracks->get(0)->path.std(), file);
  EXPECT_EQ(countTraced("Invalid field:path"), 2) << tracedLine("Script");
}

TEST_F(ModSafetyTest, ScriptsSeeTheAchievementsButNotTheStoreBehindThem) {
  auto store = rt::make<orvexfl::achievement::Achievements>(AdvApp::settings);
  AdvApp::settings->data->set(rt::Atom("kept"), Dynamic(true));
  EXPECT_EQ(run("achievements.gainAchievement('first') + ',' + achievements.hasAchievement('first') + ',' + "
                "achievements.submitScore('coins', 3) + ',' + achievements.isAchievement('x')"),
            "true,true,true,true");
  EXPECT_TRUE(store->hasAchievement(String("first")));
  EXPECT_EQ(run("var n = []; for (a in achievements) n.push(a); n.join(',')"), "first");
  // Nothing reaches the settings store or the gained set.
  EXPECT_EQ(run("(achievements.settings == null) + ',' + (achievements.map == null) + ',' + "
                "(achievements.clear == null) + ',' + (achievements.updateAchievements == null)"),
            "true,true,true,true");
  EXPECT_EQ(run("achievements.settings.clear();").rfind("throws: ", 0), 0u);
  EXPECT_TRUE(AdvApp::settings->data->get(rt::Atom("kept")).toBool());
  orvexfl::achievement::Achievements::instance = nullptr;
  EXPECT_EQ(run("achievements == null"), "true");
}

TEST_F(ModSafetyTest, ATakenNameIsRefusedAndTheCoreKeepsItsOwn) {
  const std::string first = write("a_first/mod.xml", "<mod><name>My Mod</name><init><set id='who' value='\"first\"'/></init></mod>");
  const std::string again = write("b_again/mod.xml", "<mod><name>my_mod</name><init><set id='who' value='\"again\"'/></init></mod>");
  const std::string core = write("c_core/mod.xml", "<mod><name>TEST CORE</name><init><set id='order' value='\"fake\"'/></init></mod>");
  useRoots({scratch()});
  ModHandler::loadData();
  EXPECT_EQ(var("who"), "first");
  EXPECT_EQ(var("order"), "core");
  EXPECT_EQ(enableOrder(), (std::vector<std::string>{"Test Core", "My Mod"}));
  EXPECT_EQ(ModHandler::mods->length(), 2);
  EXPECT_EQ(ModHandler::getModInfo(String("my mod"))->path.std(), scratch() + "/a_first/");
  EXPECT_EQ(ModHandler::getModInfo(String("Test Core"))->path.std(), "tests/fixtures/mods/core/");
  EXPECT_TRUE(traced("Failed to load mod: " + again + "\nFile: " + again +
                     "\nError: The mod name my_mod is taken by the mod in " + scratch() + "/a_first/"));
  EXPECT_TRUE(traced("Failed to load mod: " + core + "\nFile: " + core +
                     "\nError: The mod name TEST CORE is taken by the core data"));
  EXPECT_EQ(AdvApp::getResource(String(""), String("{mod:test core}/x.png")).std(), "tests/fixtures/mods/core/x.png");
  (void)first;
}

// A description that takes its block from another mod's folder would take
// that folder as its own: the other mod's stored choice and paths.
TEST_F(ModSafetyTest, ABlockFromAnotherModsFolderIsRefused) {
  write("a_victim/mod.xml", "<mod><name>Victim</name><include id='block.xml'/></mod>");
  write("a_victim/block.xml", "<mod><init><set id='victim' value='true'/></init></mod>");
  const std::string evil = write("b_evil/mod.xml", "<mod><name>Evil</name><include id='{mod:Victim}/block.xml'/></mod>");
  write("c_nested/mod.xml", "<mod><name>Nested</name><include id='part/block.xml'/></mod>");
  write("c_nested/part/block.xml", "<mod><init><set id='nested' value='true'/></init></mod>");
  useRoots({scratch()});
  ModHandler::loadData();
  EXPECT_FALSE(ModHandler::getModInfo(String("Evil")));
  EXPECT_TRUE(traced("Failed to load mod: " + evil + "\nFile: " + evil + "\nError: The init block of Evil lies outside its folder " +
                     scratch() + "/b_evil/: " + scratch() + "/a_victim/"));
  EXPECT_EQ(enableOrder(), (std::vector<std::string>{"Test Core", "Victim", "Nested"}));
  EXPECT_EQ(var("nested"), "true");
  EXPECT_EQ(ModHandler::getModInfo(String("Nested"))->path.std(), scratch() + "/c_nested/part/");
}

// Links inside a mod folder are followed only while they stay inside it.
TEST_F(ModSafetyTest, LinksOutOfAModFolderAreRefusedLikeATextualClimb) {
  const std::string out = outside();
  write("evil/real/inner.xml", "<defs><set id='inner' value='true'/></defs>");
  write("evil/mod.xml",
        "<mod><name>Evil</name><init>"
        "<include id='defs/canary.xml'/>"
        "<include id='file.xml'/>"
        "<include id='{mod:Evil}/file.xml'/>"
        "<include id='alias/inner.xml'/>"
        "<set id='done' value='true'/>"
        "</init></mod>");
  const fs::path evil = fs::path(scratch()) / "evil";
  fs::create_directory_symlink(fs::path(out) / "defs", evil / "defs");
  fs::create_symlink(fs::path(out) / "canary.xml", evil / "file.xml");
  fs::create_directory_symlink(evil / "real", evil / "alias");  // stays inside: fine
  // A mod folder and a description that are links to elsewhere are no mods.
  fs::create_directories(fs::path(out) / "linked");
  std::ofstream(fs::path(out) / "linked" / "mod.xml") << "<mod><name>Linked</name><init/></mod>";
  fs::create_directory_symlink(fs::path(out) / "linked", fs::path(scratch()) / "linked");
  fs::create_directories(fs::path(scratch()) / "desc");
  fs::create_symlink(fs::path(out) / "linked" / "mod.xml", fs::path(scratch()) / "desc" / "mod.xml");
  useRoots({scratch()});
  ModHandler::loadData();
  ASSERT_TRUE(ModHandler::modEnabled(String("Evil"))) << tracedLine("Failed");
  EXPECT_EQ(var("canary"), "null");
  EXPECT_EQ(var("inner"), "true");
  EXPECT_EQ(var("done"), "true");
  const std::string folder = scratch() + "/evil";
  EXPECT_TRUE(traced("Warning: resource path refused, it climbs out of its folder " + folder + ": defs/canary.xml"));
  EXPECT_TRUE(traced("Warning: resource path refused, it climbs out of its folder " + folder + ": file.xml"));
  EXPECT_TRUE(traced("Warning: resource path refused, it leaves the folder " + folder + ": {mod:Evil}/file.xml"));
  EXPECT_FALSE(ModHandler::getModInfo(String("Linked")));
  EXPECT_EQ(ModHandler::mods->length(), 2);
  EXPECT_TRUE(traced("Warning: resource path refused, it leaves the folder " + scratch() + ": " + scratch() + "/linked"));
  EXPECT_TRUE(traced("Warning: resource path refused, it leaves the folder " + scratch() + "/desc: " + scratch() +
                     "/desc/mod.xml"));
}

TEST_F(ModSafetyTest, StaysInsideResolvesLinksOfBothSides) {
  const std::string out = outside();
  write("m/a.xml", "<a/>");
  const fs::path m = fs::path(scratch()) / "m";
  fs::create_directory_symlink(fs::path(out), m / "away");
  fs::create_directory_symlink(m, fs::path(out) / "back");
  fs::create_directories(m / "real");
  fs::create_directory_symlink(m / "real", m / "alias");
  fs::create_symlink(fs::path(out) / "canary.xml", m / "file.xml");
  struct Case {
    std::string path, folder;
    bool inside;
  };
  const Case cases[] = {
      {scratch() + "/m/a.xml", scratch() + "/m", true},
      {scratch() + "/m/missing/x.xml", scratch() + "/m", true},  // need not exist
      {scratch() + "/m/away/canary.xml", scratch() + "/m", false},
      {scratch() + "/m/away/back/a.xml", scratch() + "/m", true},  // out and back in
      {out + "/back/a.xml", scratch() + "/m", true},                // the folder's own files by another way
      {scratch() + "/m", scratch() + "/m", true},
      {scratch() + "/m/../x.xml", scratch() + "/m", false},
      {"no/such/file.png", "", true},  // relative to the working folder, nothing of it there
      {"../no-such-file.png", "", false},
      {scratch() + "/m/file.xml", scratch() + "/m", false},          // the last name a link out
      {scratch() + "/m/away/x/y.png", scratch() + "/m", false},      // a link out, then missing names
      {scratch() + "/m/alias/b.xml", scratch() + "/m", true},        // a link that stays inside
      {scratch() + "/m/a.xml/x", scratch() + "/m", true},            // below a file: nothing there
      {scratch() + "/m/./a.xml", scratch() + "/m", true},
      {scratch() + "/m/a.xml", scratch() + "/m/", true},             // the folder spelt with a closing "/"
      {scratch() + "/m/a.xml", scratch() + "/m/../m", true},
      {out + "/back/a.xml", out + "/back", true},                    // a folder that is a link itself
      {out + "/back/away/canary.xml", out + "/back", false},
      {scratch() + "/mx/a.xml", scratch() + "/m", false},            // a sibling sharing the name's start
  };
  for (const Case& c : cases) EXPECT_EQ(AdvApp::staysInside(String(c.path), String(c.folder)), c.inside) << c.path;
}

// A game folder of its own as the working folder, as players run the game:
// the core in data/core, mods in data/mods, in import and in the storage
// folder's mods, the loader's default roots.
class GameFolderTest : public ModSafetyTest {
 protected:
  void SetUp() override {
    ModSafetyTest::SetUp();
    game_ = fs::path(scratch()).parent_path() / "game";
    fs::create_directories(game_ / "data" / "core");
    std::ofstream(game_ / "data" / "core" / "mod.xml") << "<mod><name>Game Core</name><init/></mod>";
    previous_ = fs::current_path();
    fs::current_path(game_);
    ModHandler::coreFile = String("data/core/mod.xml");
    ModHandler::uiFile = String("data/ui/ui.xml");
    ModHandler::modRoots = nullptr;
  }
  void TearDown() override {
    std::error_code ec;
    fs::current_path(previous_, ec);
    ModSafetyTest::TearDown();
  }
  // A mod under `root` whose files and folders are links out of it, to the
  // canaries, a keyboard and a font outside; one link stays inside.
  void hostileMod(const fs::path& root, const std::string& name, const std::string& out) {
    const fs::path mod = root / name;
    fs::create_directories(mod / "real");
    std::ofstream(mod / "real" / "inner.xml") << "<defs><set id='inner_" + name + "' value='true'/></defs>";
    std::ofstream(mod / "mod.xml") << "<mod><name>" + name + "</name><init>"
                                      "<include id='defs/canary.xml'/><include id='file.xml'/>"
                                      "<include id='{mod:" + name + "}/file.xml'/><include id='alias/inner.xml'/>"
                                      "<lang id='zz' keyboard='kb.xml' font='f.fnt'/>"
                                      "<set id='done_" + name + "' value='true'/></init></mod>";
    fs::create_directory_symlink(fs::path(out) / "defs", mod / "defs");
    fs::create_symlink(fs::path(out) / "canary.xml", mod / "file.xml");
    fs::create_symlink(fs::path(out) / "kb.xml", mod / "kb.xml");
    fs::create_symlink(fs::path(out) / "f.fnt", mod / "f.fnt");
    fs::create_directory_symlink(fs::absolute(mod / "real"), mod / "alias");
  }
  fs::path game_, previous_;
};

TEST_F(GameFolderTest, LinksOutOfModsInEveryModFolderAreRefused) {
  const std::string out = outside();
  const fs::path source(CRAGMERE_SOURCE_DIR);
  fs::copy_file(source / "data" / "keyboards" / "default.xml", fs::path(out) / "kb.xml");
  fs::copy_file(source / "data" / "fonts" / "font.fnt", fs::path(out) / "f.fnt");
  fs::create_directories(fs::path(out) / "linked");
  std::ofstream(fs::path(out) / "linked" / "mod.xml") << "<mod><name>Linked</name><init/></mod>";
  const fs::path stored = fs::path(home()) / "cragmere" / ".modio" / "mods";
  hostileMod("data/mods", "local", out);
  hostileMod(stored, "downloaded", out);
  hostileMod("import", "imported", out);
  fs::create_directory_symlink(fs::path(out) / "linked", "data/mods/linked");
  fs::create_directory_symlink(fs::path(out) / "linked", stored / "linked");
  ModHandler::loadData();

  EXPECT_EQ(var("canary"), "null");
  EXPECT_FALSE(ModHandler::getModInfo(String("Linked")));
  EXPECT_EQ(ModHandler::mods->length(), 4);
  for (const std::string name : {"local", "downloaded", "imported"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ModHandler::modEnabled(String(name))) << tracedLine("Failed");
    EXPECT_EQ(var(("done_" + name).c_str()), "true");
    EXPECT_EQ(var(("inner_" + name).c_str()), "true");
    const std::string folder =
        name == "local" ? "data/mods/local" : name == "imported" ? "import/imported" : (stored / name).string();
    for (const std::string file : {"defs/canary.xml", "file.xml", "kb.xml", "f.fnt"})
      EXPECT_TRUE(traced("Warning: resource path refused, it climbs out of its folder " + folder + ": " + file)) << file;
    EXPECT_TRUE(traced("Warning: resource path refused, it leaves the folder " + folder + ": {mod:" + name + "}/file.xml"));
  }
  EXPECT_TRUE(traced("Warning: resource path refused, it leaves the folder data/mods: data/mods/linked"));
  EXPECT_TRUE(traced("Warning: resource path refused, it leaves the folder " + stored.string() + ": " +
                     (stored / "linked").string()));
  // The language loaded, with neither the keyboard nor the font behind the links.
  using orvex::common::Lang;
  EXPECT_TRUE(Lang::exists(String("zz")));
  EXPECT_FALSE(Lang::keyboardCache && Lang::keyboardCache->exists(String("data/mods/local/kb.xml")));
  EXPECT_FALSE(Lang::fontCache && Lang::fontCache->exists(String("data/mods/local/f.fnt")));
}

// A language and a font of a mod's own, in each of the folders mods come
// from, load from that folder: the downloaded mods' folder is absolute.
TEST_F(GameFolderTest, ModLanguagesFindTheirKeyboardAndFontInEveryModFolder) {
  const fs::path source(CRAGMERE_SOURCE_DIR);
  const fs::path stored = fs::path(home()) / "cragmere" / ".modio" / "mods";
  struct Where {
    fs::path root;
    std::string name, lang;
  };
  const Where where[] = {{"data/mods", "local", "l1"}, {stored, "downloaded", "l2"}, {"import", "imported", "l3"}};
  for (const Where& w : where) {
    const fs::path mod = w.root / w.name;
    fs::create_directories(mod / "lang");
    fs::copy_file(source / "data" / "keyboards" / "default.xml", mod / "lang" / "kb.xml");
    fs::copy_file(source / "data" / "fonts" / "font.fnt", mod / "lang" / "f.fnt");
    std::ofstream(mod / "mod.xml") << "<mod><name>" + w.name + "</name><init>"
                                      "<lang id='" + w.lang + "' keyboard='lang/kb.xml' font='lang/f.fnt'/>"
                                      "<font id='font_" + w.name + "' path='lang/f.fnt'/></init></mod>";
  }
  ModHandler::loadData();

  using orvex::common::Lang;
  for (const Where& w : where) {
    SCOPED_TRACE(w.name);
    ASSERT_TRUE(ModHandler::modEnabled(String(w.name))) << tracedLine("Failed");
    rt::Ref<Lang> lang = Lang::getLang(String(w.lang));
    ASSERT_TRUE(lang->font);
    ASSERT_TRUE(lang->keyboard);
    EXPECT_NE(lang->keyboard.get(), Lang::defaultKeyboard.get());
    rt::Ref<orvex::common::mutables::Mutable> named =
        orvex::text::FontManager::font_map->get(String("font_" + w.name));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->get().as<orvex::text::Font>().get(), lang->font.get());
  }
  EXPECT_FALSE(traced("Warning: Refused path outside the data folders"));
}

}  // namespace
