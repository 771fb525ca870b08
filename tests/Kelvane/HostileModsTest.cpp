// The game program started headless in a game folder of its own (a copy of
// the data folder) whose local mods (data/mods) and downloaded mods (the
// storage folder's) are hostile, one mod per kind of attack (a table: a row
// per mod):
//  - a script rewrites where the core lives and includes a file through it;
//  - a script switches the core and every mod off for the next start;
//  - a description takes its block from another mod's folder;
//  - links inside a mod folder (and whole mod folders) lead to files outside,
//    a language's keyboard and font among them, in both kinds of mod folder;
//  - a condition, a failing repeat, a memory-hungry script and a plain
//    endless loop spend their budgets;
//  - a mod takes the core's name.
// The run must end by its input file's window close with exit code 0 (the
// long wall timeout only guards against a hang), the log must name each mod
// with what it did, and nothing outside the game's folders may be read or
// written: the canary files outside hold a text that shows in the log if one
// is ever run or shown; every file of the temporary tree but the stores and
// the log keeps its contents, no file appears, and no stored choice switches
// a mod off.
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

#include "Kelvane/ProgramFolderTest.hpp"
#include "ember/PlayBudget.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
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

// Every regular file under `dir` (links not followed) with a hash of its
// bytes, but those `skip` accepts (by the path relative to `dir`).
std::map<std::string, uint64_t> checksums(const fs::path& dir,
                                          const std::function<bool(const fs::path&)>& skip = nullptr) {
  std::map<std::string, uint64_t> out;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_symlink() || !it->is_regular_file()) continue;
    const fs::path rel = fs::relative(it->path(), dir);
    if (skip && skip(rel)) continue;
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : readAll(it->path())) h = (h ^ c) * 1099511628211ull;
    out[rel.string()] = h;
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
  fs::path game;     // the game folder, the program's working folder
  fs::path local;    // its local mods (data/mods)
  fs::path home;     // the storage folder's parent (CRAGMERE_DATA_HOME)
  fs::path mods;     // the storage folder's downloaded mods
  fs::path outside;  // a folder outside every folder of the game
};

// A mod whose folders and files are links out of it: to the canaries, and
// to a keyboard and a font outside that its language names.
void linkedMod(const fs::path& mod, const Places& at, const std::string& name) {
  write(mod / "mod.xml", std::string("<mod><name>") + name + "</name><init>" + kNoCanary +
                             "<include id='defs/canary.xml'/><include id='file.xml'/><include id='{mod:" + name +
                             "}/file.xml'/><lang id='zz' keyboard='kb.xml' font='f.fnt'/>" + markerCheck() +
                             "</init></mod>");
  fs::create_directory_symlink(at.outside / "defs", mod / "defs");
  fs::create_symlink(at.outside / "canary.xml", mod / "file.xml");
  fs::create_symlink(at.outside / "kb.xml", mod / "kb.xml");
  fs::create_symlink(at.outside / "f.fnt", mod / "f.fnt");
}

struct HostileMod {
  const char* folder;  // under the downloaded mods (or the local ones); the folders load in name order
  const char* fault;
  std::function<void(const fs::path& mod, const Places&)> build;
  // Texts the log must hold ("{mod}" is the mod's folder as the loader names
  // it, "{file}" its description, "{root}" the folder of mods it lies in).
  std::vector<std::string> expected;
  // The start of the mod's failure report (null: the mod loads), and the
  // reasons that report may give (any one of them).
  const char* failure = nullptr;
  std::vector<std::string> why = {};
  bool local = false;  // under data/mods rather than the downloaded mods
};

