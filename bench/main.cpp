// The benchmark program: Google Benchmark's usual main, except when it is
// started as a child of the script comparison (EmberChild.hpp).
#include <benchmark/benchmark.h>

#include "EmberChild.hpp"

int main(int argc, char** argv) {
  if (const int child = emberbench::runChildIfAsked(argc, argv); child >= 0) return child;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
