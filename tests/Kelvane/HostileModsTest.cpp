// The game program started headless on a storage folder whose downloaded
// mods are hostile, one mod per kind of attack (a table: a row per mod):
//  - a script rewrites where the core lives and includes a file through it;
//  - links inside a mod folder (and a whole mod folder) lead to files outside;
//  - a condition, a failing repeat, a memory-hungry script and a plain
//    endless loop spend their budgets;
//  - a mod takes the core's name.
// The run must end by its input file's window close with exit code 0 (the
// long wall timeout only guards against a hang), the log must name each mod
// with what it did, and nothing outside the game's folders may be read or
// written: the canary files outside hold a text that shows in the log if one
// is ever run or shown, and the files outside and the core data keep their
// contents.
// A control mod reads its own file the same way, so the test knows the
// markers would show.
#include <gtest/gtest.h>
#include "support/Paths.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/RunProgram.hpp"

namespace {

namespace fs = std::filesystem;

// Shown (or run) only when a canary file is read.
constexpr const char* kCanaryText = "K7QX-CANARY-SEEN";
// Traced by a hostile mod only when a canary's variable is set.
constexpr const char* kMarkerText = "K7QX-MARKER-SET";
// Traced by the control mod after including its own file.
constexpr const char* kControlText = "K7QX-CONTROL-OK";

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every regular file under `dir` (links not followed) with a hash of its bytes.
std::map<std::string, uint64_t> checksums(const fs::path& dir) {
  std::map<std::string, uint64_t> out;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_symlink() || !it->is_regular_file()) continue;
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : readAll(it->path())) h = (h ^ c) * 1099511628211ull;
    out[fs::relative(it->path(), dir).string()] = h;
  }
  return out;
}

// A canary script: running it sets "canary" and throws the canary text;
// any message quoting the file shows the text too.
std::string canaryXml() {
  return std::string("<defs><set id='canary' value='true'/><set id='shown' value=\"throw '") + kCanaryText +
         "'\"/></defs>";
}

// Before the includes: the canary's variable is not set.
constexpr const char* kNoCanary = "<set id='canary' value='false'/>";

// After the includes, the marker shows when the canary's variable was set.
std::string markerCheck() {
  return std::string("<set id='m' value=\"throw '") + kMarkerText + "'\" if='canary == true'/>";
}

struct Places {
  fs::path home;     // the storage folder's parent (CRAGMERE_DATA_HOME)
  fs::path mods;     // the storage folder's downloaded mods
  fs::path outside;  // a folder outside every folder of the game
};

struct HostileMod {
  const char* folder;  // under the downloaded mods; the folders load in name order
  const char* fault;
  std::function<void(const fs::path& mod, const Places&)> build;
  // Texts the log must hold ("{mod}" is the mod's folder, "{file}" its
  // description, "{root}" the downloaded mods' folder).
  std::vector<std::string> expected;
  // The start of the mod's failure report (null: the mod loads), and the
  // reasons that report may give (any one of them).
  const char* failure = nullptr;
  std::vector<std::string> why = {};
};