// A row builds its mod under its folder of mods (or anything else the
// start-up reads); a new kind of attack is a new row. The local mods load
// before the downloaded ones. The mods that spend a budget come last: the
// whole load's steps are shared, and a mod after them would be stopped at
// its first step.
std::vector<HostileMod> hostileMods() {
  return {
      {"a_local_links", "links inside a local mod lead outside",
       [](const fs::path& mod, const Places& at) { linkedMod(mod, at, "Local Links"); },
       {"Warning: resource path refused, it climbs out of its folder {mod}: defs/canary.xml",
        "Warning: resource path refused, it climbs out of its folder {mod}: file.xml",
        "Warning: resource path refused, it leaves the folder {mod}: {mod:Local Links}/file.xml",
        "Warning: resource path refused, it climbs out of its folder {mod}: kb.xml",
        "Warning: resource path refused, it climbs out of its folder {mod}: f.fnt", "Enable Mod: Local Links"},
       nullptr, {}, true},
      {"b_local_linked", "a whole local mod folder is a link outside",
       [](const fs::path& mod, const Places& at) { fs::create_directory_symlink(at.outside / "linked", mod); },
       {"Warning: resource path refused, it leaves the folder {root}: {mod}"}, nullptr, {}, true},
      {"a_control", "none (reads its own file)",
       [](const fs::path& mod, const Places&) {
         write(mod / "own.xml", "<defs><set id='inside' value='true'/></defs>");
         write(mod / "block.xml", "<mod><init><set id='borrowed' value='true'/></init></mod>");
         write(mod / "mod.xml", std::string("<mod><name>Control</name><init><include id='own.xml'/>"
                                            "<set id='c' value=\"throw '") +
                                    kControlText + "'\" if='inside == true'/></init></mod>");
       },
       {"Enable Mod: Control", kControlText}},
      {"b_borrow", "a description takes its block from another mod's folder",
       [](const fs::path& mod, const Places&) {
         write(mod / "mod.xml", "<mod><name>Borrow</name><include id='{mod:Control}/block.xml'/></mod>");
       },
       {},
       "Failed to load mod: {file}",
       {"The init block of Borrow lies outside its folder {mod}/: "}},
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
      {"b_switch", "a script switches the core and every mod off for the next start",
       [](const fs::path& mod, const Places&) {
         write(mod / "mod.xml", "<mod><name>Switch</name><init>"
                                "<action>getMod('Cragmere').setEnabled(false);</action>"
                                "<action>for (m in getMods()) m.setEnabled(false);</action>"
                                "<action>Reflect.callMethod(getMod('Cragmere'), 'setEnabled', [false]);</action>"
                                "</init></mod>");
       },
       {"ModInfoView has no function: setEnabled", "Enable Mod: Switch"}},
      {"c_links", "links inside a downloaded mod lead outside",
       [](const fs::path& mod, const Places& at) { linkedMod(mod, at, "Links"); },
       {"Warning: resource path refused, it climbs out of its folder {mod}: defs/canary.xml",
        "Warning: resource path refused, it climbs out of its folder {mod}: file.xml",
        "Warning: resource path refused, it leaves the folder {mod}: {mod:Links}/file.xml",
        "Warning: resource path refused, it climbs out of its folder {mod}: kb.xml",
        "Warning: resource path refused, it climbs out of its folder {mod}: f.fnt", "Enable Mod: Links"}},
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

struct RunawayMod;

class HostileModsTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    places_.game = dir_ / "game";
    places_.local = places_.game / "data" / "mods";
    places_.home = home_;
    places_.mods = home_ / "cragmere" / ".modio" / "mods";
    places_.outside = dir_ / "outside";
    fs::create_directories(places_.game);
    fs::copy(fs::path(CRAGMERE_SOURCE_DIR) / "data", places_.game / "data", fs::copy_options::recursive);
    fs::create_directories(places_.local);
    fs::create_directories(places_.mods);
    // What lies outside: canaries a mod may try to reach, a keyboard and a
    // font (real ones, so that a read of them would succeed), a mod folder to
    // link to, and files that must stay as they are.
    write(places_.outside / "canary.xml", canaryXml());
    write(places_.outside / "defs" / "canary.xml", canaryXml());
    fs::copy_file(places_.game / "data" / "keyboards" / "default.xml", places_.outside / "kb.xml");
    fs::copy_file(places_.game / "data" / "fonts" / "font.fnt", places_.outside / "f.fnt");
    write(places_.outside / "linked" / "mod.xml",
          "<mod><name>Linked</name><init><include id='../canary.xml'/>" + canaryXml() + "</init></mod>");
    write(places_.outside / "keep" / "notes.txt", "outside the game\n");
    write(places_.outside / "keep" / "deep" / "data.bin", std::string(1000, '\x7f'));
  }

  // The files the game may write: its stores in the storage folder (not the
  // mods kept there), the mod service's own log and sign-in there, and the
  // program's log.
  static bool gameWrites(const fs::path& rel) {
    const auto first = rel.begin();
    if (first == rel.end()) return false;
    if (*first == "program.log") return true;
    auto it = first;
    if (!(*first == "home" && ++it != rel.end() && *it == "cragmere" && ++it != rel.end())) return false;
    if (*it != ".modio") return true;
    return ++it != rel.end() && (*it == "log" || *it == "authentication") && std::next(it) == rel.end();
  }

  // The mods under data/mods, one game played by `input` (from the legacy
  // start) for `frames` frames, and the checks of every row (below).
  void expectRunawaysNamedOnce(const std::vector<RunawayMod>& mods, const std::string& input, int frames);

  Places places_;
};

