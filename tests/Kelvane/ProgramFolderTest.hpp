#pragma once
// What the tests that start the game program share: a temporary folder with the program's data home and its
// log (the log's end is printed when a test fails, and the engine's process-wide state is put back after it),
// and reading back the game the program saved last.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "Kelvane/EngineReset.hpp"
#include "Kelvane/FrontEndStart.hpp"
#include "mining/Main.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/Player.hpp"
#include "mining/State.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Anon.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "support/GoldenPicture.hpp"
#include "support/RunProgram.hpp"

namespace testsupport {

// The game a save slot holds: the player (with its state), the area it stands in and, of a hosted game, the
// players who joined it (by name).
struct SavedGame {
  rt::Ref<mining::Player> player;
  rt::Ref<mining::world::Area> area;
  rt::Ref<rt::DynStringMap> remotePlayers = rt::make<rt::DynStringMap>();
};

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/cragmere-program-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    dir_ = tmpl;
    home_ = dir_ / "home";
    std::filesystem::create_directories(home_);
  }
  void TearDown() override {
    if (HasFailure()) {
      std::ifstream log(dir_ / "program.log");
      std::string line, tail;
      while (std::getline(log, line)) tail = (tail + line + "\n").substr(tail.size() > 6000 ? tail.size() - 6000 : 0);
      std::cerr << "program log (end):\n" << tail;
    }
    resetEngineState(dir_);
  }

  // One headless run of the program with these arguments (its log goes to program.log): its exit code, -1 when
  // it did not end in time. The sanitizer build is many times slower than the others.
  int runHeadless(std::vector<std::string> args) {
    // Headless (SDL's offscreen driver on the same GL): a window on the virtual display shared by tests running
    // side by side could be covered by another test's window while the screenshot is read.
    args.insert(args.begin(), "--headless");
    return runProgram(args, home_.string(), (dir_ / "program.log").string(), std::chrono::minutes(8)).exitCode;
  }

  // A run on a fresh data home driven by this input, ending by its frame count (which leaves the game and
  // saves it); `shot`, when given, receives the last frame. Every such run starts the same new game: an input
  // beginning with the legacy start is moved onto the real one (front_end::migrate).
  int runWithInput(const std::string& input, int frames, const std::filesystem::path& shot = {}) {
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    // Written as if the game began at the legacy start; the real start and the shift are front_end's.
    std::ofstream(dir_ / "input.txt") << front_end::migrate(input);
    std::vector<std::string> args = {"--seed", "1", "--input", (dir_ / "input.txt").string(), "--frames",
                                     std::to_string(front_end::frames(input, frames))};
    if (!shot.empty()) {
      args.push_back("--screenshot");
      args.push_back(shot.string());
    }
    return runHeadless(args);
  }

  std::string log() const {
    std::ifstream in(dir_ / "program.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The run's log shows no script error and no mod that failed to load.
  void expectCleanLog() {
    const std::string text = log();
    EXPECT_EQ(text.find("Script Error"), std::string::npos);
    EXPECT_EQ(text.find("Failed to load mod"), std::string::npos);
  }

  // A run whose last frame must look as tests/Kelvane/golden/<name>.png.
  struct GoldenRun {
    const char* name;
    std::string input;
    int frames;
  };

  // Each run in turn: it ends well, its last frame matches its golden and its log is clean.
  void expectRunsLookAsGoldens(std::initializer_list<GoldenRun> runs) {
    for (const GoldenRun& p : runs) {
      SCOPED_TRACE(p.name);
      const std::filesystem::path shot = dir_ / (std::string(p.name) + ".png");
      ASSERT_EQ(runWithInput(p.input, p.frames, shot), 0);
      rt::Ref<platform::display::BitmapData> picture =
          platform::display::BitmapData::fromFile(rt::String(shot.string()));
      compareWithGolden(picture, (std::string("tests/Kelvane/golden/") + p.name + ".png").c_str(), 8, 200);
      expectCleanLog();
    }
  }

  // The game in the slot the title menu last used, read with the core data loaded here. A missing store,
  // save or player is a test failure and gives what was read so far.
  SavedGame readLastSave() {
    SavedGame game;
    rt::ClassInfo::resetAllStatics();
    platform::SharedObject::closeAll();
    platform::System::setDataHome(home_.string());
    // The game's own data kinds (player types among them) join the loader, as the game's start-up adds them.
    orvexfl::adv::ModHandler::addActionEntries = rt::nativeFunction([](rt::Args a) {
      mining::Main::addActionEntries(a.empty() ? nullptr : a[0].as<rt::DynStringMap>());
      return rt::Dynamic();
    });
    auto settings = platform::SharedObject::getLocal(rt::String("settings"), rt::String("cragmere"));
    // The game's achievements keeper, as the start-up makes it before the data (which defines achievements).
    if (settings && settings->data) rt::make<mining::MyAchievements>(settings);
    orvexfl::adv::ModHandler::loadData();
    auto saves = platform::SharedObject::getLocal(rt::String("saves"), rt::String("cragmere"));
    if (!settings || !saves || !settings->data || !saves->data) {
      ADD_FAILURE() << "no stores in " << home_;
      return game;
    }
    const rt::String slot = settings->data->get(rt::Atom("last_slot")).toString();
    rt::Ref<rt::io::Bytes> bytes = saves->data->get(rt::Atom(slot)).template as<rt::io::Bytes>();
    if (!bytes) {
      ADD_FAILURE() << "no save in slot " << slot.std();
      return game;
    }
    auto in = rt::make<rt::io::BytesInput>(bytes);
    const int32_t version = mining::Main::readSaveVersion(in);
    rt::Ref<rt::Anon> header = mining::Main::readHeader(in, version);
    game.player = header->get(rt::Atom("player")).as<mining::Player>();
    if (!game.player) {
      ADD_FAILURE() << "the save holds no player";
      return game;
    }
    game.area = mining::Main::readBody(in, version, rt::Dynamic(game.player), rt::Dynamic(game.player->state),
                                       game.remotePlayers, false);
    return game;
  }

  std::filesystem::path dir_, home_;
};

}  // namespace testsupport
