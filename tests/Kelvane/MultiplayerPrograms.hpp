#pragma once
// What the program tests of multiplayer share: the scripted input and plain
// helpers of `ProgramScripts.hpp`, and a fixture that starts programs side
// by side (each ended, or killed, when a test ends), waits for a host to
// listen and reads their logs.
//
// Programs side by side run each on its own frames, and a loaded machine
// slows one more than another: what one program's input needs of another
// (a question to answer, a world to play in, a joined game gone) is waited
// for, not timed. The input holds at a "wait" entry (platform::app::
// InputScript) until a signal file exists, and the fixture makes the file
// once the condition shows: a line in a program's log (`onceLogSays`,
// watched from a thread of its own while the test runs) or a step of the
// test itself (`signal`, e.g. once a program has ended). On a quiet machine
// each condition holds before its wait comes, and the waits hold nothing.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <atomic>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Kelvane/ProgramFolderTest.hpp"
#include "Kelvane/ProgramScripts.hpp"
#include "platform/display/BitmapData.hpp"
#include "support/GoldenPicture.hpp"
#include "support/Paths.hpp"
#include "support/RunProgram.hpp"

namespace multiplayer_programs {

class MultiplayerProgramFixture : public testsupport::ProgramFolderTest {
 protected:
  // A program started here, ended (killed if need be) when the test ends.
  struct Started {
    pid_t pid = -1;
    int exitCode = -1;  // once it has ended by itself
    std::filesystem::path shot;
    std::string name;
    std::filesystem::path log;
    // Ended by `finish` at its time limit or by the test's end, not by itself.
    bool killed = false;
  };

  // A failed test shows how every program it started ended and the end of
  // each one's log (the host's "program.log" is shown by ProgramFolderTest):
  // a program that never finished, or a wait that never ended, is explained
  // by what the other programs were doing, not only by the host's side.
  void TearDown() override {
    stopWatching();
    for (Started& p : started_)
      if (p.pid > 0) {
        testsupport::waitProgram(p.pid, std::chrono::milliseconds(0));
        p.pid = -1;
        p.killed = true;
      }
    if (HasFailure()) std::cerr << programTails();
    started_.clear();
    ProgramFolderTest::TearDown();
  }

  // How each started program ended and the last `chars` of each log but
  // the host's "program.log" (a log shared by several runs shown once).
  std::string programTails(size_t chars = 6000) const {
    std::string out;
    std::vector<std::filesystem::path> shown;
    for (const Started& p : started_) {
      out += "---- " + p.name + ": " +
             (p.pid > 0      ? std::string("still running")
              : p.killed     ? std::string("killed at its time limit or the test's end")
              : p.exitCode < 0 ? std::string("ended by a signal")
                               : "exit code " + std::to_string(p.exitCode)) +
             ", log " + p.log.filename().string() + "\n";
    }
    for (const Started& p : started_) {
      if (p.log == dir_ / "program.log" || std::find(shown.begin(), shown.end(), p.log) != shown.end()) continue;
      shown.push_back(p.log);
      const std::string text = readFile(p.log);
      out += "---- " + p.log.filename().string() + " (end):\n" + text.substr(text.size() > chars ? text.size() - chars : 0) +
             "\n";
    }
    return out;
  }

  // Starts the program headless on a fresh data home `home` driven by
  // `input` for `frames` frames; its log is `log`, its last frame `<name>.png`.
  // A `frames` of 0 runs until the input closes the window; a `port` is the
  // session's port ("-port"); `more` are further arguments. With `fps`, the
  // frames come at `fps` a second, each 1000 / `fps` ms of game time (on
  // the fixed clock when `frames` is given, so a loaded machine slows the
  // run down but does not change what each frame does).
  Started& start(const std::string& name, const std::filesystem::path& home, const std::string& input, int frames,
                 const std::filesystem::path& log, int fps = 0, int port = 0,
                 const std::vector<std::string>& more = {}) {
    std::filesystem::remove_all(home);
    return startAgain(name, home, input, frames, log, fps, port, more);
  }

  // As `start`, on the data home `home` as an earlier run left it (made
  // when there is none): a game started again from its own store.
  Started& startAgain(const std::string& name, const std::filesystem::path& home, const std::string& input,
                      int frames, const std::filesystem::path& log, int fps = 0, int port = 0,
                      const std::vector<std::string>& more = {}) {
    std::filesystem::create_directories(home);
    const std::filesystem::path script = dir_ / (name + ".txt");
    std::ofstream(script) << input;
    Started p;
    p.shot = dir_ / (name + ".png");
    p.name = name;
    p.log = log;
    std::vector<std::string> args = {"--headless", "--seed", "1", "--input", script.string(), "--screenshot",
                                     p.shot.string()};
    if (frames > 0) args.insert(args.end(), {"--frames", std::to_string(frames)});
    if (fps > 0) args.insert(args.end(), {"-fps", std::to_string(fps)});
    if (port > 0) args.insert(args.end(), {"-port", std::to_string(port)});
    args.insert(args.end(), more.begin(), more.end());
    p.pid = testsupport::startProgram(args, home.string(), log.string());
    started_.push_back(p);
    return started_.back();
  }