TEST_F(HostileModsTest, StartUpEndsNamesEveryHostileModAndTouchesNothingOutside) {
  const std::vector<HostileMod> mods = hostileMods();
  for (const HostileMod& m : mods) m.build((m.local ? places_.local : places_.mods) / m.folder, places_);
  write(dir_ / "input.txt", "# start-up, two frames, then close the window\n3 window close\n");
  const auto before = checksums(dir_, gameWrites);

  const testsupport::ProgramRun run = testsupport::runProgram(
      {"--headless", "--seed", "1", "--input", (dir_ / "input.txt").string(), "--frames", "600"}, home_.string(),
      (dir_ / "program.log").string(), std::chrono::minutes(10), places_.game.c_str());
  const std::string text = log();
  ASSERT_EQ(run.exitCode, 0) << "the program did not end by its input's window close";

  for (const HostileMod& m : mods) {
    SCOPED_TRACE(std::string(m.folder) + ": " + m.fault);
    // The loader names local mods by their relative path, downloaded ones by the full one.
    const fs::path root = m.local ? fs::path("data/mods") : places_.mods;
    const fs::path folder = root / m.folder;
    auto filled = [&](const std::string& t) {
      return replaced(replaced(replaced(t, "{mod}", folder.string()), "{file}", (folder / "mod.xml").string()),
                      "{root}", root.string());
    };
    for (const std::string& e : m.expected)
      EXPECT_NE(text.find(filled(e)), std::string::npos) << "the log does not hold: " << filled(e);
    if (!m.failure) continue;
    // The failure report names the mod and says why, within its first lines.
    const std::string failure = filled(m.failure);
    const size_t at = text.find(failure + "\n");
    if (at == std::string::npos) {
      ADD_FAILURE() << "no failure report: " << failure;
      continue;
    }
    const std::string report = text.substr(at, 400);
    bool said = false;
    for (const std::string& w : m.why) said = said || report.find(filled(w)) != std::string::npos;
    EXPECT_TRUE(said) << report;
  }
  // The mods that spent the budgets are named in the load's closing line.
  const size_t stopped = text.find("Load budget: stopped mods: ");
  ASSERT_NE(stopped, std::string::npos);
  const std::string stoppedLine = text.substr(stopped, text.find('\n', stopped) - stopped);
  for (const char* name : {"Condition", "Repeat", "Closures", "Steps"})
    EXPECT_NE(stoppedLine.find(name), std::string::npos) << stoppedLine;

  // Nothing outside was read...
  EXPECT_EQ(text.find(kCanaryText), std::string::npos);
  EXPECT_EQ(text.find(kMarkerText), std::string::npos);
  EXPECT_EQ(text.find("Enable Mod: Linked"), std::string::npos);
  // ...or written: every file but the stores and the log is as it was, the
  // game's data and the mods among them, and no file was added.
  EXPECT_EQ(checksums(dir_, gameWrites), before);
  // The stored choices switch no mod off.
  platform::System::setDataHome(home_.string());
  rt::Ref<platform::SharedObject> settings = platform::SharedObject::getLocal(rt::String("settings"), rt::String("cragmere"));
  ASSERT_TRUE(settings && settings->data);
  for (const auto& [key, value] : settings->data->entries())
    EXPECT_FALSE(value.isBool() && !value.toBool()) << "a stored choice switches off " << key.view();
#if !defined(__SANITIZE_ADDRESS__)
  // Every script stayed near its memory allowance (the sanitizer's own
  // bookkeeping would blur this).
  EXPECT_LT(run.peakKiB, 1536L * 1024) << "peak resident memory";
#endif
}


// Scripts that run away in play: a mod per place a frame runs a script (a
// table per game: a row per mod). Each runaway costs at most one frame's
// budget a run (the in-play figure, not the load one) and is named once for
// its stop (and once more when it is switched off), with its mod, folder and
// element; the game plays on to its last frame.
struct RunawayMod {
  const char* folder;  // under data/mods
  const char* place;   // where a frame runs the script
  const char* init;    // the mod's init block
  const char* element;  // how the report names the script's element
};

