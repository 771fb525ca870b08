// Container throughput: map set/get over 10k keys, array push/get.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Require.hpp"
#include "runtime/Array.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"

using namespace rt;

namespace {

// Every benchmark below except the sliding one stores the values 0 to kKeys - 1, one under each
// distinct key or index, so one full read adds up to 10000 * 9999 / 2 = 49,995,000. A fill that
// stored other values or repeated a key would break the checks against that sum.
constexpr int kKeys = 10000;
// 0 + 1 + ... + (kKeys - 1): the sum a read of every value gives.
constexpr int64_t kValueSum = int64_t{kKeys} * (kKeys - 1) / 2;

// The list is built once, on the first call, and the reference stays valid for later callers.
// Callers fetch it before their timed loop, which keeps the string building out of the
// measurement.
const std::vector<String>& stringKeys() {
  static const std::vector<String> keys = [] {
    std::vector<String> v;
    // The factor spreads the numbers but keeps them distinct: tile_0, tile_7919, tile_15838. The
    // largest, 9999 * 7919 = 79,182,081, still fits an int.
    for (int i = 0; i < kKeys; ++i) v.emplace_back("tile_" + std::to_string(i * 7919));
    return v;
  }();
  return keys;
}

void BM_StringMapSet(benchmark::State& state) {
  const auto& keys = stringKeys();
  // Declared outside the loop so that the last map filled can be checked after the timing.
  Ref<StringMap<int32_t>> m;
  for (auto _ : state) {
    // A new map each iteration makes every set an insertion; a reused map would only have its
    // values overwritten from the second iteration on.
    m = make<StringMap<int32_t>>();
    for (int i = 0; i < kKeys; ++i) m->set(keys[static_cast<size_t>(i)], i);
    benchmark::DoNotOptimize(m.get());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  bench::require(state, m && m->size() == kKeys && m->get(keys.back()) == kKeys - 1, "the keys were not set");
}
BENCHMARK(BM_StringMapSet);

void BM_StringMapGet(benchmark::State& state) {
  const auto& keys = stringKeys();
  auto m = make<StringMap<int32_t>>();
  for (int i = 0; i < kKeys; ++i) m->set(keys[static_cast<size_t>(i)], i);
  // Carries the latest iteration's sum out of the loop for the check below.
  int64_t last = 0;
  for (auto _ : state) {
    int64_t sum = 0;
    for (const String& k : keys) sum += m->get(k);
    last = sum;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  bench::require(state, last == kValueSum, "the reads did not find every value");
}
BENCHMARK(BM_StringMapGet);

// The script path: dynamic keys and values.
void BM_StringMapDynamicGet(benchmark::State& state) {
  // The keys are converted to Dynamic here, before the timing, so the loop pays for the dynamic
  // lookup and the toInt of its result only.
  std::vector<Dynamic> keys(stringKeys().begin(), stringKeys().end());
  auto m = make<StringMap<Dynamic>>();
  for (int i = 0; i < kKeys; ++i) m->setDyn(keys[static_cast<size_t>(i)], i);
  int64_t last = 0;
  for (auto _ : state) {
    int64_t sum = 0;
    for (const Dynamic& k : keys) sum += m->getDyn(k).toInt();
    last = sum;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  bench::require(state, last == kValueSum, "the reads did not find every value");
}
BENCHMARK(BM_StringMapDynamicGet);

void BM_IntMapSet(benchmark::State& state) {
  Ref<IntMap<int32_t>> m;
  for (auto _ : state) {
    m = make<IntMap<int32_t>>();
    for (int32_t i = 0; i < kKeys; ++i) m->set(i * 31, i);
    benchmark::DoNotOptimize(m.get());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  bench::require(state, m && m->size() == kKeys && m->get((kKeys - 1) * 31) == kKeys - 1, "the keys were not set");
}
BENCHMARK(BM_IntMapSet);

void BM_IntMapGet(benchmark::State& state) {
  auto m = make<IntMap<int32_t>>();
  // The keys are multiples of 31, up to 309,969, so they are not a dense range; the reads must use
  // the same factor.
  for (int32_t i = 0; i < kKeys; ++i) m->set(i * 31, i);
  int64_t last = 0;
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < kKeys; ++i) sum += m->get(i * 31);
    last = sum;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  bench::require(state, last == kValueSum, "the reads did not find every value");
}
BENCHMARK(BM_IntMapGet);

void BM_IntMapSetRemove(benchmark::State& state) {
  auto m = make<IntMap<int32_t>>();
  for (int32_t i = 0; i < kKeys; ++i) m->set(i, i);
  // The map holds the keys next - kKeys to next - 1. The first iteration removes 0 and adds 10000,
  // so the size stays at 10000.
  int32_t next = kKeys;
  for (auto _ : state) {
    m->remove(next - kKeys);
    m->set(next, next);
    ++next;
  }
  // One item here is a remove and set pair, not a whole pass over the keys.
  state.SetItemsProcessed(state.iterations());
  // A window of kKeys keys slid along: the oldest went, the newest came.
  bench::require(state, m->size() == kKeys && m->get(next - 1) == next - 1 && !m->exists(next - kKeys - 1),
                 "the keys did not slide");
}
BENCHMARK(BM_IntMapSetRemove);

void BM_DynArrayPush(benchmark::State& state) {
  Ref<DynArray> a;
  for (auto _ : state) {
    a = make<DynArray>();
    for (int32_t i = 0; i < kKeys; ++i) a->pushDyn(Dynamic(i));
    benchmark::DoNotOptimize(a.get());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  bench::require(state, a && a->length() == kKeys && a->get(kKeys - 1).toInt() == kKeys - 1,
                 "the values were not pushed");
}
BENCHMARK(BM_DynArrayPush);

void BM_DynArrayGet(benchmark::State& state) {
  auto a = make<DynArray>();
  for (int32_t i = 0; i < kKeys; ++i) a->push(Dynamic(i));
  // A plain pointer into a, which has to stay alive while the loop reads through it.
  ArrayBase* face = a.get();  // through the script face
  int64_t last = 0;
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < kKeys; ++i) sum += face->getDyn(i).toInt();
    last = sum;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  bench::require(state, last == kValueSum, "the reads did not find every value");
}
BENCHMARK(BM_DynArrayGet);

}  // namespace
