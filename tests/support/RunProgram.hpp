#pragma once
// Starts the built game program (CRAGMERE_KELVANE_BINARY) the way a player's
// shell would start it from the repository root: the source folder (or
// `workDir`, a game folder of its own) as its working folder, its storage
// under `home` (CRAGMERE_DATA_HOME), no sound card needed
// (ALSOFT_DRIVERS=null), its sockets bound to 127.0.0.1 alone
// (CRAGMERE_BIND_ADDRESS: a game hosted by a test is never reachable from
// beyond this machine), standard output and error appended to `log`.
// Waits until it ends (`startProgram` and `waitProgram` apart, for programs
// that run side by side), or kills it after `timeout`, and reports its exit code
// (-1 when it did not end by itself; `killed` says when that was the
// timeout), the processor time it used and its
// peak resident memory. `program` names another executable to start the
// same way (the start-up benchmark's empty SDL program).

#include <fcntl.h>
#include "support/Paths.hpp"
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

struct ProgramRun {
  int exitCode = -1;
  double cpuSeconds = 0;  // user and system time
  long peakKiB = 0;       // largest resident set
  bool killed = false;    // it had not ended by its timeout and was killed
};

// Starts the program as runProgram does, without waiting: its process id,
// or -1 when it could not be started.
inline pid_t startProgram(const std::vector<std::string>& args, const std::string& home, const std::string& log,
                          const char* workDir = nullptr, const char* program = nullptr) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("CRAGMERE_DATA_HOME=", 0) == 0 || v.rfind("ALSOFT_DRIVERS=", 0) == 0 ||
        v.rfind("CRAGMERE_BIND_ADDRESS=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("CRAGMERE_DATA_HOME=" + home);
  env.push_back("ALSOFT_DRIVERS=null");
  env.push_back("CRAGMERE_BIND_ADDRESS=127.0.0.1");
  std::vector<std::string> argv{program ? program : CRAGMERE_KELVANE_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> a, e;
  for (auto& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  for (auto& s : env) e.push_back(s.data());
  e.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, workDir ? workDir : CRAGMERE_SOURCE_DIR);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, a[0], &actions, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Waits for a started program to end, or kills it after `timeout`.
inline ProgramRun waitProgram(pid_t pid, std::chrono::milliseconds timeout) {
  ProgramRun run;
  if (pid <= 0) return run;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      run.killed = true;
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.peakKiB = usage.ru_maxrss;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

inline ProgramRun runProgram(const std::vector<std::string>& args, const std::string& home, const std::string& log,
                             std::chrono::seconds timeout, const char* workDir = nullptr,
                             const char* program = nullptr) {
  return waitProgram(startProgram(args, home, log, workDir, program), timeout);
}

}  // namespace testsupport