  // Its exit code (-1 when it had to be killed).
  static int finish(Started& p, std::chrono::seconds timeout) {
    if (p.pid > 0) {
      const testsupport::ProgramRun run = testsupport::waitProgram(p.pid, timeout);
      p.exitCode = run.exitCode;
      p.killed = run.killed;
    }
    p.pid = -1;
    return p.exitCode;
  }

  // Whether it still runs (it is reaped when it has ended).
  static bool running(Started& p) {
    if (p.pid <= 0) return false;
    int status = 0;
    if (::waitpid(p.pid, &status, WNOHANG) == 0) return true;
    p.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    p.pid = -1;
    return false;
  }

  // Waits until the host listens on its port pair, while it runs: true once
  // it does, false when it ended first or took longer than `limit`.
  static bool waitForHosting(Started& host, int port, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline && running(host)) {
      if (hostListens(port)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The host of a shared game on `port` at 30 frames a second: the dialog's
  // "host" on a new game, the first newcomer let in at its frame 1500 ("Yes",
  // left of the focused "No", confirmed; the host's input waits from its
  // frame 1490 until the newcomer's question has opened), then `more` of its input;
  // `arguments` are further program arguments. Null, with a failure, when it
  // does not start hosting; a failure too when it is reachable through any
  // address but 127.0.0.1.
  Started* startHost(const std::string& name, const std::string& more, int frames, int port,
                     const std::vector<std::string>& arguments = {}) {
    Started& host = start(name, home_,
                          kHostTheNewGameByKeys + onceAsked(1490) + press(1500, "Left") + press(1510, "Return") + more,
                          frames, dir_ / "program.log", 30, port, arguments);
    if (host.pid <= 0) {
      ADD_FAILURE() << "the host did not start";
      return nullptr;
    }
    if (!waitForHosting(host, port, std::chrono::minutes(2) * kSlowdown)) {
      ADD_FAILURE() << "the host never listened on " << port;
      return nullptr;
    }
    // A game hosted by a test listens on 127.0.0.1 alone.
    EXPECT_FALSE(reachableBeyondLoopbackOne(port)) << "the host on " << port << " listens beyond 127.0.0.1";
    return &host;
  }

  // The input entry that holds a program's later input from frame t on until
  // the signal `name` is made (platform::app::InputScript's "wait").
  std::string waitFor(int t, const std::string& name) const {
    return std::to_string(t) + " wait " + signalFile(name).string() + "\n";
  }

  // Makes the signal `name`: the inputs waiting for it go on.
  void signal(const std::string& name) const { std::ofstream(signalFile(name)) << ""; }

  // A wait from frame t on until the log `log` (in the test's folder) holds
  // `text` `count` times.
  std::string onceLogSays(int t, const std::string& log, const std::string& text, int count = 1) {
    const std::string name = "signal" + std::to_string(signals_++);
    {
      std::lock_guard<std::mutex> lock(rulesMutex_);
      rules_.push_back({dir_ / log, text, count, name, false});
    }
    if (!watcher_.joinable()) watcher_ = std::thread([this] { watchLogs(); });
    return waitFor(t, name);
  }

  // The host's wait (its log is "program.log") for the `count`th newcomer's
  // question, before it answers.
  std::string onceAsked(int t, int count = 1) {
    return onceLogSays(t, "program.log", " asks to come in", count);
  }

  // A joining game's wait (its log `log`) until the host has let it in and
  // its appearance window is open: its look is confirmed after it.
  std::string onceLetIn(int t, const std::string& log) {
    return onceLogSays(t, log, "Multiplayer: let in, choosing a look");
  }

  // A joining game's wait until it plays in the host's world.
  std::string onceInTheWorld(int t, const std::string& log, int count = 1) {
    return onceLogSays(t, log, "Multiplayer: in the host's world", count);
  }

  // A wait from frame t on until the game whose log is `log` saw `killer`'s
  // blow defeat a field beetle (a hunt's attack key is let go after it).
  std::string untilDefeated(int t, const std::string& log, const std::string& killer) {
    return onceLogSays(t, log, "Defeated: field_beetle by " + killer);
  }

  // Waits until the log `log` (in the test's folder) holds `text`, while the
  // program `p` runs: false when it ended first or `limit` passed.
  bool waitForLog(Started& p, const std::string& log, const std::string& text, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      if (logOf(log.c_str()).find(text) != std::string::npos) return true;
      if (!running(p)) return logOf(log.c_str()).find(text) != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The log a started program wrote into the test's folder.
  std::string logOf(const char* name) const {
    std::ifstream in(dir_ / name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // No program's log shows a message or script error.
  static void expectNoErrors(std::initializer_list<std::string> logs) {
    for (const std::string& text : logs) {
      EXPECT_EQ(text.find("Message Error"), std::string::npos);
      EXPECT_EQ(text.find("Script Error"), std::string::npos);
    }
  }

  static void expectLooksAs(const std::filesystem::path& shot, const std::string& golden, int strayPixels = 200) {
    rt::Ref<platform::display::BitmapData> picture =
        platform::display::BitmapData::fromFile(rt::String(shot.string()));
    ASSERT_TRUE(picture) << "no picture " << shot;
    testsupport::compareWithGolden(picture, "tests/Kelvane/golden/" + golden + ".png", 8, strayPixels);
  }

  // As `expectLooksAs`, for a joined game's picture under drifting clouds.
  // The clouds step with the joined game's own frames, and its frames go on
  // while its input waits for the host, so where they stand depends on how
  // long the waits held: a pixel of the sky's band (the rows the clouds can
  // reach, above kCloudRows) where either picture shows a cloud's pale
  // colour and the two differ is taken from the golden before the
  // comparison. Everything else (the players, their labels and torches,
  // what they built, the prompts, the sun) must match within `strayPixels`.
  // A failure says how many pixels were taken from the golden.
  static void expectLooksAsUnderClouds(const std::filesystem::path& shot, const std::string& golden,
                                       int strayPixels) {
    rt::Ref<platform::display::BitmapData> picture =
        platform::display::BitmapData::fromFile(rt::String(shot.string()));
    ASSERT_TRUE(picture) << "no picture " << shot;
    const std::string path = "tests/Kelvane/golden/" + golden + ".png";
    rt::Ref<platform::display::BitmapData> want =
        platform::display::BitmapData::fromFile(rt::String(std::string(CRAGMERE_SOURCE_DIR) + "/" + path));
    if (std::getenv("CRAGMERE_UPDATE_GOLDEN") || !want || want->get_width() != picture->get_width() ||
        want->get_height() != picture->get_height()) {
      testsupport::compareWithGolden(picture, path, 8, strayPixels);  // writes it, or says what is wrong
      return;
    }
    auto pale = [](uint32_t argb) {
      const int r = int((argb >> 16) & 255), g = int((argb >> 8) & 255), b = int(argb & 255);
      return r >= 140 && g >= 140 && b >= r && b >= g;
    };
    rt::Ref<platform::display::BitmapData> compared = picture->clone();
    int forgiven = 0;
    for (int32_t y = 0; y < std::min<int32_t>(kCloudRows, picture->get_height()); ++y)
      for (int32_t x = 0; x < picture->get_width(); ++x) {
        const auto a = static_cast<uint32_t>(picture->getPixel32(x, y));
        const auto b = static_cast<uint32_t>(want->getPixel32(x, y));
        if (a == b || !(pale(a) || pale(b))) continue;
        compared->setPixel32(x, y, static_cast<int32_t>(b));
        ++forgiven;
      }
    SCOPED_TRACE(std::to_string(forgiven) + " pixels of the clouds' band taken from the golden");
    testsupport::compareWithGolden(compared, path, 8, strayPixels);
  }
  // The rows a cloud can cover on the 1280 x 720 window: its top at most 40
  // of the sky's 144 rows down, a cloud 20 high, five window rows to one.
  static constexpr int32_t kCloudRows = (40 + 20) * 5;

  // A deque: a reference to a started program stays good while more start.
  std::deque<Started> started_;

 private:
  struct Rule {
    std::filesystem::path log;
    std::string text;
    int count;
    std::string signal;
    bool done;
  };

  std::filesystem::path signalFile(const std::string& name) const { return dir_ / (name + ".signal"); }

  // Every 50 ms, each rule's log is read and a rule whose text shows often
  // enough makes its signal; until the test ends (at most 30 minutes).
  void watchLogs() {
    const auto deadline = Clock::now() + std::chrono::minutes(30);
    while (!stopWatching_.load() && Clock::now() < deadline) {
      std::vector<Rule> open;
      {
        std::lock_guard<std::mutex> lock(rulesMutex_);
        for (const Rule& r : rules_)
          if (!r.done) open.push_back(r);
      }
      for (const Rule& r : open) {
        const std::string text = readFile(r.log);
        int seen = 0;
        for (size_t at = text.find(r.text); at != std::string::npos; at = text.find(r.text, at + r.text.size()))
          ++seen;
        if (seen < r.count) continue;
        signal(r.signal);
        std::lock_guard<std::mutex> lock(rulesMutex_);
        for (Rule& kept : rules_)
          if (kept.signal == r.signal) kept.done = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  void stopWatching() {
    stopWatching_.store(true);
    if (watcher_.joinable()) watcher_.join();
  }

  std::mutex rulesMutex_;
  std::vector<Rule> rules_;
  int signals_ = 0;
  std::atomic<bool> stopWatching_{false};
  std::thread watcher_;
};

}  // namespace multiplayer_programs
