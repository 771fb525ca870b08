// Process entry of the game program: sets the heap policy (rt::ProcessHeap),
// marks the main thread for the runtime, keeps the command line for the
// platform, and hands over to the entry class (binding tables are built, and
// so checked, each when its class is first asked: the test suites build and
// check every one),
// which builds the application configuration, runs the event loop inside a
// catch-all ("Error" report, exit code -1) and returns the exit code.
#include <vector>

#include "Kelvane/Kelvane.hpp"
#include "platform/System.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/ProcessHeap.hpp"

int main(int argc, char** argv) {
  rt::ProcessHeap::configure();
  rt::MainThread::init();
  platform::System::setArgs(argc, argv);
  std::vector<rt::String> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return Kelvane::entry(args);
}
