// The asset lookup: plain files and directories, packed archives (entry keys,
// one directory read per archive, the empty archive), damaged archives
// rejected whole with clear errors and no file handle left open, images and
// their cache, and the reset the data reload uses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "orvexfl/ArchiveWriter.hpp"
#include "orvexfl/Assets.hpp"
#include "orvexfl/BoundedInput.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"

using orvexfl::ArchiveWriter;
using orvexfl::Asset;
using orvexfl::Assets;
namespace fs = std::filesystem;

namespace {

std::string text(const rt::Ref<rt::io::Bytes>& b) { return std::string(reinterpret_cast<const char*>(b->ptr()), b->size()); }

std::string thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::Throw& t) {
    return t.value().toString().std();
  }
  return "(nothing thrown)";
}

// Little-endian pieces of hand-made directories.
std::string u16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string i32(int32_t v) {
  auto u = static_cast<uint32_t>(v);
  return {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF), static_cast<char>((u >> 16) & 0xFF),
          static_cast<char>(u >> 24)};
}
std::string fileEntry(const std::string& name, int32_t start, int32_t end) {
  return u16(static_cast<uint16_t>(name.size())) + name + i32(start) + i32(end);
}
std::string dirEntry(const std::string& name) { return u16(static_cast<uint16_t>(name.size())) + name + i32(-1); }
const std::string kEnd = u16(0xFFFF);

size_t openFiles() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

std::vector<std::string> keysUnder(const std::string& prefix) {
  std::vector<std::string> out;
  if (!Assets::assets) return out;
  for (const rt::String& k : Assets::assets->keys())
    if (k.std().rfind(prefix, 0) == 0) out.push_back(k.std());
  return out;
}

// Every test runs in a fresh folder of its own (paths are relative, as the
// game's are) with the asset tables forgotten.
class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    root_ = fs::temp_directory_path() / ("cragmere-assets-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    fs::current_path(root_);
    Assets::reset();
  }
  void TearDown() override {
    Assets::reset();
    fs::current_path(old_);
    fs::remove_all(root_);
  }
  static void put(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }
  static std::string read(const std::string& path) { return text(Assets::getAsset(path)->readAll()); }

  fs::path old_, root_;
};

TEST_F(AssetsTest, PlainFilesDirectoriesAndMissingPaths) {
  put("data/a.txt", "alpha");
  rt::Ref<Asset> a = Assets::getAsset("data/a.txt");
  EXPECT_EQ(a->file.std(), "data/a.txt");
  EXPECT_EQ(a->start, 0);
  EXPECT_EQ(a->end, -1);
  EXPECT_EQ(read("data/a.txt"), "alpha");
  EXPECT_EQ(Assets::getAsset("data/a.txt").get(), a.get());  // the answer is kept
  EXPECT_TRUE(Assets::exists("data"));                        // a directory exists too
  EXPECT_EQ(Assets::getAsset("data")->file.std(), "data");
  size_t files = openFiles();
  EXPECT_THROW(Assets::getAsset("data")->readAll(), rt::Throw);  // opens, but reading a folder fails
  EXPECT_EQ(openFiles(), files);

  for (const char* path : {"data/none.txt", "plain-missing", "nodir/x.txt", "/data/a.txt", "data/sub/deeper/x"}) {
    rt::Ref<Asset> m = Assets::getAsset(path);
    EXPECT_TRUE(m->file.isNull()) << path;
    EXPECT_EQ(m.get(), Assets::NO_ASSET.get()) << path;  // one shared record
    EXPECT_FALSE(m->open()) << path;
    EXPECT_FALSE(Assets::exists(path)) << path;
  }
  // A missing answer is kept until the tables are reset (the data reload).
  put("data/none.txt", "late");
  EXPECT_FALSE(Assets::exists("data/none.txt"));
  Assets::reset();
  EXPECT_EQ(read("data/none.txt"), "late");
}

