// Dropped files: mod archives installed below the import folder, refused
// entry names, damaged and oversized archives, replacing an imported mod.

#include <fstream>

#include "mining/support/SaveTest.hpp"
#include "mining/support/ZipWriter.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"

namespace mining::test {
namespace {

namespace fs = std::filesystem;
using orvexfl::adv::ModHandler;

// Writes small archives into the test's directory, hands them to Main and then looks at the
// message shown and at what arrived on disk. Main and ModHandler take their paths and callbacks
// from static fields, so SetUp must fill those before the first drop.
class MainDroppedFilesTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    fs::create_directories(dir_ / "import");
    Main::importRoot = rt::String((dir_ / "import").string() + "/");
    ModHandler::installScriptHooks();
    ModHandler::uiFile = rt::String("tests/fixtures/mods/no-ui.xml");
    ModHandler::coreFile = rt::String("tests/fixtures/mods/core/mod.xml");
    auto roots = rt::make<rt::Array<rt::String>>();
    roots->push(rt::String((dir_ / "import").string()));
    ModHandler::modRoots = roots;
    // The callback is stored in a static field, so it captures its own share of the message list
    // and not the fixture, which it could outlive.
    auto list = messages_;
    Main::onDropMessage = rt::nativeFunction([list](rt::Args a) {
      // Joins the arguments as "first/second", plus ": third" when the third is not null, for
      // example "modio/import_mod: My Mod".
      list->push_back(a[0].toString().std() + "/" + a[1].toString().std() + (a[2].isNull() ? "" : ": " + a[2].toString().std()));
      return rt::Dynamic();
    });
  }
  std::string zipFile(const ZipWriter& z, const char* name = "drop.zip") {
    const fs::path p = dir_ / name;
    rt::Ref<rt::io::Bytes> b = z.bytes();
    // The stream is a temporary that closes at the end of this statement, so the archive is
    // complete on disk before its path is returned. Calls with the default name overwrite the same
    // file.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b->ptr()), static_cast<std::streamsize>(b->size()));
    return p.string();
  }
  void drop(const ZipWriter& z) {
    // Cleared first, so that an empty last() means this drop gave no message.
    messages_->clear();
    Main::importZip(rt::String(zipFile(z)));
  }
  std::string last() const { return messages_->empty() ? std::string() : messages_->back(); }
  // The mod folders below the import folder (temporary folders are hidden).
  std::vector<fs::path> folders() const {
    std::vector<fs::path> out;
    // The iterator gives each entry whatever its name, so a temporary folder left behind by an
    // import would raise the counts the tests compare.
    for (const auto& e : fs::directory_iterator(dir_ / "import")) out.push_back(e.path());
    return out;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static ZipWriter mod(const char* name) {
    ZipWriter z;
    z.add("mod.xml", std::string("<mod><name>") + name + "</name><init></init></mod>");
    return z;
  }
  std::shared_ptr<std::vector<std::string>> messages_ = std::make_shared<std::vector<std::string>>();
};

TEST_F(MainDroppedFilesTest, InstallsAModIntoANewFolderOfEightHexDigits) {
  ZipWriter z = mod("My Mod");
  // The backslash must be taken as a folder separator, so the file is looked for in "data" below.
  // The entry "empty/" names a folder without files, and no folder is made for it.
  z.add("data\\items.xml", "<items/>").add("empty/", "", ZipWriter::Options{false, std::nullopt, false});
  drop(z);
  EXPECT_EQ(last(), "modio/import_mod: My Mod") << last();
  std::vector<fs::path> made = folders();
  ASSERT_EQ(made.size(), 1u);
  const std::string name = made[0].filename().string();
  EXPECT_EQ(name.size(), 8u);
  EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF"), std::string::npos) << name;
  EXPECT_EQ(read(made[0] / "data" / "items.xml"), "<items/>");
  EXPECT_FALSE(fs::exists(made[0] / "empty"));
  // The id comes from the name in lower case with the space as an underscore: "My Mod" becomes
  // "my_mod".
  ASSERT_TRUE(ModHandler::modInfo->exists(rt::String("my_mod")));
}

TEST_F(MainDroppedFilesTest, EntriesThatWouldLeaveTheModFolderAreSkipped) {
  ZipWriter z = mod("Safe");
  z.add("ok.txt", "ok");
  // Covers steps to the parent folder with either kind of slash, an absolute path, a drive letter
  // and a bare colon. A bad entry is passed over and the rest of the mod is still installed.
  for (const char* bad : {"../evil.txt", "/abs.txt", "C:/drive.txt", "a/../../up.txt", "a\\..\\..\\up2.txt", "..", "x:y"})
    z.add(bad, "bad");
  // The length is given because a plain C string would end at the zero byte: 3 letters, the zero
  // and 8 more characters make 12.
  z.add(std::string("nul\0name.txt", 12), "bad");
  // Written as a symbolic link whose content is the link target. Neither a link nor a plain file
  // of that name may appear.
  z.add("link", "/etc/passwd", ZipWriter::Options{false, std::nullopt, true});
  drop(z);
  EXPECT_EQ(last(), "modio/import_mod: Safe");
  std::vector<fs::path> made = folders();
  ASSERT_EQ(made.size(), 1u);
  size_t files = 0;
  // Walks the whole test directory and not just the import folder, so a file that landed one level
  // too high is found as well.
  for (const auto& e : fs::recursive_directory_iterator(dir_)) {
    if (!e.is_regular_file()) continue;
    ++files;
    EXPECT_NE(read(e.path()), "bad") << e.path();
  }
  EXPECT_EQ(files, 3u);  // the archive, mod.xml, ok.txt
  EXPECT_FALSE(fs::exists(made[0] / "link"));
}

TEST_F(MainDroppedFilesTest, ArchivesWithoutAUsableDescriptionAreBadMods) {
  ZipWriter sub;
  sub.add("folder/mod.xml", "<mod><name>Deep</name></mod>");
  ZipWriter empty;
  empty.add("mod.xml", "", ZipWriter::Options{false, std::nullopt, false});
  ZipWriter noName;
  noName.add("mod.xml", "<mod><title>x</title></mod>");
  ZipWriter broken;
  broken.add("mod.xml", "<mod><name>x</mod>");
  // The third value is the text expected in the trace; an empty one means that the case is checked
  // by its message alone.
  for (auto [what, zip, log] : {std::tuple{"sub-folder", &sub, ""}, std::tuple{"empty", &empty, ""},
                                std::tuple{"no name", &noName, "No mod name defined."},
                                std::tuple{"broken xml", &broken, "Invalid XML"}}) {
    SCOPED_TRACE(what);
    // Without this, a trace line from an earlier case could satisfy the check of a later one.
    saveTrace().clear();
    drop(*zip);
    EXPECT_EQ(last(), "modio/bad_mod");
    if (*log) {
      EXPECT_TRUE(traced(log));
    }
  }
  // A file that is no archive at all must end in the same message as an archive with a bad
  // description.
  const fs::path junk = dir_ / "junk.zip";
  std::ofstream(junk) << "not an archive";
  messages_->clear();
  Main::importZip(rt::String(junk.string()));
  EXPECT_EQ(last(), "modio/bad_mod");
  EXPECT_TRUE(folders().empty());
}

TEST_F(MainDroppedFilesTest, InflatedSizesAreCapped) {
  // The limit is 1 MiB for one entry. The first archive declares 100 bytes but inflates to 8 MiB,
  // so the declared size alone cannot stop it and the import fails. The second holds 4 bytes but
  // declares 2 MiB and is turned away as a bad mod. Neither may leave a folder behind.
  Main::maxEntryBytes = 1 << 20;
  ZipWriter bomb = mod("Bomb");
  bomb.add("big.bin", std::string(8 << 20, '\0'), ZipWriter::Options{true, 100u});
  drop(bomb);
  EXPECT_EQ(last(), "modio/import_fail");
  EXPECT_TRUE(folders().empty());
  ZipWriter huge = mod("Huge");
  huge.add("big.bin", "tiny", ZipWriter::Options{true, 2u << 20});
  drop(huge);
  EXPECT_EQ(last(), "modio/bad_mod");
  EXPECT_TRUE(folders().empty());
}

TEST_F(MainDroppedFilesTest, AnImportedModOfTheSameIdIsReplacedOnlyWhenAccepted) {
  ZipWriter first = mod("My Mod");
  first.add("old.txt", "old");
  drop(first);
  ASSERT_EQ(folders().size(), 1u);
  const fs::path original = folders()[0];
  // Differs from the first name in case only, so both give the id "my_mod" and the prompt must
  // appear.
  ZipWriter second = mod("my mod");
  second.add("new.txt", "new");
  std::string asked;
  // Accepting comes first: the second pass then declines against the folder that was just
  // replaced, and the checks after the loop see the result of both.
  for (bool accept : {true, false}) {
    Main::onReplacePrompt = rt::nativeFunction([accept, &asked](rt::Args a) {
      asked = "asked";
      // The prompt receives two functions, a[1] to go on with the replacement and a[2] to decline.
      rt::callFunction(accept ? a[1] : a[2], {});
      return rt::Dynamic();
    });
    asked.clear();
    drop(second);
    EXPECT_EQ(asked, "asked");
    // Declining imports nothing and says nothing.
    EXPECT_EQ(last(), accept ? "modio/import_mod: my mod" : "");
  }
  // Accepting replaced the first folder's files; declining made no second
  // copy, whose taken name the loader would refuse.
  EXPECT_EQ(folders().size(), 1u);
  // The folder keeps its path but not its former content: a replacement does not merge the old
  // files with the new.
  EXPECT_FALSE(fs::exists(original / "old.txt"));
  EXPECT_EQ(read(original / "new.txt"), "new");
}

TEST_F(MainDroppedFilesTest, AFailedReplaceKeepsTheOldFolder) {
  ZipWriter first = mod("Keep");
  first.add("old.txt", "old");
  drop(first);
  ASSERT_EQ(folders().size(), 1u);
  const fs::path original = folders()[0];
  Main::onReplacePrompt = rt::nativeFunction([](rt::Args a) {
    rt::callFunction(a[1], {});
    return rt::Dynamic();
  });
  ZipWriter clash = mod("Keep");
  // "a" is first a file and then has to be a folder, so the import breaks while it is writing
  // files, after the replacement was accepted. The old folder must still be whole and no
  // half-written one may remain.
  clash.add("a", "file").add("a/b", "needs a to be a folder");
  drop(clash);
  EXPECT_EQ(last(), "modio/import_fail");
  EXPECT_EQ(read(original / "old.txt"), "old");
  EXPECT_EQ(folders().size(), 1u);
}

TEST_F(MainDroppedFilesTest, OutsideTheTitleScreenADropOnlyAnswers) {
  messages_->clear();
  Main::dropFile(rt::String(zipFile(mod("Any"))));
  // The archive is valid, yet away from the title screen the answer is this message and nothing is
  // unpacked.
  EXPECT_EQ(last(), "options/import_save");
  EXPECT_TRUE(folders().empty());
}

TEST_F(MainDroppedFilesTest, OnTheTitleScreenOnlyANameEndingInZipIsAnArchive) {
  ASSERT_TRUE(Main::getContainer());
  // The title screen sits one level down, inside a layer at index 0 of the container, and
  // isTitleScreen must find it there.
  auto layer = rt::make<platform::display::Sprite>();
  layer->addChild(rt::make<mining::ui::TitleScreen>());
  Main::getContainer()->addChildAt(layer, 0);
  ASSERT_TRUE(Main::isTitleScreen());
  auto imported = std::make_shared<std::vector<std::string>>();
  Main::onImportSave = rt::nativeFunction([imported](rt::Args a) {
    imported->push_back(a[0].toString().std());
    return rt::Dynamic();
  });
  // The ending is compared with case: ".ZIP" does not count as an archive, so the file's text goes
  // to the save import unchanged.
  const fs::path save = dir_ / "game.ZIP";
  std::ofstream(save) << "U0FWRQ==";
  Main::dropFile(rt::String(save.string()));
  ASSERT_EQ(imported->size(), 1u);
  EXPECT_EQ((*imported)[0], "U0FWRQ==");
  messages_->clear();
  Main::dropFile(rt::String(zipFile(mod("Dropped"))));
  EXPECT_EQ(last(), "modio/import_mod: Dropped");
  // Still one: the archive was not passed to the save import as well.
  EXPECT_EQ(imported->size(), 1u);
}

}  // namespace
}  // namespace mining::test
