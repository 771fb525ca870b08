// The save-slot lists on a running game.
//
// BM_SlotListOfTenPreviews: a list with export and delete buttons over ten
// stored saves, each drawn with its player preview, built and closed. Goal:
// at most 20 ms a list (counter "ms_per_list"), each slot's header read
// from its bytes once per list (counter "header_reads_per_list", goal 10).
//
// BM_ExportImportFiveMegabytes: a 5 MB save exported to a file through the
// save dialog, read back and imported into a slot, against the Base64 and
// record work that must be done anyway (encoding, decoding, reading the
// whole save once). Goal: at most twice that work (counter "ratio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BenchPlayer.hpp"
#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/network/CloudSaveList.hpp"
#include "mining/ui/Options.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "platform/File.hpp"
#include "platform/ScriptedFileDialogs.hpp"
#include "runtime/Anon.hpp"
#include "runtime/io/Base64.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace benchslots {

// A list with the row buttons whose choices do nothing.
class BenchSlotList : public mining::network::CloudSaveList {
 public:
  RT_CLASS(BenchSlotList)
  BenchSlotList() : CloudSaveList(mining::Main::getContainer(), nullptr, true) {}
  void onSelect(const rt::Dynamic&) override {}
};

}  // namespace benchslots

RT_REGISTER(benchslots::BenchSlotList, "bench.slots.BenchSlotList", mining::network::CloudSaveList)
void benchslots::BenchSlotList::__reflect(rt::ClassBuilder<BenchSlotList>&) {}

namespace {

// The game's own player of a bench type drawn with the core look; with
// `tiles` its area holds filled chunks until its record is that large.
rt::Ref<mining::Player> benchPlayer(size_t tiles) {
  return benchsupport::benchPlayer(tiles,
                                   "<player id=\"hero\" health=\"10\" stamina=\"20\" oxygen=\"30\" "
                                   "layers=\"miner_layers\"><slot id=\"pickaxe\" priority=\"10\"/></player>",
                                   "data/core/");
}

void BM_SlotListOfTenPreviews(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    rt::Ref<mining::Player> p = benchPlayer(0);
    rt::Ref<rt::io::Bytes> bytes = mining::Main::makeSave(rt::Dynamic(p), nullptr, p->areas->get(rt::String("cave")));
    for (int i = 0; i < 10; ++i) mining::Main::setSlot(rt::String("slot" + std::to_string(i)), bytes, false);
    double seconds = 0;
    int64_t lists = 0;
    uint64_t reads = 0;
    bool previews = true;
    for (auto _ : state) {
      const uint64_t before = mining::Main::SlotHeaderScope::reads();
      const auto t0 = std::chrono::steady_clock::now();
      auto list = mining::ui::BaseSaveList::make<benchslots::BenchSlotList>();
      mining::Main::getContainer()->addDisplay(list, 2);
      const auto t1 = std::chrono::steady_clock::now();
      reads += mining::Main::SlotHeaderScope::reads() - before;
      previews = previews && list->list->list->get_numChildren() == 30;
      list->close();
      if (list->get_parent()) list->get_parent()->removeChild(list);
      seconds += std::chrono::duration<double>(t1 - t0).count();
      ++lists;
    }
    bench::require(state, previews, "the list does not hold ten rows of three cells");
    state.counters["ms_per_list"] = lists ? seconds * 1000 / lists : 0;
    state.counters["header_reads_per_list"] = lists ? static_cast<double>(reads) / lists : 0;
  }
  session.end();
}
BENCHMARK(BM_SlotListOfTenPreviews)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ExportImportFiveMegabytes(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    rt::Ref<mining::Player> p = benchPlayer(size_t{5} << 20);
    rt::Ref<rt::io::Bytes> bytes = mining::Main::makeSave(rt::Dynamic(p), nullptr, p->areas->get(rt::String("cave")));
    mining::Main::setSlot(rt::String("slot0"), bytes, false);
    auto dialogs = platform::ScriptedFileDialogs::install();
    const std::string file = std::string(session.home) + "/bench.csav";
    double roundSeconds = 0;
    double workSeconds = 0;
    bool same = true;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      dialogs->answerPath(file);
      mining::ui::Options::saveFile(0);
      rt::Ref<rt::Anon> imported = mining::Main::importSlot(platform::File::getContent(rt::String(file)));
      auto data = imported ? imported->get(rt::Atom("data")).as<rt::io::Bytes>() : nullptr;
      same = same && data && mining::Main::setSlot(rt::String("slot1"), data, false);
      const auto t1 = std::chrono::steady_clock::now();
      // The work itself: encode, decode, read the whole save once.
      rt::String text = rt::io::Base64::encode(bytes);
      rt::Ref<rt::io::Bytes> back = rt::io::Base64::decode(text);
      mining::Main::checkSave(back, mining::Main::SAVE_VERSION);
      const auto t2 = std::chrono::steady_clock::now();
      same = same && data && data->data() == bytes->data();
      roundSeconds += std::chrono::duration<double>(t1 - t0).count();
      workSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    dialogs->uninstall();
    bench::require(state, same && bytes->length() >= (5 << 20), "the import did not give back the 5 MB save");
    state.counters["ratio"] = workSeconds > 0 ? roundSeconds / workSeconds : 0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes->length());
  }
  session.end();
}
BENCHMARK(BM_ExportImportFiveMegabytes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