TEST_F(AssetsTest, ArchiveStandsInForItsFolder) {
  ArchiveWriter w;
  w.add("ui.xml", "<ui/>");
  w.add("icons/a.png", "AAAA");
  w.add("icons/deep/b.txt", "bee");
  w.add("empty.txt", "");
  w.write("data/ui");

  rt::Ref<Asset> ui = Assets::getAsset("data/ui/ui.xml");
  EXPECT_EQ(ui->file.std(), "data/ui");
  EXPECT_GE(ui->start, 0);
  EXPECT_EQ(ui->end - ui->start, 5);
  EXPECT_EQ(read("data/ui/ui.xml"), "<ui/>");
  EXPECT_TRUE(Assets::archives->exists("data/ui"));
  EXPECT_EQ(keysUnder("data/ui/"), (std::vector<std::string>{"data/ui/ui.xml", "data/ui/icons/a.png",
                                                              "data/ui/icons/deep/b.txt", "data/ui/empty.txt"}));

  // The directory is read once: with the file replaced by garbage, entries
  // still come from the table and other paths stay missing.
  put("data/ui", "garbage that is no archive");
  EXPECT_EQ(Assets::getAsset("data/ui/icons/deep/b.txt")->end - Assets::getAsset("data/ui/icons/deep/b.txt")->start, 3);
  EXPECT_FALSE(Assets::exists("data/ui/other.xml"));
  EXPECT_FALSE(Assets::exists("data/ui/icons"));  // sub-directories are no entries
}

TEST_F(AssetsTest, HandMadeDirectories) {
  // Sub-directory "a" holding "b" at bytes 10..14 (inside the directory itself: ranges may overlap anything).
  std::string dir = dirEntry("a") + fileEntry("b", 10, 14) + kEnd + kEnd;
  put("data/pak", dir + "tail");
  rt::Ref<Asset> b = Assets::getAsset("data/pak/a/b");
  EXPECT_EQ(b->start, 10);
  EXPECT_EQ(b->end, 14);
  EXPECT_EQ(read("data/pak/a/b"), dir.substr(10, 4));
  // Nothing after the root's end mark is directory.
  put("data/two", fileEntry("x", 0, 1) + kEnd + fileEntry("y", 0, 1) + kEnd);
  EXPECT_TRUE(Assets::exists("data/two/x"));
  EXPECT_FALSE(Assets::exists("data/two/y"));
  // The smallest archive holds nothing.
  put("data/none", kEnd);
  EXPECT_FALSE(Assets::exists("data/none/x"));
  EXPECT_TRUE(Assets::archives->exists("data/none"));
  // A later entry of the same key wins.
  put("data/dup", fileEntry("k", 0, 2) + fileEntry("k", 2, 5) + kEnd);
  EXPECT_EQ(Assets::getAsset("data/dup/k")->start, 2);
}

TEST_F(AssetsTest, ArchiveLoadedAfterAMissingLookup) {
  EXPECT_FALSE(Assets::exists("data/late/x.txt"));
  ArchiveWriter w;
  w.add("x.txt", "found");
  w.write("data/late");
  EXPECT_FALSE(Assets::exists("data/late/x.txt"));  // the answer is kept...
  Assets::loadArchive("data/late");                  // ...until an archive registers the path
  EXPECT_EQ(read("data/late/x.txt"), "found");
}

