// The benchmark program: Google Benchmark's usual main, except when it is
// started as a child of the script comparison (EmberChild.hpp), and the
// calling thread claimed as the main thread first, in the source folder where
// the core data's relative paths lead. A game the benchmarks host
// listens on 127.0.0.1 alone (CRAGMERE_BIND_ADDRESS).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "EmberChild.hpp"
#include "support/Paths.hpp"
#include "runtime/MainThread.hpp"

int main(int argc, char** argv) {
  cragmere_test::enterSourceFolder();
  if (const int child = emberbench::runChildIfAsked(argc, argv); child >= 0) return child;
  setenv("CRAGMERE_BIND_ADDRESS", "127.0.0.1", 1);
  // The thread that runs the benchmarks is the main thread, as the game's
  // is: objects made here count and are collected as the game's are.
  rt::MainThread::init();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
