// Entry point of the game program. It marks the main thread for the runtime, then runs the
// program inside a catch-all: a value that reaches the entry ends the program with an "Error"
// report of the value's text and exit code -1. Until the application frame exists, the program
// only reports its version and the number of classes the runtime knows by name.
#include <cstdio>

#include "Version.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/Throw.hpp"

namespace {

int run(int argc, char** argv) {
  // Command-line arguments are accepted and not yet interpreted.
  (void)argc;
  (void)argv;
  std::printf("%s %s (Kelvane %s), %zu classes registered\n", KELVANE_TITLE, KELVANE_VERSION, KELVANE_VERSION,
              rt::ClassInfo::all().size());
  rt::MainThread::drain();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  rt::MainThread::init();
  try {
    return run(argc, argv);
  } catch (...) {
    // No window system yet: the "Error" report goes to standard error.
    rt::String text = rt::currentExceptionValue().toString();
    std::fprintf(stderr, "Error\n%s\n", text.c_str());
    return -1;
  }
}
