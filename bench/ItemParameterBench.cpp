// 10^6 parameter reads of an item value's text and 10^6 definition lookups by
// id (goal: under 40 ms each).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Require.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::item::ItemInfo;

constexpr int kCalls = 1000000;

void BM_GetParameter(benchmark::State& state) {
  const rt::String text("a7,cff8800,mruby,psling,ttorch&My lamp");
  const rt::String keys[] = {rt::String("t"), rt::String("c"), rt::String("m"), rt::String("x")};
  int last = 0;
  for (auto _ : state) {
    int found = 0;
    for (int i = 0; i < kCalls; ++i) found += !ItemInfo::getParameter(text, keys[i & 3]).isNull();
    last = found;
    benchmark::DoNotOptimize(found);
  }
  // "t", "c" and "m" are in the text, "x" is not.
  bench::require(state, last == kCalls / 4 * 3, "the parameters were not found");
  state.SetItemsProcessed(state.iterations() * kCalls);
  // What the goal judges: the time of 10^6 calls (under 40 ms).
  state.counters["ms_per_million"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetParameter)->Unit(benchmark::kMillisecond);

void BM_ItemInfoGet(benchmark::State& state) {
  std::vector<rt::String> ids;
  for (int i = 0; i < 500; ++i) {
    ids.emplace_back("item" + std::to_string(i));
    ItemInfo::add(rt::make<ItemInfo>(ids.back()));
  }
  size_t last = 0;
  for (auto _ : state) {
    size_t n = 0;
    for (int i = 0; i < kCalls; ++i) n += ItemInfo::get(ids[size_t(i) % ids.size()]) != nullptr;
    last = n;
    benchmark::DoNotOptimize(n);
  }
  bench::require(state, last == kCalls, "the definitions were not found");
  state.SetItemsProcessed(state.iterations() * kCalls);
  // What the goal judges: the time of 10^6 calls (under 40 ms).
  state.counters["ms_per_million"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  ItemInfo::reset();
}
BENCHMARK(BM_ItemInfoGet)->Unit(benchmark::kMillisecond);

}  // namespace
