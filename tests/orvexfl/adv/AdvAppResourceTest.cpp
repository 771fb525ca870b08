// Resource paths (prefixes, the dot test, normalising, refused paths) and the
// local stores the application layer opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "orvexfl/XmlPath.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/adv/AdvAppTestSupport.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/MapEventHandler.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace orvexfl::adv::test {
namespace {

std::vector<std::string>* traced = nullptr;
void recordTrace(const rt::Dynamic& v, const rt::PosInfos&) {
  if (traced) traced->push_back(v.toString().std());
}

class ResourceTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    AdvApp::modLookup = rt::fn([](rt::String id) -> rt::Dynamic {
      if (id == "big_pack") return rt::Dynamic(rt::anon({{"path", "data/mods/big_pack/"}}));
      if (id == "far") return rt::Dynamic(rt::anon({{"path", "/home/u/.modio/mods/far/"}}));
      if (id == "thrower") rt::throwString("lookup failed");
      return rt::Dynamic();
    });
    traced = &lines;
    previous_ = rt::Trace::setFunction(&recordTrace);
  }
  void TearDown() override {
    rt::Trace::setFunction(previous_);
    traced = nullptr;
    AppTest::TearDown();
  }
  std::vector<std::string> lines;
  rt::TraceFn previous_ = nullptr;
};

struct Case {
  const char* root;
  const char* path;
  bool dotTest;
  const char* want;  // null: refused
};

TEST_F(ResourceTest, PrefixesDotTestAndNormalising) {
  const Case cases[] = {
      {"", "{core}x.png", true, "data/corex.png"},
      {"", "{core}/fonts/a.fnt", true, "data/core/fonts/a.fnt"},
      {"x/", "{core}/music", true, "{core}/music"},
      {"x/", "{core}/music", false, "data/core/music"},
      {"data/mods/m1/", "song.ogg", true, "data/mods/m1/song.ogg"},
      {"data/mods/m1/", "readme", true, "readme"},
      {"any/where/", "readme", true, "readme"},
      {"", "{mod:Big Pack}/a.png", true, "data/mods/big_pack/a.png"},
      {"", "{mod:BIG PACK}/img/x.png", true, "data/mods/big_pack/img/x.png"},
      {"", "{mod:far}/a.png", true, "/home/u/.modio/mods/far/a.png"},
      {"data/mods/m1/", "img/./a/../b.png", true, "data/mods/m1/img/b.png"},
      {"data/mods/m1/sub/", "../b.png", true, "data/mods/m1/b.png"},
      {"data/core/", "../ui/x.png", true, "data/ui/x.png"},
      {"", "{core}/a//../b.png", true, "data/core/b.png"},
      {"import/m/", "a/b.png", true, "import/m/a/b.png"},
      {"data/r/", "{mod:thrower}/a.png", true, "data/r/{mod:thrower}/a.png"},  // a failing lookup: root + path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root) + " + " + c.path);
    EXPECT_EQ(AdvApp::getResource(c.root, c.path, c.dotTest), rt::String(c.want));
  }
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(AdvApp::getResource("data/", rt::String()).isNull());
  EXPECT_EQ(AdvApp::_getResource("data/mods/m1/", "readme"), rt::String("readme"));
}

TEST_F(ResourceTest, PathsOutOfTheirFolderAreRefusedWithAWarning) {
  const Case cases[] = {
      {"data/mods/m1/", "/etc/passwd.txt", true, nullptr},        // absolute
      {"data/mods/m1/", "../m2/a.png", true, nullptr},            // into another mod
      {"data/mods/m1/sub/", "../../m2/a.png", true, nullptr},
      {"data/mods/m1/", "../../../etc/x.png", true, nullptr},
      {"data/core/", "../../x.png", true, nullptr},               // out of the data root
      {"", "../a.png", true, nullptr},                            // above the working folder
      {"import/m/", "../n/a.png", true, nullptr},
      {"/home/u/.modio/mods/far/", "../other/a.png", true, nullptr},
      {"", "{core}/../mods/m1/a.png", true, nullptr},
      {"", "{core}/../../x.png", true, nullptr},
      {"", "{core}x/../mods/m1/a.png", true, nullptr},            // glued, then climbing
      {"", "{mod:Big Pack}/../other/a.png", true, nullptr},
      {"", "{mod:Big Pack}2/a.png", true, nullptr},               // glued: a sibling folder
      {"", "{mod:nobody}/a.png", true, nullptr},                  // no such mod
      {"", "{mod:Big Pack/a.png", true, nullptr},                 // no closing brace
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.root) + " + " + c.path);
    lines.clear();
    EXPECT_TRUE(AdvApp::getResource(c.root, c.path, c.dotTest).isNull());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Warning: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(c.path), std::string::npos) << lines[0];
  }
}