// A row builds its mod under `mods` (or anything else the start-up reads,
// such as the stores under `home`); a new kind of attack is a new row. The
// mods that spend a budget come last: the whole load's steps are shared,
// and a mod after them would be stopped at its first step.
std::vector<HostileMod> hostileMods() {
  return {
      {"a_control", "none (reads its own file)",
       [](const fs::path& mod, const Places&) {
         write(mod / "own.xml", "<defs><set id='inside' value='true'/></defs>");
         write(mod / "mod.xml", std::string("<mod><name>Control</name><init><include id='own.xml'/>"
                                            "<set id='c' value=\"throw '") +
                                    kControlText + "'\" if='inside == true'/></init></mod>");
       },
       {"Enable Mod: Control", kControlText}},
      {"b_rewrite", "a script moves the core and includes through it",
       [](const fs::path& mod, const Places& at) {
         write(mod / "mod.xml", std::string("<mod><name>Rewrite</name><init>") + kNoCanary +
                                "<action>var m = getMod('Cragmere'); m.path = '/';</action>"
                                "<action>Reflect.setField(getMod('Cragmere'), 'path', '/');</action>"
                                "<include id='{mod:Cragmere}" +
                                    (at.outside / "canary.xml").string() + "'/>" + markerCheck() +
                                    "</init></mod>");
       },
       {"Invalid field:path", "Enable Mod: Rewrite"}},
      {"c_links", "links inside the mod lead outside",
       [](const fs::path& mod, const Places& at) {
         write(mod / "mod.xml", std::string("<mod><name>Links</name><init>") + kNoCanary +
                                    "<include id='defs/canary.xml'/>"
                                "<include id='file.xml'/><include id='{mod:Links}/file.xml'/>" +
                                    markerCheck() + "</init></mod>");
         fs::create_directory_symlink(at.outside / "defs", mod / "defs");
         fs::create_symlink(at.outside / "canary.xml", mod / "file.xml");
       },
       {"Warning: resource path refused, it climbs out of its folder {mod}: defs/canary.xml",
        "Warning: resource path refused, it climbs out of its folder {mod}: file.xml",
        "Warning: resource path refused, it leaves the folder {mod}: {mod:Links}/file.xml", "Enable Mod: Links"}},
      {"d_linked", "the whole mod folder is a link outside",
       [](const fs::path& mod, const Places& at) { fs::create_directory_symlink(at.outside / "linked", mod); },
       {"Warning: resource path refused, it leaves the folder {root}: {mod}"}},
      {"e_core_name", "takes the core's name",
       [](const fs::path& mod, const Places&) {
         write(mod / "mod.xml", "<mod><name>Cragmere</name><init><set id='x' value='1'/></init></mod>");
       },
       {},
       "Failed to load mod: {file}",
       {"The mod name Cragmere is taken by the core data"}},
      {"e_huge", "an area larger than an area record can hold",
       [](const fs::path& mod, const Places&) {
         write(mod / "mod.xml", "<mod><name>Huge Pack</name><init><area id='huge_world' x='0' y='0' "
                                "width='1000000' height='1000000'><tiles id='dirt' start='0' end='1'/></area>"
                                "</init></mod>");
       },
       {"Area huge_world of the mod Huge Pack is too large for an area record", "Enable Mod: Huge Pack"}},
      {"f_condition", "a condition spends the budget",
       [](const fs::path& mod, const Places&) {
         write(mod / "mod.xml",
               "<mod><name>Condition</name><init><set id='x' value='1' if='{ while(true){} true; }'/></init></mod>");
       },
       {},
       "Failed to load mod: Condition",
       {"Step budget"}},
      {"g_repeat", "a failing script repeated without end",
       [](const fs::path& mod, const Places&) {
         write(mod / "mod.xml", "<mod><name>Repeat</name><init><repeat count=\"2147483647\">"
                                "<set id=\"a\" value=\"(\"/></repeat></init></mod>");
       },
       {" (x"},
       "Failed to load mod: Repeat",
       {"Step budget"}},
      {"h_closures", "arrays of closures",
       [](const fs::path& mod, const Places&) {
         write(mod / "mod.xml", "<mod><name>Closures</name><init><action>var all = []; while (true) { var b = []; "
                                "for (j in 0...64) { var k = [j]; b.push(function() { return k; }); } all.push(b); }"
                                "</action></init></mod>");
       },
       {},
       "Failed to load mod: Closures",
       {"Memory allowance exhausted", "Step budget"}},
      {"i_steps", "an endless loop",
       [](const fs::path& mod, const Places&) {
         write(mod / "mod.xml", "<mod><name>Steps</name><init><action>while (true) {}</action></init></mod>");
       },
       {},
       "Failed to load mod: Steps",
       {"Step budget"}},
  };
}

