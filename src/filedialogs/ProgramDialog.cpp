#include "filedialogs/ProgramDialog.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace filedialogs {

namespace {

// The waiting hook's period: the wait sleeps this long between its calls,
// whatever the program prints.
constexpr auto kWaitPeriod = std::chrono::milliseconds(16);
// What is kept of the program's complaints: their start.
constexpr size_t kMaxErrors = 4 * 1024;
// Reads of a pipe in one drain: a pipe is drained once a period at most, so a
// program that prints without end is read at a bounded pace.
constexpr int kDrainReads = 16;
// A dialog nobody closes for this long is ended, so the wait is bounded.
constexpr auto kMaxDialogTime = std::chrono::hours(12);
constexpr auto kStopGrace = std::chrono::seconds(2);

std::string replaced(std::string text, const char* bad, char by) {
  for (char& c : text)
    if (std::strchr(bad, c) != nullptr && c != '\0') c = by;
  return text;
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += separator;
    out += p;
  }
  return out;
}

// The window id of an "x11:<hex>" parent, in decimal, or "".
std::string x11WindowId(const std::string& parent) {
  if (parent.rfind("x11:", 0) != 0) return std::string();
  const std::string hex = parent.substr(4);
  if (hex.empty() || hex.size() > 18) return std::string();
  char* end = nullptr;
  const unsigned long long id = std::strtoull(hex.c_str(), &end, 16);
  if (end == nullptr || *end != '\0' || id == 0) return std::string();
  return std::to_string(id);
}

// The path the dialog starts at: the folder, and the initial name in it.
std::string startPath(const DialogRequest& request) {
  const std::string name = request.save ? request.concreteInitialName() : std::string();
  if (request.startFolder.empty()) return name;
  std::string folder = request.startFolder;
  if (folder.back() != '/') folder += '/';
  return folder + name;
}

// The request's filters, then one for every file (an export renamed by hand
// still opens).
std::vector<DialogRequest::Filter> filtersWithAll(const DialogRequest& request) {
  std::vector<DialogRequest::Filter> out;
  for (const DialogRequest::Filter& f : request.filters) {
    DialogRequest::Filter clean;
    for (const std::string& p : f.patterns)
      if (!p.empty() && p.find_first_of(" |\n\r") == std::string::npos) clean.patterns.push_back(p);
    if (clean.patterns.empty()) continue;
    clean.description = f.description.empty() ? joined(clean.patterns, " ") : f.description;
    out.push_back(std::move(clean));
  }
  if (!out.empty()) out.push_back({"All files", {"*"}});
  return out;
}

DialogAnswer overlong(const char* who) {
  return DialogAnswer::failed(std::string(who) + " printed more than " +
                              std::to_string(ProgramDialog::kMaxAnswerBytes) + " bytes");
}

void setCloseOnExec(int fd) { fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC); }
void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what the pipe holds now (at most kDrainReads reads), keeping the
// first `max` bytes of it in `into`; `open` goes false at its end.
void drain(int fd, std::string& into, size_t max, bool& open) {
  char buffer[4096];
  for (int i = 0; i < kDrainReads && open; ++i) {
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n > 0) {
      if (into.size() < max) into.append(buffer, std::min(static_cast<size_t>(n), max - into.size()));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) open = false;
    return;
  }
}

// Ends a program that is asked to stop: SIGTERM, then SIGKILL after the grace time.
void stop(pid_t pid) {
  kill(pid, SIGTERM);
  const auto until = std::chrono::steady_clock::now() + kStopGrace;
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) return;
    poll(nullptr, 0, 10);
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::vector<std::string> ProgramDialog::arguments(Program program, const DialogRequest& request) {
  const std::vector<DialogRequest::Filter> filters = filtersWithAll(request);
  const std::string start = startPath(request);
  const std::string window = x11WindowId(request.parentWindow);
  std::vector<std::string> args;
  if (program == Zenity) {
    args = {"zenity", "--file-selection", "--modal"};
    if (request.save) {
      args.emplace_back("--save");
      args.emplace_back("--confirm-overwrite");
    }
    if (!request.title.empty()) args.push_back("--title=" + request.title);
    if (!window.empty()) args.push_back("--attach=" + window);
    if (!start.empty()) args.push_back("--filename=" + start);
    // "NAME | PATTERN PATTERN": a bar in the name would start the patterns early.
    for (const DialogRequest::Filter& f : filters)
      args.push_back("--file-filter=" + replaced(f.description, "|", '/') + " | " + joined(f.patterns, " "));
    return args;
  }
  args = {"kdialog"};
  if (!request.title.empty()) args.insert(args.end(), {"--title", request.title});
  if (!window.empty()) args.insert(args.end(), {"--attach", window});
  args.emplace_back(request.save ? "--getsavefilename" : "--getopenfilename");
  args.push_back(start.empty() ? std::string(".") : start);
  // "PATTERN PATTERN|NAME", one filter a line.
  std::vector<std::string> lines;
  for (const DialogRequest::Filter& f : filters)
    lines.push_back(joined(f.patterns, " ") + "|" + replaced(f.description, "|\n\r", ' '));
  if (!lines.empty()) args.push_back(joined(lines, "\n"));
  return args;
}

