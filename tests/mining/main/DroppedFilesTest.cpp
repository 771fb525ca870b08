// Dropped files: mod archives installed below the import folder, refused
// entry names, damaged and oversized archives, replacing an imported mod,
// the dialogues and the prompt that answer, the save file's size cap.

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "mining/ZipArchive.hpp"
#include "mining/support/SaveTest.hpp"
#include "mining/support/ZipWriter.hpp"
#include "mining/support/WindowLayer.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/ui/TitleScreen.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvex/text/FontManager.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "support/ThrownText.hpp"

namespace mining::test {
namespace {

namespace fs = std::filesystem;
using orvexfl::adv::ModHandler;

// Archives written byte by byte, for layouts ZipWriter never makes: local
// headers and data are laid out by the test, and a central directory whose
// records point anywhere follows them.
void put(std::string& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
}

// A stored entry's local header; `stored` is the size it claims.
std::string localHeader(const std::string& name, uint32_t stored) {
  std::string b;
  put(b, 0x04034b50, 4);
  put(b, 20, 2);      // version needed
  put(b, 0, 2);       // flags
  put(b, 0, 2);       // stored
  put(b, 0, 4);       // time, date
  put(b, 0, 4);       // crc (not checked by the import)
  put(b, stored, 4);  // compressed size
  put(b, stored, 4);  // size
  put(b, static_cast<uint32_t>(name.size()), 2);
  put(b, 0, 2);
  return b + name;
}

struct Record {
  std::string name;
  uint32_t offset;  // of the local header it points at
  uint32_t stored;  // claimed compressed size, also the claimed size
  uint16_t method = 0;  // 0 stored; one the import cannot read needs no local header
};

// `body` followed by a central directory of records and its end record; with
// `zip64` the counts are in a zip64 end record (more than 65,535 records).
std::string withDirectory(std::string body, const std::vector<Record>& records, bool zip64 = false) {
  std::string dir;
  for (const Record& r : records) {
    put(dir, 0x02014b50, 4);
    put(dir, (3 << 8) | 20, 2);  // made on unix
    put(dir, 20, 2);
    put(dir, 0, 2);
    put(dir, r.method, 2);
    put(dir, 0, 4);
    put(dir, 0, 4);
    put(dir, r.stored, 4);
    put(dir, r.stored, 4);
    put(dir, static_cast<uint32_t>(r.name.size()), 2);
    put(dir, 0, 4);  // extra, comment lengths
    put(dir, 0, 4);  // disk, internal attributes
    put(dir, 0100644u << 16, 4);
    put(dir, r.offset, 4);
    dir += r.name;
  }
  const uint32_t at = static_cast<uint32_t>(body.size());
  body += dir;
  if (zip64) {
    const uint32_t record64 = static_cast<uint32_t>(body.size());
    put(body, 0x06064b50, 4);
    put(body, 44, 4), put(body, 0, 4);  // size of the rest
    put(body, 45, 2), put(body, 45, 2);
    put(body, 0, 4), put(body, 0, 4);  // disks
    for (int twice = 0; twice < 2; ++twice) put(body, static_cast<uint32_t>(records.size()), 4), put(body, 0, 4);
    put(body, static_cast<uint32_t>(dir.size()), 4), put(body, 0, 4);
    put(body, at, 4), put(body, 0, 4);
    put(body, 0x07064b50, 4);  // its locator
    put(body, 0, 4);
    put(body, record64, 4), put(body, 0, 4);
    put(body, 1, 4);
  }
  put(body, 0x06054b50, 4);
  put(body, 0, 4);
  put(body, zip64 ? 0xFFFF : static_cast<uint32_t>(records.size()), 2);
  put(body, zip64 ? 0xFFFF : static_cast<uint32_t>(records.size()), 2);
  put(body, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(dir.size()), 4);
  put(body, zip64 ? 0xFFFFFFFF : at, 4);
  put(body, 0, 2);
  return body;
}

using testsupport::failure;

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
    // The prompt lays its text out: the real font instead of the fixture's empty one.
    orvex::common::Lang::fontCache->remove(rt::String("data/fonts/font.fnt"));
    rt::Ref<orvex::text::Font> font = orvex::common::Lang::getFontCached(rt::String("data/fonts/font.fnt"));
    ASSERT_TRUE(font);
    orvex::text::FontManager::defaultFont = rt::make<orvex::common::mutables::Static>(rt::Dynamic(font));
    looks_.emplace();
  }
  void TearDown() override {
    looks_.reset();
    SaveTest::TearDown();
  }
  // Takes the dialogues and prompts shown so far away.
  static void clearMessages() {
    auto c = orvexfl::Application::instance->container;
    if (c->get_numChildren() < 3) return;
    rt::cast<platform::display::DisplayObjectContainer>(c->getChildAt(2))->removeChildren();
  }
  // The last dialogue on layer 2, as "<section>/<key>", followed by ": " and
  // its text when that is a text of its own (the fixture loads no language
  // texts, so a keyed text shows as "<section>.<key>"); "" for none.
  static std::string last() {
    auto boxes = minetest::windowsOnLevel2<mining::ui::DialogueBox>();
    if (boxes.empty()) return std::string();
    const std::string name = boxes.back()->get_name().std();
    const std::string text = boxes.back()->markup.std();
    std::string out = name;
    if (const size_t dot = out.find('.'); dot != std::string::npos) out[dot] = '/';
    return text == name ? out : out + ": " + text;
  }
  std::optional<model_test::PlainButtonLooks> looks_;
  static rt::Ref<mining::ui::Prompt> replacePrompt() {
    auto prompts = minetest::windowsOnLevel2<mining::ui::Prompt>();
    return prompts.empty() ? nullptr : prompts.back();
  }
  std::string zipFile(const ZipWriter& z, const char* name = "drop.zip") {
    const fs::path p = dir_ / name;
    rt::Ref<rt::io::Bytes> b = z.bytes();
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b->ptr()), static_cast<std::streamsize>(b->size()));
    return p.string();
  }
  std::string zipFile(const std::string& bytes, const char* name = "drop.zip") {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  void drop(const ZipWriter& z) {
    clearMessages();
    Main::importZip(rt::String(zipFile(z)));
  }
  // The mod folders below the import folder (temporary folders are hidden).
  std::vector<fs::path> folders() const {
    std::vector<fs::path> out;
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
};

TEST_F(MainDroppedFilesTest, InstallsAModIntoANewFolderOfEightHexDigits) {
  ZipWriter z = mod("My Mod");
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
  ASSERT_TRUE(ModHandler::modInfo->exists(rt::String("my_mod")));
}

TEST_F(MainDroppedFilesTest, EntriesThatWouldLeaveTheModFolderAreSkipped) {
  ZipWriter z = mod("Safe");
  z.add("ok.txt", "ok");
  for (const char* bad : {"../evil.txt", "/abs.txt", "C:/drive.txt", "a/../../up.txt", "a\\..\\..\\up2.txt", "..", "x:y"})
    z.add(bad, "bad");
  z.add(std::string("nul\0name.txt", 12), "bad");
  z.add("link", "/etc/passwd", ZipWriter::Options{false, std::nullopt, true});
  drop(z);
  EXPECT_EQ(last(), "modio/import_mod: Safe");
  std::vector<fs::path> made = folders();
  ASSERT_EQ(made.size(), 1u);
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir_)) {
    if (!e.is_regular_file()) continue;
    ++files;
    EXPECT_NE(read(e.path()), "bad") << e.path();
  }
  EXPECT_EQ(files, 3u);  // the archive, mod.xml, ok.txt
  EXPECT_FALSE(fs::exists(made[0] / "link"));
}

