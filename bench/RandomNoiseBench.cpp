// Random numbers and noise throughput: gradient noise sampled the way the
// world generator does (one 256x256 tile grid at x * 0.1, y * 0.1, w), the
// xorshift128+ step, outputs turned into choices, the prng seed step, the
// hash noise, and the noise call through its script name.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "orvex/common/Noise.hpp"
#include "orvex/common/Random.hpp"
#include "orvex/common/Utils.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"

using orvex::common::Noise;
using orvex::common::Random;
using orvex::common::Utils;

namespace {

constexpr int kSide = 256;

void BM_NoiseTileGrid(benchmark::State& state) {
  double w = 0.37;
  for (auto _ : state) {
    double sum = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) sum += Noise::noise(x * 0.1, y * 0.1, w);
    benchmark::DoNotOptimize(sum);
    w += 1.0;
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_NoiseTileGrid);

void BM_NoiseByName(benchmark::State& state) {
  rt::Dynamic cls(rt::ClassInfo::byName("com.tamsinvoll.orvex.common.Noise")->value());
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
  for (auto _ : state) benchmark::DoNotOptimize(r->xorshift128plus());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Xorshift128Plus);

void BM_RandomChoice(benchmark::State& state) {
  auto r = Random::fromSeed(12345);
  for (auto _ : state) benchmark::DoNotOptimize(r->nextInt(37));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomChoice);

void BM_SeedFromPrng(benchmark::State& state) {
  int32_t s = 1;
  for (auto _ : state) {
    auto r = Random::fromSeed(s);
    benchmark::DoNotOptimize(r.get());
    s = Random::prng(s) | 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeedFromPrng);

void BM_PrngChain(benchmark::State& state) {
  int32_t s = 1;
  for (auto _ : state) {
    s = Random::prng(s);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrngChain);

void BM_HashNoiseFrand2(benchmark::State& state) {
  int32_t row = 0;
  for (auto _ : state) {
    double sum = 0;
    for (int x = 0; x < kSide; ++x) sum += Utils::frand2(x, row);
    benchmark::DoNotOptimize(sum);
    row = (row + 1) & 1023;
  }
  state.SetItemsProcessed(state.iterations() * kSide);
}
BENCHMARK(BM_HashNoiseFrand2);

}  // namespace