DialogAnswer ProgramDialog::parseAnswer(Program program, int waitStatus, const std::string& output) {
  const char* who = name(program);
  if (WIFSIGNALED(waitStatus))
    return DialogAnswer::failed(std::string(who) + " was ended by signal " + std::to_string(WTERMSIG(waitStatus)));
  if (!WIFEXITED(waitStatus)) return DialogAnswer::failed(std::string(who) + " did not end normally");
  const int code = WEXITSTATUS(waitStatus);
  if (code == 1) return DialogAnswer::cancelled();
  if (code == 127) return DialogAnswer::failed(std::string(who) + " could not be started");
  if (code != 0) return DialogAnswer::failed(std::string(who) + " ended with status " + std::to_string(code));
  // One path and its line end; a path may itself end in blanks, so only the line end goes.
  std::string path = output;
  if (!path.empty() && path.back() == '\n') path.pop_back();
  if (!path.empty() && path.back() == '\r') path.pop_back();
  if (path.empty()) return DialogAnswer::failed(std::string(who) + " printed no path");
  if (output.size() > kMaxAnswerBytes) return overlong(who);
  if (path.find('\n') != std::string::npos || path.find('\0') != std::string::npos)
    return DialogAnswer::failed(std::string(who) + " printed more than one path");
  if (path.front() != '/') return DialogAnswer::failed(std::string(who) + " printed a path that is not absolute");
  return DialogAnswer::chosen({path});
}

std::string ProgramDialog::find(const std::string& program) {
  const char* env = std::getenv("PATH");
  const std::string path = env != nullptr && *env != '\0' ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t from = 0;
  while (from <= path.size()) {
    size_t to = path.find(':', from);
    if (to == std::string::npos) to = path.size();
    const std::string folder = path.substr(from, to - from);
    from = to + 1;
    // Only absolute folders: a relative entry would find a program by the working folder.
    if (folder.empty() || folder.front() != '/') continue;
    const std::string file = folder + "/" + program;
    struct stat st {};
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0) return file;
  }
  return std::string();
}

DialogAnswer ProgramDialog::run(Program program, const std::string& file, const std::vector<std::string>& argv,
                                const KeepWaiting& keepWaiting) {
  const char* who = name(program);
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0) return DialogAnswer::unavailable(std::string("no pipe for ") + who);
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return DialogAnswer::unavailable(std::string("no pipe for ") + who);
  }
  const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Everything the child needs is made before the fork: after it, only system calls.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    if (devnull >= 0) dup2(devnull, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The game's own descriptors stay with the game.
    close_range(3, ~0U, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    execv(file.c_str(), args.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  if (devnull >= 0) close(devnull);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    return DialogAnswer::unavailable(std::string(who) + " could not be started: " + std::strerror(errno));
  }
  setCloseOnExec(out[0]);
  setCloseOnExec(err[0]);
  setNonBlocking(out[0]);
  setNonBlocking(err[0]);

  // One byte past the longest answer is kept: it tells an overlong answer.
  const size_t keptOutput = kMaxAnswerBytes + 1;
  std::string output, errors;
  bool outOpen = true, errOpen = true, exited = false, stopped = false;
  int status = 0;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + kMaxDialogTime;
  auto nextWait = Clock::now() + kWaitPeriod;
  while (!exited) {
    // Until the hook's next call: each pipe is drained once at most, then
    // the wait sleeps, however much the program prints.
    bool outDrained = false, errDrained = false;
    for (auto now = Clock::now(); now < nextWait && output.size() <= kMaxAnswerBytes; now = Clock::now()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(nextWait - now).count();
      pollfd fds[2] = {{outOpen && !outDrained ? out[0] : -1, POLLIN, 0},
                       {errOpen && !errDrained ? err[0] : -1, POLLIN, 0}};
      if (poll(fds, 2, static_cast<int>(left)) <= 0) continue;
      if (fds[0].revents != 0) {
        drain(out[0], output, keptOutput, outOpen);
        outDrained = true;
      }
      if (fds[1].revents != 0) {
        drain(err[0], errors, kMaxErrors, errOpen);
        errDrained = true;
      }
    }
    // No answer is that long: the program is ended and the dialog failed.
    if (output.size() > kMaxAnswerBytes) {
      stop(pid);
      break;
    }
    const pid_t w = waitpid(pid, &status, WNOHANG);
    if (w == pid) {
      exited = true;
    } else if (w < 0 && errno != EINTR) {
      // Someone else reaped it: nothing more will be learnt.
      status = 0xFF00;
      exited = true;
    } else if ((keepWaiting && !keepWaiting()) || Clock::now() > deadline) {
      stop(pid);
      stopped = true;
      break;
    }
    nextWait = Clock::now() + kWaitPeriod;
  }
  // What the program printed before it ended is still in the pipes.
  for (int i = 0; outOpen && i < 4 && output.size() <= kMaxAnswerBytes; ++i) drain(out[0], output, keptOutput, outOpen);
  if (errOpen) drain(err[0], errors, kMaxErrors, errOpen);
  close(out[0]);
  close(err[0]);
  if (output.size() > kMaxAnswerBytes) return overlong(who);
  if (stopped) return DialogAnswer::cancelled();
  DialogAnswer answer = parseAnswer(program, status, output);
  if (answer.kind == DialogAnswer::Failed && !errors.empty()) {
    while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r')) errors.pop_back();
    answer.reason += ": " + replaced(errors.substr(0, 300), "\n\r", ' ');
  }
  return answer;
}

DialogAnswer ProgramDialog::show(Program program, const DialogRequest& request, const KeepWaiting& keepWaiting) {
  const std::string file = find(name(program));
  if (file.empty()) return DialogAnswer::unavailable(std::string(name(program)) + " is not installed");
  return run(program, file, arguments(program, request), keepWaiting);
}

}  // namespace filedialogs