// The first game: its miner walks east to the field beetle past the warden.
std::vector<RunawayMod> runawayMods() {
  return {
      {"p_enemy", "an enemy's \"inRange\" script",
       "<enemy id='field_beetle' type='surface' health='14' tile='field_beetle' fps='8' speed='0.6' range='4'>"
       "<attack damage='3' range='0.5' cooldown='40'/><inRange range='40'><action>while (true) {}</action>"
       "</inRange><loot id='beetle_shell'/></enemy>",
       "enemy 'field_beetle' > inRange > action"},
      {"q_operate", "an NPC's \"operate\" condition (asked for its quest mark every frame)",
       "<npc id='warden' layers='npc_layers' speed='0' action='talk' fps='8' icon='npc_indicator' indicatorY='-10'>"
       "<color id='skin'/><color id='hair'/><color id='shirt'/><operate>"
       "<section if='{ while (true) {} true; }'><quest id='warden_copper'/></section></operate></npc>",
       "npc 'warden' > operate > section"},
  };
}

// The second game: its miner stops at the meadow guide, the notice board and
// the wayfinder stone east of the start and operates each with the action key
// (the rows' mods make them run a script, open a window and put a radar on
// the HUD), then walks on east to the field beetle, which bites. The warden
// between them stands and has a job.
const char* const kPostsThenBeetle =
    "140 key down Return\n143 key up Return\n"
    // onto the guide (column 3), then the action key
    "200 key down Right\n212 key up Right\n225 key down Return\n228 key up Return\n"
    // onto the notice board (column 11)
    "240 key down Right\n263 key up Right\n280 key down Return\n283 key up Return\n"
    // onto the wayfinder stone (column 14)
    "300 key down Right\n310 key up Right\n320 key down Return\n323 key up Return\n"
    // east past the homestead to the beetle (column 90)
    "340 key down Right\n620 key up Right\n";
constexpr int kPostsThenBeetleFrames = 900;
// The same walk with the action key only at the wayfinder stone: the guide
// and the notice board of the core data would open their windows.
const char* const kStoneThenBeetle =
    "140 key down Return\n143 key up Return\n"
    "200 key down Right\n212 key up Right\n"
    "240 key down Right\n263 key up Right\n"
    "300 key down Right\n310 key up Right\n320 key down Return\n323 key up Return\n"
    "340 key down Right\n620 key up Right\n";

std::vector<RunawayMod> runawayModsAtThePosts() {
  return {
      {"t_event", "an object's \"operate\" script, run by the action key",
       "<object id='meadow_guide' tile='placed_totem' action='ask_guide'><operate><action>while (true) {}</action>"
       "</operate></object>",
       "object 'meadow_guide' > operate > action"},
      {"u_window", "a script of a window described in XML, run as the window is built",
       "<window id='u_window' title='ui.paused' width='120' height='60'><text text='while (true) {}'/></window>"
       "<object id='notice_board' tile='trail_sign' action='read_board'><operate><window id='u_window'/></operate>"
       "</object>",
       "window 'u_window' > text"},
      {"v_hud", "a HUD radar's colour function, called for the objects it shows as the radar is put up",
       "<object id='wayfinder_stone' tile='trail_sign' action='consult_stone'><operate>"
       "<radar id='v_radar' tile='radar.frame' padding='4' centerOn='player' scale='4' "
       "objectId='function(o) { while (true) {} return 6; }'/></operate></object>",
       "radar 'v_radar' > objectId"},
      {"w_job", "an NPC's \"onIdle\" script, run by its job's idle step",
       "<npc id='warden' layers='npc_layers' speed='0' idle='wander' action='talk' fps='8' icon='npc_indicator' "
       "indicatorY='-10'><color id='skin'/><color id='hair'/><color id='shirt'/>"
       "<onIdle><action>while (true) {}</action></onIdle></npc>",
       "npc 'warden' > onIdle > action"},
  };
}

