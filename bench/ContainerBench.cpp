// Container throughput: map set/get over 10k keys, array push/get.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/Array.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/StringMap.hpp"

using namespace rt;

namespace {

constexpr int kKeys = 10000;

const std::vector<String>& stringKeys() {
  static const std::vector<String> keys = [] {
    std::vector<String> v;
    for (int i = 0; i < kKeys; ++i) v.emplace_back("tile_" + std::to_string(i * 7919));
    return v;
  }();
  return keys;
}

void BM_StringMapSet(benchmark::State& state) {
  const auto& keys = stringKeys();
  for (auto _ : state) {
    auto m = make<StringMap<int32_t>>();
    for (int i = 0; i < kKeys; ++i) m->set(keys[static_cast<size_t>(i)], i);
    benchmark::DoNotOptimize(m.get());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StringMapSet);

void BM_StringMapGet(benchmark::State& state) {
  const auto& keys = stringKeys();
  auto m = make<StringMap<int32_t>>();
  for (int i = 0; i < kKeys; ++i) m->set(keys[static_cast<size_t>(i)], i);
  for (auto _ : state) {
    int64_t sum = 0;
    for (const String& k : keys) sum += m->get(k);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StringMapGet);

// The script path: dynamic keys and values.
void BM_StringMapDynamicGet(benchmark::State& state) {
  std::vector<Dynamic> keys(stringKeys().begin(), stringKeys().end());
  auto m = make<StringMap<Dynamic>>();
  for (int i = 0; i < kKeys; ++i) m->setDyn(keys[static_cast<size_t>(i)], i);
  for (auto _ : state) {
    int64_t sum = 0;
    for (const Dynamic& k : keys) sum += m->getDyn(k).toInt();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StringMapDynamicGet);

void BM_IntMapSet(benchmark::State& state) {
  for (auto _ : state) {
    auto m = make<IntMap<int32_t>>();
    for (int32_t i = 0; i < kKeys; ++i) m->set(i * 31, i);
    benchmark::DoNotOptimize(m.get());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_IntMapSet);

void BM_IntMapGet(benchmark::State& state) {
  auto m = make<IntMap<int32_t>>();
  for (int32_t i = 0; i < kKeys; ++i) m->set(i * 31, i);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < kKeys; ++i) sum += m->get(i * 31);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_IntMapGet);

void BM_IntMapSetRemove(benchmark::State& state) {
  auto m = make<IntMap<int32_t>>();
  for (int32_t i = 0; i < kKeys; ++i) m->set(i, i);
  int32_t next = kKeys;
  for (auto _ : state) {
    m->remove(next - kKeys);
    m->set(next, next);
    ++next;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IntMapSetRemove);

void BM_DynArrayPush(benchmark::State& state) {
  for (auto _ : state) {
    auto a = make<DynArray>();
    for (int32_t i = 0; i < kKeys; ++i) a->pushDyn(Dynamic(i));
    benchmark::DoNotOptimize(a.get());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_DynArrayPush);

void BM_DynArrayGet(benchmark::State& state) {
  auto a = make<DynArray>();
  for (int32_t i = 0; i < kKeys; ++i) a->push(Dynamic(i));
  ArrayBase* face = a.get();  // through the script face
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < kKeys; ++i) sum += face->getDyn(i).toInt();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_DynArrayGet);

}  // namespace