// An entry's name as the mod folder keeps it: backslashes read as slashes,
// empty and "." parts dropped; null for a folder, an absolute name, a drive,
// a way up or a colon anywhere.
TEST_F(MainDroppedFilesTest, EntryNamesKeepTheirPartsAndLoseEmptyAndDotParts) {
  const struct {
    const char* name;
    const char* kept;  // null: refused
  } cases[] = {
      {"a.txt", "a.txt"},         {"data/items.xml", "data/items.xml"}, {"./a//b/./c.txt", "a/b/c.txt"},
      {"a\\b.txt", "a/b.txt"},    {"a/b/", nullptr},                    {"", nullptr},
      {"/abs.txt", nullptr},      {"a/../b.txt", nullptr},              {"a/x:y", nullptr},
      {".", nullptr},             {"./", nullptr},
  };
  for (const auto& c : cases) {
    auto entry = rt::make<rt::Anon>();
    entry->set(rt::Atom("fileName"), rt::Dynamic(rt::String(c.name)));
    const rt::String kept = Main::safeEntryName(entry);
    if (c.kept) {
      EXPECT_EQ(kept.std(), c.kept) << c.name;
    } else {
      EXPECT_TRUE(kept.isNull()) << c.name << " kept as " << (kept.isNull() ? "" : kept.std());
    }
  }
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
  for (auto [what, zip, log] : {std::tuple{"sub-folder", &sub, ""}, std::tuple{"empty", &empty, ""},
                                std::tuple{"no name", &noName, "No mod name defined."},
                                std::tuple{"broken xml", &broken, "Invalid XML"}}) {
    SCOPED_TRACE(what);
    saveTrace().clear();
    drop(*zip);
    EXPECT_EQ(last(), "modio/bad_mod");
    if (*log) {
      EXPECT_TRUE(traced(log));
    }
  }
  const fs::path junk = dir_ / "junk.zip";
  std::ofstream(junk) << "not an archive";
  clearMessages();
  Main::importZip(rt::String(junk.string()));
  EXPECT_EQ(last(), "modio/bad_mod");
  EXPECT_TRUE(folders().empty());
}

