// The mod-service session's frame pump with nothing to do: a signed-in
// player whose name is known, the library's `process` answering nothing.
// Every frame of the game pays it, also while windows pause the world
// (goal: at most 2 µs per frame, the counter "us_per_frame").
#include <benchmark/benchmark.h>

#include "Require.hpp"
#include "mining/mods/ModIO.hpp"
#include "mining/mods/Veskar.hpp"
#include "runtime/Function.hpp"

namespace {

rt::Dynamic op(rt::NativeFunction::Body body) { return rt::Dynamic(rt::nativeFunction(std::move(body))); }

void BM_ModIOIdleFrame(benchmark::State& state) {
  using mining::mods::ModIO;
  using mining::mods::Veskar;
  Veskar::bind();
  int64_t processed = 0;
  Veskar::init = op([](rt::Args) { return rt::Dynamic(); });
  Veskar::setDownloadListener = op([](rt::Args) { return rt::Dynamic(); });
  Veskar::process = op([&processed](rt::Args) {
    ++processed;
    return rt::Dynamic();
  });
  Veskar::isLoggedIn = op([](rt::Args) { return rt::Dynamic(true); });
  Veskar::getAuthenticatedUser = op([](rt::Args) { return rt::Dynamic(); });
  ModIO::instance = nullptr;
  auto session = rt::make<ModIO>();
  ModIO::username->set(rt::Dynamic(rt::String("ann")));
  for (auto _ : state) session->handle_frame(nullptr);
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  bench::require(state, processed == static_cast<int64_t>(state.iterations()), "the library was not pumped");
  bench::require(state, ModIO::username->get().toString().std() == "ann", "the name changed");
  ModIO::instance = nullptr;
  for (rt::Dynamic* f : {&Veskar::init, &Veskar::setDownloadListener, &Veskar::process, &Veskar::isLoggedIn,
                         &Veskar::getAuthenticatedUser})
    *f = rt::Dynamic();
}
BENCHMARK(BM_ModIOIdleFrame);

}  // namespace