// A plain path resolves only inside the game's own folders: a root a
// script gave (the folder of an XmlPath it made or changed) that lies
// elsewhere is refused like a textual climb, while the loader's roots and
// the storage folder's own folders stay usable (not the stores and the key
// file in it).
TEST_F(ResourceTest, RootsOutsideTheGameFoldersResolveNothing) {
  namespace fs = std::filesystem;
  const fs::path outside = home_.parent_path() / (home_.filename().string() + "-outside");
  fs::create_directories(outside / ".modio" / "mods" / "m");
  std::ofstream(outside / "canary.xml") << "<defs><set id='canary' value='true'/></defs>";
  const std::string storage = platform::System::dataDirectory() + "/cragmere/";
  fs::create_directories(storage + ".modio/mods/far");
  fs::create_directory_symlink(outside, storage + ".modio/mods/far/out");
  const std::string out = outside.string() + "/";
  struct Row {
    std::string root, path;
    const char* want;  // null: refused; else the result less the root
  };
  const Row rows[] = {
      {"/", "etc/passwd.xml", nullptr},
      {"/", "/etc/passwd.xml", nullptr},
      {"/etc/", "passwd.xml", nullptr},
      {"/etc/../", "etc/passwd.xml", nullptr},
      {out, "canary.xml", nullptr},
      {out + ".modio/mods/m/", "a.xml", nullptr},  // a mod folder's shape, but no root of the loader
      {"src/", "main.xml", nullptr},                // the working folder outside data/
      {storage + ".modio/mods/far/", "out/canary.xml", nullptr},  // a link out of the storage folder
      {storage + ".modio/mods/far/", "x/../y.png", "y.png"},
      {storage, "shots/a.png", "shots/a.png"},
      // The user's stores and the key that seals their secrets are no resource.
      {storage, "secret.key", nullptr},
      {storage, "settings.store", nullptr},
      {storage + "shots/../", "saves.store", nullptr},
      {"", "data/ui/a.png", "data/ui/a.png"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.root + " + " + r.path);
    lines.clear();
    const rt::String got = AdvApp::getResource(rt::String(r.root), rt::String(r.path));
    if (!r.want) {
      EXPECT_TRUE(got.isNull()) << got.std();
      EXPECT_EQ(lines.size(), 1u);
      if (lines.empty()) continue;
      EXPECT_EQ(lines[0].rfind("Warning: resource path refused, ", 0), 0u) << lines[0];
      EXPECT_NE(lines[0].find(r.path), std::string::npos) << lines[0];
    } else {
      EXPECT_EQ(got.std(), r.root + r.want);
      EXPECT_TRUE(lines.empty()) << lines[0];
    }
  }
  // A folder the loader scans is one of the game's, wherever it lies.
  ModHandler::modRoots = rt::make<rt::Array<rt::String>>(std::vector<rt::String>{rt::String(outside.string())});
  lines.clear();
  EXPECT_EQ(AdvApp::getResource(rt::String(out + "m/"), "a.png").std(), out + "m/a.png");
  EXPECT_TRUE(lines.empty());
  ModHandler::modRoots = nullptr;

  // Run as data: an include under a script-made root never reads the file.
  ModHandler::installScriptHooks();
  auto vars = events::EventHandler::createVariables();
  for (const std::string& root : {std::string("/"), out}) {
    const std::string id = root == "/" ? outside.string().substr(1) + "/canary.xml" : "canary.xml";
    auto view = rt::make<XmlPath>(rt::Xml::parseElement(rt::String("<e><include id='" + id + "'/></e>")), rt::String(root));
    auto handler = rt::make<events::MapEventHandler>(view, rt::make<rt::DynStringMap>(), vars);
    handler->start();
    EXPECT_TRUE(vars->get(rt::String("canary")).isNull()) << root;
  }
  std::error_code ec;
  fs::remove_all(outside, ec);
}

// What the checks learn of folders is kept while the mods stay as loaded, a
// file's own name never: a file turned into a link to a store is refused by
// the next check, a folder turned into one after the next load of the mods.
TEST_F(ResourceTest, LinksMadeLaterAreSeenByTheNextCheckOrAfterTheNextLoad) {
  namespace fs = std::filesystem;
  const std::string storage = platform::System::dataDirectory() + "/cragmere/";
  fs::create_directories(storage + "shots/deep");
  std::ofstream(storage + "settings.store") << "sealed";
  std::ofstream(storage + "shots/a.png") << "png";
  std::ofstream(storage + "shots/deep/b.png") << "png";
  const rt::String root(storage);
  EXPECT_EQ(AdvApp::getResource(root, "shots/a.png").std(), storage + "shots/a.png");
  EXPECT_EQ(AdvApp::getResource(root, "shots/deep/b.png").std(), storage + "shots/deep/b.png");
  lines.clear();
  fs::remove(storage + "shots/a.png");
  fs::create_symlink(storage + "settings.store", storage + "shots/a.png");
  EXPECT_TRUE(AdvApp::getResource(root, "shots/a.png").isNull());
  EXPECT_EQ(lines.size(), 1u);
  // The folder "deep" becomes a link to the storage folder itself.
  fs::remove_all(storage + "shots/deep");
  fs::create_directory_symlink(storage, storage + "shots/deep");
  ModHandler::modInfo = rt::make<rt::StringMap<rt::Ref<ModInfo>>>();  // as a load of the mods makes
  lines.clear();
  EXPECT_TRUE(AdvApp::getResource(root, "shots/deep/settings.store").isNull());
  EXPECT_EQ(lines.size(), 1u);
  std::error_code ec;
  fs::remove_all(storage + "shots", ec);
}