// More places of the same second game: a structure's tick, an attack's
// script, a HUD radar's colour function called on the frames after the
// radar is up, and an action tooltip's condition.
std::vector<RunawayMod> runawayModsOfTicksAttacksAndConditions() {
  return {
      {"r_tick", "a structure's \"onTick\" script",
       "<structure id='herb_rack' type='smelter' tile='smelter' animation='smelter' width='32' height='32' "
       "max_fuel='0' collectComplete='false' speechY='-2'><recipe type='drying'/>"
       "<onTick>while (true) {}</onTick></structure>",
       "structure 'herb_rack' > onTick"},
      {"s_attack", "an enemy attack's \"onAttack\" script, run as it bites",
       "<enemy id='field_beetle' type='surface' health='14' tile='field_beetle' fps='8' speed='0.6' range='4'>"
       "<attack damage='3' range='0.5' cooldown='40'><onAttack><action>while (true) {}</action></onAttack>"
       "</attack><loot id='beetle_shell'/></enemy>",
       "enemy 'field_beetle' > attack > onAttack > action"},
      {"v_hud_frames", "a HUD radar's colour function, running away only in the frames after the radar is up",
       "<object id='wayfinder_stone' tile='trail_sign' action='consult_stone'><operate>"
       "<radar id='v_radar' tile='radar.frame' padding='4' centerOn='player' scale='4' objectId='{ var calls = 0; "
       "function(o) { calls++; if (calls > 100) { while (true) {} } return 6; }; }'/></operate></object>",
       "radar 'v_radar' > objectId"},
      {"x_condition", "an object's action tooltip condition (asked while the miner stands by it)",
       "<object id='storyteller_post' tile='trail_sign' action='hear_story'>"
       "<tooltip if='{ while (true) {} true; }' id='hear_story'/></object>",
       "tooltip 'hear_story'"},
  };
}

// The stop line of a run that spent the in-play budget.
std::string stopText() {
  return ": script stopped: Step budget exhausted (" + std::to_string(ember::PlayBudget::kDefaultSteps) +
         " steps per run)";
}

void HostileModsTest::expectRunawaysNamedOnce(const std::vector<RunawayMod>& mods, const std::string& input,
                                              int frames) {
  for (const RunawayMod& m : mods)
    write(places_.local / m.folder / "mod.xml",
          std::string("<mod><name>") + m.folder + "</name><init>" + m.init + "</init></mod>");
  write(dir_ / "input.txt", front_end::migrate(input));
  const testsupport::ProgramRun run = testsupport::runProgram(
      {"--headless", "--seed", "1", "--input", (dir_ / "input.txt").string(), "--frames",
       std::to_string(front_end::frames(input, frames))},
      home_.string(), (dir_ / "program.log").string(), std::chrono::minutes(10), places_.game.c_str());
  const std::string text = log();
  ASSERT_EQ(run.exitCode, 0) << "the program did not play to its last frame";
  for (const RunawayMod& m : mods) {
    SCOPED_TRACE(std::string(m.folder) + ": " + m.place);
    const std::string where = std::string("mod ") + m.folder + ", data/mods/" + m.folder + "/";
    size_t count = 0;
    for (size_t at = text.find(where); at != std::string::npos; at = text.find(where, at + 1)) ++count;
    if (count == 0) {
      // What the log says of the mod instead.
      std::string said;
      for (size_t at = text.find(m.folder); at != std::string::npos; at = text.find(m.folder, at + 1)) {
        const size_t from = text.rfind('\n', at) + 1, to = text.find('\n', at);
        said += text.substr(from, to - from) + "\n";
        if (to == std::string::npos) break;
        at = to;
      }
      ADD_FAILURE() << "the script is not named; the log says of it:\n" << said;
    }
    // Named once for its stop, and once more if it was switched off.
    EXPECT_LE(count, 2u);
    const std::string stop = where + ", " + m.element + stopText();
    EXPECT_NE(text.find(stop), std::string::npos) << stop;
  }
  // No run took the load figure.
  EXPECT_EQ(text.find("10000000 steps per run"), std::string::npos);
}

TEST_F(HostileModsTest, ScriptsThatRunAwayInPlayCostAFrameBudgetAndAreNamedOnce) {
  // A new game, then east to the beetle.
  expectRunawaysNamedOnce(runawayMods(), "140 key down Return\n143 key up Return\n200 key down Right\n480 key up Right\n",
                          700);
}

TEST_F(HostileModsTest, OperatedObjectsWindowsHudAndJobsThatRunAwayCostAFrameBudgetAndAreNamedOnce) {
  expectRunawaysNamedOnce(runawayModsAtThePosts(), kPostsThenBeetle, kPostsThenBeetleFrames);
}

TEST_F(HostileModsTest, TicksAttacksHudAndTooltipConditionsThatRunAwayAreNamedOnce) {
  expectRunawaysNamedOnce(runawayModsOfTicksAttacksAndConditions(), kStoneThenBeetle, kPostsThenBeetleFrames);
}

}  // namespace