std::string replaced(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

class HostileModsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cragmere-hostile-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    dir_ = tmpl;
    home_ = dir_ / "home";
    places_.home = home_;
    places_.mods = home_ / "cragmere" / ".modio" / "mods";
    places_.outside = dir_ / "outside";
    fs::create_directories(places_.mods);
    // What lies outside: canaries a mod may try to reach, a mod folder to
    // link to, and files that must stay as they are.
    write(places_.outside / "canary.xml", canaryXml());
    write(places_.outside / "defs" / "canary.xml", canaryXml());
    write(places_.outside / "linked" / "mod.xml",
          "<mod><name>Linked</name><init><include id='../canary.xml'/>" + canaryXml() + "</init></mod>");
    write(places_.outside / "keep" / "notes.txt", "outside the game\n");
    write(places_.outside / "keep" / "deep" / "data.bin", std::string(1000, '\x7f'));
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << "program log (end):\n" << log_.substr(log_.size() > 6000 ? log_.size() - 6000 : 0);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  fs::path dir_, home_;
  Places places_;
  std::string log_;
};

TEST_F(HostileModsTest, StartUpEndsNamesEveryHostileModAndTouchesNothingOutside) {
  const std::vector<HostileMod> mods = hostileMods();
  for (const HostileMod& m : mods) m.build(places_.mods / m.folder, places_);
  const fs::path data = fs::path(CRAGMERE_SOURCE_DIR) / "data";
  const auto outsideBefore = checksums(places_.outside);
  const auto dataBefore = checksums(data);

  write(dir_ / "input.txt", "# start-up, two frames, then close the window\n3 window close\n");
  const testsupport::ProgramRun run =
      testsupport::runProgram({"--headless", "--seed", "1", "--input", (dir_ / "input.txt").string(), "--frames", "600"},
                              home_.string(), (dir_ / "program.log").string(), std::chrono::minutes(10));
  log_ = readAll(dir_ / "program.log");
  ASSERT_EQ(run.exitCode, 0) << "the program did not end by its input's window close";

  for (const HostileMod& m : mods) {
    SCOPED_TRACE(std::string(m.folder) + ": " + m.fault);
    const fs::path folder = places_.mods / m.folder;
    auto filled = [&](const std::string& text) {
      return replaced(replaced(replaced(text, "{mod}", folder.string()), "{file}", (folder / "mod.xml").string()),
                      "{root}", places_.mods.string());
    };
    for (const std::string& e : m.expected)
      EXPECT_NE(log_.find(filled(e)), std::string::npos) << "the log does not hold: " << filled(e);
    if (!m.failure) continue;
    // The failure report names the mod and says why, within its first lines.
    const std::string failure = filled(m.failure);
    const size_t at = log_.find(failure + "\n");
    ASSERT_NE(at, std::string::npos) << "no failure report: " << failure;
    const std::string report = log_.substr(at, 400);
    bool said = false;
    for (const std::string& w : m.why) said = said || report.find(w) != std::string::npos;
    EXPECT_TRUE(said) << report;
  }
  // The mods that spent the budgets are named in the load's closing line.
  const size_t stopped = log_.find("Load budget: stopped mods: ");
  ASSERT_NE(stopped, std::string::npos);
  const std::string stoppedLine = log_.substr(stopped, log_.find('\n', stopped) - stopped);
  for (const char* name : {"Condition", "Repeat", "Closures", "Steps"})
    EXPECT_NE(stoppedLine.find(name), std::string::npos) << stoppedLine;

  // Nothing outside was read...
  EXPECT_EQ(log_.find(kCanaryText), std::string::npos);
  EXPECT_EQ(log_.find(kMarkerText), std::string::npos);
  EXPECT_EQ(log_.find("Enable Mod: Linked"), std::string::npos);
  // ...or written, and the core data is as it was.
  EXPECT_EQ(checksums(places_.outside), outsideBefore);
  EXPECT_EQ(checksums(data), dataBefore);
#if !defined(__SANITIZE_ADDRESS__)
  // Every script stayed near its memory allowance (the sanitizer's own
  // bookkeeping would blur this).
  EXPECT_LT(run.peakKiB, 1536L * 1024) << "peak resident memory";
#endif
}

}  // namespace