TEST_F(MainDroppedFilesTest, InflatedSizesAreCapped) {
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

// Entries that claim bytes another entry holds, or bytes past the end, and
// archives whose entries as stored exceed the cap, are refused with the
// archive's name before any entry is read: otherwise each of 1,000 records
// naming one 4 MB entry would be read in full (gigabytes from 4 MB).
TEST_F(MainDroppedFilesTest, EntriesSharingBytesOrRunningPastTheEndAreRefused) {
  const std::string description = "<mod><name>Shared</name><init></init></mod>";
  // One stored entry filling about 4 MB, and 1,000 directory records that all
  // point at it (names of its length, so each record matches its header).
  std::string shared;
  {
    const uint32_t size = (4u << 20) - 30 - 7 - 1000 * (46 + 7) - 22;
    std::string body = localHeader("mod.xml", size) + description;
    body.resize(30 + 7 + size, ' ');
    std::vector<Record> records{{"mod.xml", 0, size}};
    char name[8];
    for (int i = 1; i < 1000; ++i) {
      std::snprintf(name, sizeof name, "f%06d", i);
      records.push_back({name, 0, size});
    }
    shared = withDirectory(body, records);
    ASSERT_EQ(shared.size(), 4u << 20);
  }
  // A second entry whose header lies inside the first one's data.
  std::string nested;
  {
    const std::string inner = localHeader("b.txt", 2) + "hi";
    const std::string outer = description + inner;
    nested = withDirectory(localHeader("mod.xml", static_cast<uint32_t>(outer.size())) + outer,
                           {{"mod.xml", 0, static_cast<uint32_t>(outer.size())},
                            {"b.txt", static_cast<uint32_t>(30 + 7 + description.size()), 2}});
  }
  // An entry claiming 1 MiB of which the archive holds a few bytes.
  std::string pastTheEnd =
      withDirectory(localHeader("mod.xml", 1u << 20) + description, {{"mod.xml", 0, 1u << 20}});
  // Well formed, but more bytes as stored than the cap allows.
  const ZipWriter::Options store{false, std::nullopt, false};
  ZipWriter stored = mod("Stored");
  stored.add("a.bin", std::string(60000, 'a'), store).add("b.bin", std::string(60000, 'b'), store);
  const rt::Ref<rt::io::Bytes> storedBytes = stored.bytes();
  std::string overCap(storedBytes->data().begin(), storedBytes->data().end());

  const int64_t cap = Main::maxCompressedBytes;
  for (auto [what, bytes, storedCap, reason] :
       {std::tuple{"1,000 records naming one entry", &shared, cap, "entries mod.xml and f000001 overlap"},
        std::tuple{"an entry inside another", &nested, cap, "entries mod.xml and b.txt overlap"},
        std::tuple{"an entry running past the end", &pastTheEnd, cap,
                   "entry runs past the end of the archive: mod.xml"},
        std::tuple{"stored bytes over the cap", &overCap, int64_t{100000}, "compressed contents too large"}}) {
    SCOPED_TRACE(what);
    Main::maxCompressedBytes = storedCap;
    const std::string path = zipFile(*bytes);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
    EXPECT_THROW(Main::readZip(rt::io::Bytes::ofData(data, bytes->size())), rt::Throw);
    saveTrace().clear();
    clearMessages();
    Main::importZip(rt::String(path));
    EXPECT_EQ(last(), "modio/bad_mod");
    EXPECT_TRUE(traced("Bad archive " + path + ": " + reason)) << (saveTrace().empty() ? "" : saveTrace().front());
    EXPECT_TRUE(folders().empty());
  }
}

// The listing is bounded as well as the contents: millions of tiny
// directory records (46 bytes each, for entries the import cannot even read)
// or megabytes of names would otherwise become a record each, gigabytes from
// an archive under the size cap. A mod far larger than any real one still
// lists (the well-formed archive below).
TEST_F(MainDroppedFilesTest, DirectoriesOfTooManyRecordsOrTooLongNamesAreRefused) {
  const uint16_t unreadable = 99;  // a compression method the import does not read
  std::vector<Record> many(ZipArchive::kMaxEntries + 1, Record{"", 0, 0, unreadable});
  many[0] = Record{"mod.xml", 0, 0, unreadable};
  const std::string tooMany = withDirectory("", many, true);
  const std::string longName(4000, 'n');
  const std::string tooLong =
      withDirectory("", std::vector<Record>(ZipArchive::kMaxNameBytes / longName.size() + 1,
                                            Record{longName, 0, 0, unreadable}));
  // Just under both limits: listed, nothing readable, so no mod.
  std::vector<Record> most(ZipArchive::kMaxEntries, Record{"", 0, 0, unreadable});
  const std::string atTheLimits = withDirectory("", most, true);
  EXPECT_EQ(Main::readZip(rt::io::Bytes::ofData(reinterpret_cast<const uint8_t*>(atTheLimits.data()),
                                                atTheLimits.size()))
                ->length(),
            ZipArchive::kMaxEntries);
  for (auto [what, bytes, reason] : {std::tuple{"65,537 records", &tooMany, "too many entries"},
                                     std::tuple{"16 MiB of names", &tooLong, "entry names too long"}}) {
    SCOPED_TRACE(what);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
    EXPECT_EQ(failure([&] { Main::readZip(rt::io::Bytes::ofData(data, bytes->size()), rt::String("x.zip")); }),
              std::string("Bad archive x.zip: ") + reason);
    const std::string path = zipFile(*bytes);
    saveTrace().clear();
    clearMessages();
    Main::importZip(rt::String(path));
    EXPECT_EQ(last(), "modio/bad_mod");
    EXPECT_TRUE(traced("Bad archive " + path + ": " + reason));
    EXPECT_TRUE(folders().empty());
  }
}

// Many entries side by side, stored and deflated, empty files and folders,
// also behind bytes that are no part of the archive (a self-extractor's
// stub): nothing of it shares bytes, every entry reads back, and the mod is
// installed. (Most entries are empty: each installed file is synced to disk.)
TEST_F(MainDroppedFilesTest, AWellFormedArchiveWithManyEntriesImports) {
  auto text = [](int i) {
    return i % 20 == 0 ? std::string(static_cast<size_t>(1 + i % 300), static_cast<char>('a' + i % 26)) : std::string();
  };
  auto path = [](int i) { return "data/d" + std::to_string(i % 10) + "/f" + std::to_string(i) + ".txt"; };
  ZipWriter z = mod("Many");
  for (int i = 0; i < 2000; ++i) z.add(path(i), text(i), ZipWriter::Options{i % 40 == 0, std::nullopt, false});
  z.add("folder/", "", ZipWriter::Options{false, std::nullopt, false});
  const rt::Ref<rt::io::Bytes> plain = z.bytes();
  for (const size_t stub : {size_t{0}, size_t{1024}}) {
    SCOPED_TRACE(stub);
    for (const fs::path& f : folders()) fs::remove_all(f);
    ModHandler::reloadData();  // forgets the mod installed by the last round
    std::vector<uint8_t> bytes(stub, 'x');
    bytes.insert(bytes.end(), plain->data().begin(), plain->data().end());
    const auto entries = Main::readZip(rt::io::Bytes::ofData(bytes));
    ASSERT_EQ(entries->length(), 2002);
    for (int i = 0; i < 2000; ++i) {
      const rt::Ref<rt::Anon> e = entries->get(i + 1);
      ASSERT_EQ(e->get(rt::Atom("fileName")).toString().std(), path(i));
      const rt::Ref<rt::io::Bytes> got = Main::entryBytes(e);
      EXPECT_EQ(got ? got->toString().std() : std::string(), text(i)) << path(i);
    }
    clearMessages();
    Main::importZip(rt::String(zipFile(std::string(bytes.begin(), bytes.end()))));
    EXPECT_EQ(last(), "modio/import_mod: Many");
    std::vector<fs::path> made = folders();
    ASSERT_EQ(made.size(), 1u);
    for (int i = 0; i < 2000; i += 20) EXPECT_EQ(read(made[0] / path(i)), text(i)) << path(i);
    EXPECT_FALSE(fs::exists(made[0] / path(1)));
  }
}

TEST_F(MainDroppedFilesTest, AnImportedModOfTheSameIdIsReplacedOnlyWhenAccepted) {
  ZipWriter first = mod("My Mod");
  first.add("old.txt", "old");
  drop(first);
  ASSERT_EQ(folders().size(), 1u);
  const fs::path original = folders()[0];
  ZipWriter second = mod("my mod");
  second.add("new.txt", "new");
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    drop(second);
    // The question waits for an answer; nothing is installed until then.
    rt::Ref<mining::ui::Prompt> asked = replacePrompt();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->get_name().std(), "modio.replace_mod");
    ASSERT_EQ(asked->buttons->length(), 2) << "Yes and No";
    EXPECT_EQ(last(), "");
    EXPECT_TRUE(fs::exists(original / "old.txt"));
    if (accept)
      asked->accept();
    else
      asked->decline();
    // Declining imports nothing and says nothing.
    EXPECT_EQ(last(), accept ? "modio/import_mod: my mod" : "");
  }
  // Accepting replaced the first folder's files; declining made no second
  // copy, whose taken name the loader would refuse.
  EXPECT_EQ(folders().size(), 1u);
  EXPECT_FALSE(fs::exists(original / "old.txt"));
  EXPECT_EQ(read(original / "new.txt"), "new");
}

