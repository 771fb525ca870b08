// Ogg Vorbis decoding throughput of the engine's streaming sound, in MiB of
// 16-bit PCM per second, and the same file through vorbis-tools' oggdec for
// comparison. One iteration decodes the 10-second stereo fixture from its
// start to its end in the 8192-byte pieces a streaming channel asks for.
#include <benchmark/benchmark.h>
#include "support/Paths.hpp"

#include <chrono>
#include <cstdlib>
#include <string>

#include "Require.hpp"
#include "orvexfl/media/OggSound.hpp"

using orvexfl::media::OggSound;

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
// The PCM of a decode of the fixture is at least 9.5 of its 10 seconds of
// 16-bit stereo at 44,100 Hz.
constexpr int64_t kMinDecodeBytes = 44100 * 4 * 95 / 10;

std::string longFixture() { return std::string(CRAGMERE_SOUND_FIXTURES) + "/long_stereo_44k.ogg"; }

// Decodes the whole sound once from its start; returns the PCM bytes.
int64_t decodeOnce(const rt::Ref<OggSound>& sound) {
  sound->reset();
  int64_t bytes = 0;
  for (;;) {
    const int32_t n = sound->readNext()->length();
    if (n == 0) return bytes;
    bytes += n;
  }
}

void BM_OggSoundStreamDecode(benchmark::State& state) {
  rt::Ref<OggSound> sound = rt::make<OggSound>(rt::String(longFixture().c_str()), true);
  int64_t bytes = 0;
  for (auto _ : state) bytes += decodeOnce(sound);
  bench::require(state, bytes >= kMinDecodeBytes * static_cast<int64_t>(state.iterations()), "the sound was not decoded");
  state.SetBytesProcessed(bytes);
  state.counters["MiB_per_s"] = benchmark::Counter(double(bytes) / kMiB, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OggSoundStreamDecode)->Unit(benchmark::kMillisecond);

// The same work as oggdec does it: `passes` decodes of the file in one
// process (so its start-up is a small share), raw PCM to /dev/null. Reports
// both rates and `ratio`: the engine's rate divided by oggdec's (above 1:
// the engine decodes faster).
void BM_OggSoundVsOggdec(benchmark::State& state) {
  if (std::system("command -v oggdec > /dev/null 2>&1") != 0) {
    state.SkipWithError("oggdec not installed (Debian package vorbis-tools): comparison skipped");
    return;
  }
  constexpr int passes = 32;
  const std::string file = longFixture();
  std::string command = "oggdec -Q -R -o /dev/null";
  for (int i = 0; i < passes; ++i) command += " '" + file + "'";

  rt::Ref<OggSound> sound = rt::make<OggSound>(rt::String(file.c_str()), true);
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0, theirsSeconds = 0;
  int64_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < passes; ++i) bytes += decodeOnce(sound);
    const auto t1 = Clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("oggdec failed on the fixture");
      return;
    }
    const auto t2 = Clock::now();
    oursSeconds += std::chrono::duration<double>(t1 - t0).count();
    theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  bench::require(state, bytes >= kMinDecodeBytes * passes * static_cast<int64_t>(state.iterations()),
                 "the sound was not decoded");
  const double mib = double(bytes) / kMiB;
  state.counters["MiB_per_s"] = mib / oursSeconds;
  state.counters["oggdec_MiB_per_s"] = mib / theirsSeconds;
  state.counters["ratio"] = theirsSeconds / oursSeconds;
}
BENCHMARK(BM_OggSoundVsOggdec)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
