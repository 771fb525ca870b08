// Random numbers and noise throughput: gradient noise sampled the way the
// world generator does (one 256x256 tile grid at x * 0.1, y * 0.1, w), the
// xorshift128+ step, outputs turned into choices, the prng seed step, the
// hash noise, the noise call through its script name, and the tile grid
// through NoiseGrid against the calls.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "Require.hpp"
#include "ThreadClock.hpp"
#include "orvex/common/Noise.hpp"
#include "orvex/common/NoiseGrid.hpp"
#include "orvex/common/Random.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"

using orvex::common::Noise;
using orvex::common::NoiseGrid;
using orvex::common::Random;
using orvex::common::Utils;

namespace {

constexpr int kSide = 256;

void BM_NoiseTileGrid(benchmark::State& state) {
  double w = 0.37;
  double last = 0;
  for (auto _ : state) {
    double sum = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) sum += Noise::noise(x * 0.1, y * 0.1, w);
    last = sum;
    benchmark::DoNotOptimize(sum);
    w += 1.0;
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  bench::require(state, std::isfinite(last) && last != 0, "the noise was not sampled");
}
BENCHMARK(BM_NoiseTileGrid);

// The same tile grid through NoiseGrid, against the noise call per cell in
// the same run: "ratio" = grid / calls (the generator's order samples its
// noise through the grid). Both sums must agree to the last bit.
void BM_NoiseGridVsCalls(benchmark::State& state) {
  double w = 0.37, gridTime = 0, callTime = 0;
  bool same = true;
  for (auto _ : state) {
    double byGrid = 0, byCall = 0;
    double t0 = bench::threadSeconds();
    NoiseGrid grid(w);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) byGrid += grid.at(x, y);
    gridTime += bench::threadSeconds() - t0;
    t0 = bench::threadSeconds();
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) byCall += Noise::noise(x * 0.1, y * 0.1, w);
    callTime += bench::threadSeconds() - t0;
    // The sums are compared before they are handed to DoNotOptimize.
    same = same && byGrid == byCall && byGrid != 0;
    benchmark::DoNotOptimize(byGrid);
    benchmark::DoNotOptimize(byCall);
    w += 1.0;
  }
  bench::require(state, same, "the grid does not give the noise's values");
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  state.counters["ratio"] = callTime > 0 ? gridTime / callTime : 0;
}
BENCHMARK(BM_NoiseGridVsCalls);

void BM_NoiseByName(benchmark::State& state) {
  rt::Dynamic cls(rt::ClassInfo::byName("com.tamsinvoll.orvex.common.Noise")->value());
  // The call by name reaches the noise itself.
  const rt::Dynamic v = rt::Reflect::callField(cls, "noise", {rt::Dynamic(0.3), rt::Dynamic(1.5), rt::Dynamic(0.25)});
  if (!bench::require(state, !v.isNull() && v.toFloat() == Noise::noise(0.3, 1.5, 0.25), "the noise was not called"))
    return;
  double x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt::Reflect::callField(cls, "noise", {rt::Dynamic(x), rt::Dynamic(1.5), rt::Dynamic(0.25)}));
    x += 0.1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NoiseByName);

void BM_Xorshift128Plus(benchmark::State& state) {
  auto r = Random::fromSeed(12345);
  const int64_t first = r->xorshift128plus();
  if (!bench::require(state, r->xorshift128plus() != first, "the generator does not step")) return;
  for (auto _ : state) benchmark::DoNotOptimize(r->xorshift128plus());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Xorshift128Plus);

void BM_RandomChoice(benchmark::State& state) {
  auto r = Random::fromSeed(12345);
  // The choices fall among the 37 and are not all the same.
  bool inRange = true, varied = false;
  const int32_t first = r->nextInt(37);
  for (int i = 0; i < 100; ++i) {
    const int32_t c = r->nextInt(37);
    inRange = inRange && c >= 0 && c < 37;
    varied = varied || c != first;
  }
  if (!bench::require(state, inRange && varied, "the choices are not among the 37")) return;
  for (auto _ : state) benchmark::DoNotOptimize(r->nextInt(37));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomChoice);

void BM_SeedFromPrng(benchmark::State& state) {
  int32_t s = 1;
  rt::Ref<Random> r;
  for (auto _ : state) {
    r = Random::fromSeed(s);
    benchmark::DoNotOptimize(r.get());
    s = Random::prng(s) | 1;
  }
  state.SetItemsProcessed(state.iterations());
  bench::require(state, r && s != 1, "no generator was seeded");
}
BENCHMARK(BM_SeedFromPrng);

void BM_PrngChain(benchmark::State& state) {
  int32_t s = 1;
  for (auto _ : state) {
    s = Random::prng(s);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations());
  bench::require(state, s != 1, "the seeds did not step");
}
BENCHMARK(BM_PrngChain);

void BM_HashNoiseFrand2(benchmark::State& state) {
  int32_t row = 0;
  double last = 0;
  for (auto _ : state) {
    double sum = 0;
    for (int x = 0; x < kSide; ++x) sum += Utils::frand2(x, row);
    last = sum;
    benchmark::DoNotOptimize(sum);
    row = (row + 1) & 1023;
  }
  bench::require(state, std::isfinite(last) && last != 0, "the noise was not sampled");
  state.SetItemsProcessed(state.iterations() * kSide);
}
BENCHMARK(BM_HashNoiseFrand2);

}  // namespace