TEST_F(MainDroppedFilesTest, AFailedReplaceKeepsTheOldFolder) {
  ZipWriter first = mod("Keep");
  first.add("old.txt", "old");
  drop(first);
  ASSERT_EQ(folders().size(), 1u);
  const fs::path original = folders()[0];
  ZipWriter clash = mod("Keep");
  clash.add("a", "file").add("a/b", "needs a to be a folder");
  drop(clash);
  ASSERT_TRUE(replacePrompt());
  replacePrompt()->accept();
  EXPECT_EQ(last(), "modio/import_fail");
  EXPECT_EQ(read(original / "old.txt"), "old");
  EXPECT_EQ(folders().size(), 1u);
}

TEST_F(MainDroppedFilesTest, OutsideTheTitleScreenADropOnlyAnswers) {
  clearMessages();
  Main::dropFile(rt::String(zipFile(mod("Any"))));
  EXPECT_EQ(last(), "options/import_save");
  EXPECT_TRUE(folders().empty());
}

// A mod's name comes from the archive: the dialogue shows it as it is,
// never as markup.
TEST_F(MainDroppedFilesTest, TheModsNameIsShownAsTextNotMarkup) {
  drop(mod("[b]Bold[/b] Mod"));
  EXPECT_EQ(last(), "modio/import_mod: [[b]Bold[[/b] Mod");
}