TEST_F(AssetsTest, DamagedArchivesAreRejectedWhole) {
  ArchiveWriter w;
  w.add("first.txt", "one");
  w.add("sub/second.txt", "two");
  const std::string good = w.build();
  std::string deep;
  for (int i = 0; i <= Assets::kMaxDepth; ++i) deep += dirEntry("d");
  std::string deepEnds;
  for (int i = 0; i <= Assets::kMaxDepth + 1; ++i) deepEnds += kEnd;

  struct Case {
    std::string bytes;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"", "the directory ends early"},
      {good.substr(0, 1), "the directory ends early"},
      {good.substr(0, 12), "the directory ends early"},  // inside the first entry
      {good.substr(0, good.size() - 2), "entry data/bad/sub/second.txt has the byte range"},  // data cut short
      {fileEntry("ok", 0, 2) + fileEntry("far", 0, 1000) + kEnd, "entry data/bad/far has the byte range 0 to 1000, not inside the file (27 bytes)"},
      {fileEntry("ok", 0, 2) + fileEntry("back", 8, 4) + kEnd, "entry data/bad/back has the byte range 8 to 4"},
      {dirEntry("s") + fileEntry("neg", 0, -5) + kEnd + kEnd, "entry data/bad/s/neg has the byte range 0 to -5"},
      {deep + deepEnds, "directories nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    Assets::reset();
    put("data/bad", c.bytes);
    size_t files = openFiles();
    std::string e = thrown([] { Assets::getAsset("data/bad/ok"); });
    EXPECT_EQ(e.rfind("Bad archive data/bad: ", 0), 0u) << e;
    EXPECT_NE(e.find(c.why), std::string::npos) << e;
    EXPECT_EQ(openFiles(), files) << "the archive file was left open: " << e;
    EXPECT_EQ(keysUnder("data/bad/"), std::vector<std::string>{}) << "half loaded: " << e;
    EXPECT_FALSE(Assets::archives && Assets::archives->exists("data/bad"));
    // Not recorded as read: the next lookup tries again, and a repaired file is read.
    EXPECT_EQ(thrown([] { Assets::exists("data/bad/other"); }).rfind("Bad archive data/bad: ", 0), 0u);
  }
  // Exactly the deepest nesting allowed loads.
  std::string deepest;
  for (int i = 0; i < Assets::kMaxDepth; ++i) deepest += dirEntry("d");
  deepest += fileEntry("f", 0, 1);
  for (int i = 0; i <= Assets::kMaxDepth; ++i) deepest += kEnd;
  Assets::reset();
  put("data/bad", deepest);
  std::string key = "data/bad";
  for (int i = 0; i < Assets::kMaxDepth; ++i) key += "/d";
  EXPECT_TRUE(Assets::exists(key + "/f"));
}

TEST_F(AssetsTest, EveryOpenIsIndependentAndClosed) {
  ArchiveWriter w;
  w.add("a.txt", "0123456789");
  w.write("data/pak");
  size_t files = openFiles();
  rt::Ref<rt::io::Input> one = Assets::getAsset("data/pak/a.txt")->open();
  rt::Ref<rt::io::Input> two = Assets::getAsset("data/pak/a.txt")->open();
  EXPECT_EQ(one->readString(3).std(), "012");
  EXPECT_EQ(two->readString(5).std(), "01234");
  EXPECT_EQ(one->readString(2).std(), "34");
  one->close();
  two->close();
  EXPECT_EQ(openFiles(), files);
  EXPECT_EQ(read("data/pak/a.txt"), "0123456789");
  EXPECT_EQ(openFiles(), files);
}

TEST_F(AssetsTest, ImagesAndTheirCache) {
  auto png = rt::make<platform::display::BitmapData>(3, 2, true, static_cast<int32_t>(0xFF336699));
  std::string bytes = text(png->encodePNG());
  put("data/img.png", bytes);
  ArchiveWriter w;
  w.add("icon.png", bytes);
  w.write("data/pics");

  auto a = Assets::getBitmapData("data/img.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->get_width(), 3);
  EXPECT_EQ(static_cast<uint32_t>(a->getPixel32(2, 1)), 0xFF336699u);
  EXPECT_EQ(Assets::getBitmapData("data/img.png").get(), a.get());         // decoded once
  EXPECT_NE(Assets::getBitmapData("data/img.png", false).get(), a.get());  // a bitmap of its own
  EXPECT_EQ(Assets::bitmapCache->size(), 1);
  EXPECT_EQ(Assets::getBitmapData("data/pics/icon.png")->get_height(), 2);

  std::vector<std::string> log;
  static std::vector<std::string>* sink;
  sink = &log;
  rt::TraceFn old = rt::Trace::setFunction([](const rt::Dynamic& v, const rt::PosInfos&) { sink->push_back(v.toString().std()); });
  EXPECT_FALSE(Assets::getBitmapData("data/none.png"));
  EXPECT_FALSE(Assets::getBitmapData("data/none.png", false));
  rt::Trace::setFunction(old);
  EXPECT_EQ(log, (std::vector<std::string>(2, "Warning: Image 'data/none.png' does not exist!")));

  put("data/broken.png", "not a png");
  EXPECT_EQ(thrown([] { Assets::getBitmapData("data/broken.png"); }).rfind("Invalid PNG", 0), 0u);
  Assets::reset();
  EXPECT_FALSE(Assets::bitmapCache);
}

}  // namespace
