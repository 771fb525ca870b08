// Reading a "saves" store of ten 4 MiB slots: the sound file, the same file
// cut in its sixth slot, and a file of the same size made of frame lines
// every 64 bytes that each claim the rest of the file (checking each in full
// would take the size squared over 128 bytes of checksum work). All three are
// timed in the same run; the counters "cut_ratio" and "made_up_ratio" are the
// damaged reads' times over the sound one's (goals: at most 1.5 and 4).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "NoiseBytes.hpp"
#include "Require.hpp"
#include "platform/SharedObject.hpp"
#include "runtime/Anon.hpp"
#include "runtime/io/Bytes.hpp"

namespace {

constexpr size_t kSlotBytes = size_t{4} << 20;
constexpr int kSlots = 10;


// The header, then frame lines every 64 bytes claiming the rest of the file, of `size` bytes in all.
std::string madeUp(size_t size) {
  constexpr size_t kStep = 64;
  std::string out = platform::SharedObject::kHeader;
  while (out.size() + kStep < size) {
    size_t length = size - 1 - out.size() - 20;
    std::string line;
    for (int i = 0; i < 3; ++i) {
      line = "E " + std::to_string(length) + " 0 00000000\n";
      length = size - 1 - out.size() - line.size();
    }
    out += line + std::string(kStep - line.size(), 'x');
  }
  out += std::string(size - 1 - out.size(), 'x') + "\n";
  return out;
}

void BM_ReadSoundCutAndMadeUpStores(benchmark::State& state) {
  auto slots = rt::make<rt::Anon>();
  for (int i = 0; i < kSlots; ++i)
    slots->set(rt::Atom(std::string_view("slot" + std::to_string(i))), rt::Dynamic(benchsupport::noiseBytes(kSlotBytes, 7 + static_cast<uint32_t>(i))));
  const std::string sound = platform::SharedObject::encode(slots);
  const std::string cut = sound.substr(0, sound.size() / 2 + kSlotBytes / 2);
  const std::string made = madeUp(sound.size());

  double soundSeconds = 0, cutSeconds = 0, madeSeconds = 0;
  size_t soundKept = 0, cutKept = 0, madeKept = 1;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    soundKept = platform::SharedObject::read(sound).data->size();
    auto t1 = std::chrono::steady_clock::now();
    cutKept = platform::SharedObject::read(cut).data->size();
    auto t2 = std::chrono::steady_clock::now();
    madeKept = platform::SharedObject::read(made).data->size();
    auto t3 = std::chrono::steady_clock::now();
    soundSeconds += std::chrono::duration<double>(t1 - t0).count();
    cutSeconds += std::chrono::duration<double>(t2 - t1).count();
    madeSeconds += std::chrono::duration<double>(t3 - t2).count();
  }
  // The sound file read whole, the cut one up to its sixth slot, the made-up one nothing.
  bench::require(state, soundKept == kSlots && cutKept == kSlots / 2 && madeKept == 0,
                 "the stores did not read as they should");
  state.counters["cut_ratio"] = soundSeconds > 0 ? cutSeconds / soundSeconds : 0;
  state.counters["made_up_ratio"] = soundSeconds > 0 ? madeSeconds / soundSeconds : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(3 * sound.size()));
}
BENCHMARK(BM_ReadSoundCutAndMadeUpStores)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