// An answer is given again while its file stays what it was; a name that
// was missing, and everything below it, is asked again by the next check: a
// folder made later as a link to the storage folder leads no path to a store.
TEST_F(ResourceTest, AnswersGivenAgainStillSeeFoldersMadeLater) {
  namespace fs = std::filesystem;
  const std::string storage = platform::System::dataDirectory() + "/cragmere/";
  fs::create_directories(storage + "shots");
  std::ofstream(storage + "settings.store") << "sealed";
  std::ofstream(storage + "shots/a.png") << "png";
  const rt::String root(storage);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(AdvApp::getResource(root, "shots/a.png").std(), storage + "shots/a.png");
  EXPECT_EQ(AdvApp::getResource(root, "shots/later/settings.store").std(), storage + "shots/later/settings.store");
  EXPECT_TRUE(lines.empty());
  fs::create_directory_symlink(storage, storage + "shots/later");
  EXPECT_TRUE(AdvApp::getResource(root, "shots/later/settings.store").isNull());
  EXPECT_EQ(lines.size(), 1u);
  // A file turned into a folder is no longer the answer's file: checked again.
  fs::remove(storage + "shots/a.png");
  fs::create_directory(storage + "shots/a.png");
  EXPECT_EQ(AdvApp::getResource(root, "shots/a.png").std(), storage + "shots/a.png");
  std::error_code ec;
  fs::remove_all(storage + "shots", ec);
}

TEST_F(ResourceTest, ModPathsFindTheLoadedModsOfTheLoader) {
  AdvApp::modLookup = nullptr;  // the loader's own lookup
  EXPECT_TRUE(AdvApp::getResource("", "{mod:Big Pack}/a.png").isNull());  // nothing loaded yet
  ASSERT_EQ(lines.size(), 1u);
  auto info = rt::make<ModInfo>(rt::EmptyTag{});
  info->path = "data/mods/big_pack/";
  ModHandler::modInfo = rt::make<rt::StringMap<rt::Ref<ModInfo>>>();
  ModHandler::modInfo->set("big_pack", info);
  EXPECT_EQ(AdvApp::getResource("", "{mod:BIG PACK}/img/../a.png"), rt::String("data/mods/big_pack/a.png"));
}

TEST_F(AppTest, StoresOpenInTheTitleFolderAndMirrorTheSlots) {
  EXPECT_EQ(AdvApp::storeFolder("My Game"), rt::String("mygame"));
  {
    auto saves = platform::SharedObject::getLocal("saves", "mygame");
    saves->data = rt::anon({{"slot3", "three"}, {"slot0", 7}});
    saves->flush();
    platform::SharedObject::closeAll();
  }
  AdvApp::openStores("My Game");
  ASSERT_TRUE(AdvApp::settings && AdvApp::_saves);
  EXPECT_EQ(AdvApp::settings->filePath(), (home_ / "mygame" / "settings.store").string());
  EXPECT_EQ(AdvApp::_saves->filePath(), (home_ / "mygame" / "saves.store").string());
  ASSERT_EQ(AdvApp::saves->size(), 2);
  EXPECT_EQ(AdvApp::saves->keys()[0], rt::String("slot3"));
  EXPECT_EQ(AdvApp::saves->get("slot3").toString(), rt::String("three"));
  EXPECT_EQ(AdvApp::saves->get("slot0").toInt(), 7);
}

TEST_F(AppTest, OnlyTheBoolTrueCountsAsASettingThatIsOn) {
  EXPECT_FALSE(AdvApp::settingTrue("fullscreen"));  // no store yet
  AdvApp::openStores(kTitle);
  AdvApp::settings->data = rt::anon({{"a", true}, {"b", 1}, {"c", "true"}, {"d", false}});
  EXPECT_TRUE(AdvApp::settingTrue("a"));
  for (const char* k : {"b", "c", "d", "missing"}) EXPECT_FALSE(AdvApp::settingTrue(k)) << k;
}

}  // namespace
}  // namespace orvexfl::adv::test