class MainDroppedFilesOnTitleTest : public MainDroppedFilesTest {
 protected:
  void SetUp() override {
    MainDroppedFilesTest::SetUp();
    ASSERT_TRUE(Main::getContainer());
    auto layer = rt::make<platform::display::Sprite>();
    layer->addChild(rt::make<mining::ui::TitleScreen>(rt::EmptyTag{}));  // a blank screen marks it
    Main::getContainer()->addChildAt(layer, 0);
    ASSERT_TRUE(Main::isTitleScreen());
  }
  std::string save(const char* name, const std::string& text) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  // Whether the save import was reached: it answers in a dialogue of its
  // own, and this fixture has no readable save, so never "import_mod".
  bool reachedImport() const { return traced("The save import is not available yet: Options.importFile is missing") ||
                                       !minetest::windowsOnLevel2<mining::ui::DialogueBox>().empty(); }
};

TEST_F(MainDroppedFilesOnTitleTest, OnlyANameEndingInZipIsAnArchive) {
  clearMessages();
  saveTrace().clear();
  Main::dropFile(rt::String(save("game.ZIP", "U0FWRQ==")));
  EXPECT_TRUE(reachedImport());
  EXPECT_NE(last(), "modio/bad_mod") << "not read as an archive";
  EXPECT_TRUE(folders().empty());
  clearMessages();
  Main::dropFile(rt::String(zipFile(mod("Dropped"))));
  EXPECT_EQ(last(), "modio/import_mod: Dropped");
}

// A save file larger than the cap is not read at all: "import_fail".
TEST_F(MainDroppedFilesOnTitleTest, ASaveFileOverTheCapFailsToImport) {
  Main::maxImportBytes = 16;
  for (auto [size, refused] : {std::pair{16, false}, std::pair{17, true}}) {
    SCOPED_TRACE(size);
    clearMessages();
    saveTrace().clear();
    const std::string path = save("big.csav", std::string(static_cast<size_t>(size), 'A'));
    EXPECT_EQ(refused, failure([&] { Main::readImportText(rt::String(path)); }).rfind("File too large to import", 0) == 0);
    Main::dropFile(rt::String(path));
    if (refused) {
      EXPECT_EQ(last(), "options/import_fail");
      EXPECT_FALSE(traced("The save import is not available yet: Options.importFile is missing"));
    } else {
      EXPECT_TRUE(reachedImport());
    }
  }
  EXPECT_EQ(Main::maxImportBytes, 16);
  clearMessages();
  Main::dropFile(rt::String((dir_ / "missing.csav").string()));
  EXPECT_EQ(last(), "options/import_fail");
}

}  // namespace
}  // namespace mining::test
