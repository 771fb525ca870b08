#pragma once
// The local cloud-save service (tools/CloudSaveService.cpp, built beside the
// test program) run for one test: started on a free port of 127.0.0.1 over
// a folder of its own, ended (and waited for) when the object goes. It also
// ends by itself after a minute without requests, so a test that dies
// leaves nothing running.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace cloudtest {

class CloudServiceProcess {
 public:
  CloudServiceProcess(const std::filesystem::path& folder, std::vector<std::string> options) {
    char self[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return;
    const std::string program = (std::filesystem::path(std::string(self, n)).parent_path() / "cloud_save_service").string();
    std::vector<std::string> args = {program, "--folder", folder.string(), "--port", "0", "--idle-exit", "60"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const int rc = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
      pid_ = -1;
      ::close(out[0]);
      return;
    }
    // The first line is "port N".
    std::string line;
    char c = 0;
    while (line.size() < 32 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    if (line.rfind("port ", 0) == 0) port_ = std::atoi(line.c_str() + 5);
  }
  ~CloudServiceProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  CloudServiceProcess(const CloudServiceProcess&) = delete;
  CloudServiceProcess& operator=(const CloudServiceProcess&) = delete;

  bool running() const { return pid_ > 0 && port_ > 0; }
  // The base address the game is pointed at.
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/Cragmere/"; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace cloudtest
