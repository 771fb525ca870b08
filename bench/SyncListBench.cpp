// The sync list on a running game.
//
// BM_SyncListRebuild: the sync list open over ten stored saves (each row
// drawn with its player preview), n of them under transfer (the argument:
// 3, a usual synchronisation, and 10, every slot), rebuilt as it is when a
// transfer ends: the rows emptied and made again, the scroll offset and the
// selection put back. Goal: under 2 ms a rebuild (counter "ms_per_rebuild").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchPlayer.hpp"
#include "GameSession.hpp"
#include "Require.hpp"
#include "controls/ListGrid.hpp"
#include "controls/ScrollList.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/CloudSaveButton.hpp"
#include "mining/network/CloudSaves.hpp"
#include "mining/network/SyncList.hpp"
#include "mining/world/Areas.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "runtime/Array.hpp"

namespace {

void BM_SyncListRebuild(benchmark::State& state) {
  const int32_t transfers = static_cast<int32_t>(state.range(0));
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    rt::Ref<mining::Player> p = benchsupport::benchPlayer(
        0,
        "<player id=\"hero\" health=\"10\" stamina=\"20\" oxygen=\"30\" "
        "layers=\"miner_layers\"><slot id=\"pickaxe\" priority=\"10\"/></player>",
        "data/core/");
    rt::Ref<rt::io::Bytes> bytes = mining::Main::makeSave(rt::Dynamic(p), nullptr, p->areas->get(rt::String("cave")));
    for (int i = 0; i < 10; ++i) mining::Main::setSlot(rt::String("slot" + std::to_string(i)), bytes, false);
    // The slots under transfer, as the service reports them: a download
    // waits in its queue for each (the queue is never moved here).
    for (int32_t s = 0; s < transfers; ++s)
      mining::network::CloudSaves::get()->enqueue(rt::String("download_save.php?slot=" + std::to_string(s)), nullptr);
    auto list = mining::ui::BaseSaveList::make<mining::network::SyncList>(
        rt::Ref<rt::Object>(mining::Main::getContainer()));
    mining::Main::getContainer()->addDisplay(list, 2);
    auto rows = [&list] {
      int32_t n = 0;
      for (int32_t i = 0; i < list->list->list->get_numChildren(); ++i)
        if (rt::as<mining::network::CloudSaveButton>(list->list->list->getChildAt(i))) ++n;
      return n;
    };
    bench::require(state, rows() == transfers, "the sync list does not show the slots under transfer");
    double seconds = 0;
    int64_t rebuilds = 0;
    bool shown = true;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      list->update();
      const auto t1 = std::chrono::steady_clock::now();
      shown = shown && rows() == transfers;
      seconds += std::chrono::duration<double>(t1 - t0).count();
      ++rebuilds;
    }
    bench::require(state, shown, "a rebuild lost rows");
    state.counters["ms_per_rebuild"] = rebuilds ? seconds * 1000 / rebuilds : 0;
    list->close();
    if (list->get_parent()) list->get_parent()->removeChild(list);
    mining::network::CloudSaves::instance = nullptr;
  }
  session.end();
}
BENCHMARK(BM_SyncListRebuild)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
