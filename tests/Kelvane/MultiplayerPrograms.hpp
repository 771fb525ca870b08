#pragma once
// What the program tests of multiplayer share: the scripted input and plain
// helpers of `ProgramScripts.hpp`, and a fixture that starts programs side
// by side (each ended, or killed, when a test ends), waits for a host to
// listen and reads their logs.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Kelvane/ProgramFolderTest.hpp"
#include "Kelvane/ProgramScripts.hpp"
#include "platform/display/BitmapData.hpp"
#include "support/GoldenPicture.hpp"
#include "support/RunProgram.hpp"

namespace multiplayer_programs {

class MultiplayerProgramFixture : public testsupport::ProgramFolderTest {
 protected:
  // A program started here, ended (killed if need be) when the test ends.
  struct Started {
    pid_t pid = -1;
    int exitCode = -1;  // once it has ended by itself
    std::filesystem::path shot;
  };

  void TearDown() override {
    for (Started& p : started_)
      if (p.pid > 0) testsupport::waitProgram(p.pid, std::chrono::milliseconds(0));
    started_.clear();
    ProgramFolderTest::TearDown();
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
    if (p.pid > 0) p.exitCode = testsupport::waitProgram(p.pid, timeout).exitCode;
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
  // left of the focused "No", confirmed), then `more` of its input;
  // `arguments` are further program arguments. Null, with a failure, when it
  // does not start hosting; a failure too when it is reachable through any
  // address but 127.0.0.1.
  Started* startHost(const std::string& name, const std::string& more, int frames, int port,
                     const std::vector<std::string>& arguments = {}) {
    Started& host = start(name, home_, kHostTheNewGameByKeys + press(1500, "Left") + press(1510, "Return") + more,
                          frames, dir_ / "program.log", 30, port, arguments);
    if (host.pid <= 0) {
      ADD_FAILURE() << "the host did not start";
      return nullptr;
    }
    if (!waitForHosting(host, port, std::chrono::minutes(2))) {
      ADD_FAILURE() << "the host never listened on " << port;
      return nullptr;
    }
    // A game hosted by a test listens on 127.0.0.1 alone.
    EXPECT_FALSE(reachableBeyondLoopbackOne(port)) << "the host on " << port << " listens beyond 127.0.0.1";
    return &host;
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

  // A deque: a reference to a started program stays good while more start.
  std::deque<Started> started_;
};

}  // namespace multiplayer_programs
