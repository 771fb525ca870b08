#pragma once
// A game program a benchmark session runs: the optimised Kelvane started
// headless on the fixed clock (30 frames a second, seed 1) on a data home of
// its own, emptied first, with its input script and log beside it in the
// session's folder; killed when it still runs as it is dropped.

#include <sys/types.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.hpp"

namespace bench_programs {

struct HeadlessProgram {
  pid_t pid = -1;
  int exitCode = -1;
  std::filesystem::path log;

  HeadlessProgram() = default;
  HeadlessProgram(const HeadlessProgram&) = delete;
  HeadlessProgram& operator=(const HeadlessProgram&) = delete;
  ~HeadlessProgram() { kill(); }

  // Whether it still runs; once it has ended, its exit code (-1 when it did
  // not exit by itself).
  bool running() {
    if (pid <= 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == 0) return true;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid = -1;
    return false;
  }
  void kill() {
    if (pid > 0) testsupport::waitProgram(pid, std::chrono::milliseconds(0));
    pid = -1;
  }
};

// Starts `p` as `name` in `dir` (its home `<name>_home`, its script
// `<name>.txt`, its log `<name>.log`) for `frames` frames on `port`, with
// the further arguments `more`.
inline void startHeadless(HeadlessProgram& p, const std::filesystem::path& dir, const std::string& name,
                          const std::string& input, int frames, int port, const std::vector<std::string>& more) {
  namespace fs = std::filesystem;
  const fs::path home = dir / (name + "_home");
  fs::remove_all(home);
  fs::create_directories(home);
  const fs::path script = dir / (name + ".txt");
  std::ofstream(script) << input;
  p.log = dir / (name + ".log");
  std::vector<std::string> args = {"--headless", "--seed", "1", "--input", script.string(), "--frames",
                                   std::to_string(frames), "-fps", "30", "-port", std::to_string(port)};
  args.insert(args.end(), more.begin(), more.end());
  p.pid = testsupport::startProgram(args, home.string(), p.log.string());
}

// A figure of a program's "--frame-times" report ("median_us 812.0"), -1
// when missing.
inline double frameTimeFigure(const std::string& report, const std::string& key) {
  std::istringstream in(report);
  std::string k;
  double v = 0;
  while (in >> k >> v)
    if (k == key) return v;
  return -1;
}

}  // namespace bench_programs
