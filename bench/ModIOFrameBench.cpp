// The mod-service session's frame pump with nothing to do, through the real
// bridge library and this build's mod-service library: a signed-in player
// whose name is known, the service answering nothing. Every frame of the
// game pays it, also while windows pause the world (goals: at most 5 µs per
// frame, the counter "us_per_frame", and no allocation once the name is
// known, "allocations_per_frame").
// It scripts this build's own mod-service library (a sign-in restored from a
// script), so it is left out of a build against the vendor's.
#include <benchmark/benchmark.h>

#if defined(CRAGMERE_MODIO_DOUBLE)

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AllocationCount.hpp"
#include "Require.hpp"
#include "mining/mods/ModIO.hpp"
#include "mining/mods/Veskar.hpp"
#include "platform/System.hpp"

namespace {

void BM_ModIOIdleFrame(benchmark::State& state) {
  using mining::mods::ModIO;
  using mining::mods::Veskar;
  namespace fs = std::filesystem;
  // A data home of its own, and a service that restores a signed-in user.
  const fs::path home = fs::temp_directory_path() / "cragmere-modio-bench";
  fs::remove_all(home);
  fs::create_directories(home);
  std::ofstream(home / "service.txt") << "signed_in\nuser 7 Wren\n";
  setenv("CRAGMERE_MODIO_SCRIPT", (home / "service.txt").c_str(), 1);
  platform::System::setDataHome(home.string());
  Veskar::rebind();
  ModIO::instance = nullptr;
  auto session = rt::make<ModIO>();
  // The first frames notice the restored sign-in and fetch the name.
  for (int i = 0; i < 10 && !(ModIO::username->get().isString() && ModIO::username->get().toString().std() == "Wren");
       ++i)
    session->handle_frame(nullptr);
  const bool named = ModIO::username->get().toString().std() == "Wren";
  int64_t allocations = 0, frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const int64_t before = bench::allocationCount();
    session->handle_frame(nullptr);
    allocations += bench::allocationCount() - before;
    ++frames;
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  const double perFrame = frames ? us / static_cast<double>(frames) : 0;
  state.counters["us_per_frame"] = perFrame;
  state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
  bench::require(state, !Veskar::init.isNull(), "the bridge library was not found beside the program");
  bench::require(state, named, "the restored sign-in was not named");
  bench::require(state, allocations == 0, "an idle frame allocated");
  // The first short runs only size the measurement: a cold first frame says nothing.
  if (frames >= 1000) bench::require(state, perFrame <= 5.0, "an idle frame took more than 5 us");
  ModIO::instance = nullptr;
  ModIO::username->set(rt::Dynamic());
  unsetenv("CRAGMERE_MODIO_SCRIPT");
  platform::System::setDataHome("");
  fs::remove_all(home);
}
BENCHMARK(BM_ModIOIdleFrame);

}  // namespace

#endif
