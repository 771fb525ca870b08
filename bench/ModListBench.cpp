// The mod list of a running game over 300 mods (every third switched off in
// the settings store, every seventh failed): the list is made, put on the UI
// container and stepped one frame (goal: at most 16 ms an opening, one frame
// at 60 frames a second, counter "ms_open"), and the rebuild after a reload
// that makes every row anew, keeping scroll and selection (goal: at most
// 16 ms, counter "ms_rebuild"); the list holds all 300 rows ("rows").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/mods/ModList.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/adv/ModInfo.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace {

void stepFrame() {
  platform::Lib::advanceTime(20);
  platform::Lib::stage()->broadcastEnterFrame();
}

void useMods(int n) {
  using orvexfl::adv::ModInfo;
  auto mods = rt::make<rt::Array<rt::Ref<ModInfo>>>();
  for (int i = 0; i < n; ++i) {
    auto m = rt::make<ModInfo>(rt::EmptyTag{});
    m->name = rt::String("Mod number " + std::to_string(i));
    m->path = rt::String("bench/mods/m" + std::to_string(i) + "/");
    m->error = i % 7 == 0;
    m->requires_ = rt::make<rt::Array<rt::String>>();
    if (i % 3 == 0) m->setEnabled(false);
    mods->push(m);
  }
  orvexfl::adv::ModHandler::mods = mods;
}

void BM_ModListOpen300(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    useMods(300);
    rt::Ref<orvexfl::ContainerSprite> box = mining::Main::getContainer();
    bench::require(state, box != nullptr, "no UI container");
    double open = 0, rebuild = 0;
    int64_t runs = 0;
    int32_t rows = 0;
    for (auto _ : state) {
      auto t0 = std::chrono::steady_clock::now();
      auto w = rt::make<mining::mods::ModList>(rt::Ref<rt::Object>(box));
      box->addDisplay(w, 2);
      stepFrame();
      open += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      w->list->updateScroll(100);
      t0 = std::chrono::steady_clock::now();
      w->update(nullptr);
      rebuild += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++runs;
      rows = w->list->list->get_numChildren();
      w->onCancel();
      for (int f = 0; f < 12; ++f) stepFrame();
    }
    bench::require(state, rows == 300, "the list does not hold every mod");
    state.counters["ms_open"] = open * 1e3 / static_cast<double>(runs);
    state.counters["ms_rebuild"] = rebuild * 1e3 / static_cast<double>(runs);
    state.counters["rows"] = rows;
  }
  session.end();
}

}  // namespace

BENCHMARK(BM_ModListOpen300)->Unit(benchmark::kMillisecond)->Iterations(5);
