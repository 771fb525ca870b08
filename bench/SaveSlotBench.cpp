// Storing a game: makeSave of a 4 MiB save plus setSlot into the "saves"
// store that already holds nine saves of that size, against the floor of any
// store: one atomic write (temporary file, fsync, rename) of the ten slots'
// bytes. Both are timed in the same run; the counter "ratio" is the save's
// time over the floor's (goal: at most 1.5).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchPlayer.hpp"
#include "NoiseBytes.hpp"
#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "platform/File.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace benchsave {

constexpr size_t kSaveBytes = size_t{4} << 20;

}  // namespace benchsave

namespace {


void BM_MakeSaveAndSetSlotVsAtomicWrite(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("cragmere-save-bench-" + std::to_string(::getpid()));
  fs::create_directories(home);
  rt::ClassInfo::resetAllStatics();
  platform::SharedObject::closeAll();
  platform::System::setDataHome(home.string());
  orvexfl::adv::AdvApp::openStores(rt::String("Save Bench"));
  // The game's own player, of a type defined as the game's data defines one, in an area whose record is the
  // save's size.
  rt::Ref<rt::io::BytesOutput> record;
  rt::Ref<mining::Player> player = benchsupport::benchPlayer(
      benchsave::kSaveBytes, "<player id=\"hero\" health=\"10\" stamina=\"20\" oxygen=\"30\"/>", "", &record);
  rt::Ref<mining::world::Area> cave = player->areas->get(rt::String("cave"));

  std::vector<uint8_t> all;
  for (int i = 1; i < 10; ++i) {
    rt::Ref<rt::io::Bytes> other = benchsupport::noiseBytes(benchsave::kSaveBytes, 100 + i);
    mining::Main::setSlot(rt::String("slot" + std::to_string(i)), other, false);
    all.insert(all.end(), other->data().begin(), other->data().end());
  }
  all.insert(all.end(), record->data().begin(), record->data().end());
  const std::string floorFile = (home / "floor.bin").string();

  double saveSeconds = 0;
  double floorSeconds = 0;
  bool stored = true;
  int64_t saved = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    rt::Ref<rt::io::Bytes> bytes = mining::Main::makeSave(rt::Dynamic(player), nullptr, cave);
    stored = mining::Main::setSlot(rt::String("slot0"), bytes, false) && stored;
    auto t1 = std::chrono::steady_clock::now();
    platform::File::writeAtomic(floorFile, all.data(), all.size());
    auto t2 = std::chrono::steady_clock::now();
    saveSeconds += std::chrono::duration<double>(t1 - t0).count();
    floorSeconds += std::chrono::duration<double>(t2 - t1).count();
    saved = bytes ? bytes->length() : 0;
  }
  // Each round made a save of the area's size and stored it; the floor wrote its file.
  std::error_code sizeError;
  bench::require(state,
                 stored && saved >= static_cast<int64_t>(benchsave::kSaveBytes) &&
                     fs::file_size(floorFile, sizeError) == all.size(),
                 "the save was not made and stored");
  state.counters["ratio"] = floorSeconds > 0 ? saveSeconds / floorSeconds : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(all.size()));

  rt::ClassInfo::resetAllStatics();
  platform::SharedObject::closeAll();
  platform::System::setDataHome("");
  std::error_code ec;
  fs::remove_all(home, ec);
}
BENCHMARK(BM_MakeSaveAndSetSlotVsAtomicWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
