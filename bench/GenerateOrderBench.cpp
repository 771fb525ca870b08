// The generation order of a 512 x 512 area: one cell per position with its
// noise-and-depth key, ascending, equal keys where inserting each cell at
// its bisection position puts them, held packed (goals: under 80 ms at
// yStrength 1 and under 150 ms at yStrength 0, and at most 4 times the
// sorting of the same keys measured in the same run, BM_SortOrderKeys).
#include <benchmark/benchmark.h>

#include "ThreadClock.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/CompoundShape.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/RectangleShape.hpp"
#include "orvex/common/SortedArray.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::world::Generate;

constexpr int32_t kSide = 512;

rt::Ref<mining::world::CompoundShape> square() {
  static rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  return Generate::makeShape(
      rt::Dynamic(rt::Xml::parseElement(rt::String("<area x='-256' y='-100' width='512' height='512'/>"))), vars);
}

void BM_GenerateOrder(benchmark::State& state) {
  const double yStrength = static_cast<double>(state.range(0));
  Generate::randomSource = [] { return 0.375; };
  for (auto _ : state) {
    state.PauseTiming();
    auto shape = square();
    state.ResumeTiming();
    rt::Ref<orvex::common::SortedArray> order =
        Generate::generate(nullptr, rt::Dynamic(shape), rt::Dynamic(yStrength), rt::Dynamic(0));
    benchmark::DoNotOptimize(order->length());
    state.PauseTiming();
    if (order->length() != kSide * kSide) state.SkipWithError("the order does not hold every cell");
    order = nullptr;
    shape = nullptr;
    state.ResumeTiming();
  }
  Generate::randomSource = nullptr;
}
BENCHMARK(BM_GenerateOrder)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The reference: the same keys, computed beforehand, sorted.
void BM_SortOrderKeys(benchmark::State& state) {
  const double yStrength = static_cast<double>(state.range(0));
  const double z = 0.375 * 12345.6789;
  std::vector<int32_t> keys;
  keys.reserve(kSide * kSide);
  for (int32_t y = -100; y < -100 + kSide; ++y)
    for (int32_t x = -256; x < -256 + kSide; ++x) keys.push_back(Generate::orderKey(x, y, z, yStrength, 0));
  bool sorted = true;
  for (auto _ : state) {
    std::vector<int32_t> copy = keys;
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
    sorted = sorted && std::is_sorted(copy.begin(), copy.end());
  }
  if (!sorted) state.SkipWithError("the keys were not sorted");
}
BENCHMARK(BM_SortOrderKeys)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Both in one run: each iteration builds the order and then sorts a copy of
// the keys of its cells. The counter "ratio" (build / sort) is what the goal
// judges (at most 4); "order_ms" is the build against 80 / 150 ms.
void BM_GenerateOrderVsSort(benchmark::State& state) {
  const double yStrength = static_cast<double>(state.range(0));
  Generate::randomSource = [] { return 0.375; };
  const double z = 0.375 * 12345.6789;
  std::vector<int32_t> keys;
  keys.reserve(kSide * kSide);
  for (int32_t y = -100; y < -100 + kSide; ++y)
    for (int32_t x = -256; x < -256 + kSide; ++x) keys.push_back(Generate::orderKey(x, y, z, yStrength, 0));
  double orderTime = 0, sortTime = 0;
  bool whole = true;
  for (auto _ : state) {
    auto shape = square();
    double t0 = bench::threadSeconds();
    rt::Ref<orvex::common::SortedArray> order =
        Generate::generate(nullptr, rt::Dynamic(shape), rt::Dynamic(yStrength), rt::Dynamic(0));
    orderTime += bench::threadSeconds() - t0;
    benchmark::DoNotOptimize(order->length());
    whole = whole && order->length() == kSide * kSide;
    order = nullptr;
    shape = nullptr;
    std::vector<int32_t> copy = keys;
    t0 = bench::threadSeconds();
    std::sort(copy.begin(), copy.end());
    sortTime += bench::threadSeconds() - t0;
    benchmark::DoNotOptimize(copy.data());
  }
  Generate::randomSource = nullptr;
  if (!whole) state.SkipWithError("the order does not hold every cell");
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio"] = sortTime > 0 ? orderTime / sortTime : 0;
  state.counters["order_ms"] = orderTime * 1e3 / n;
  state.counters["sort_ms"] = sortTime * 1e3 / n;
}
BENCHMARK(BM_GenerateOrderVsSort)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
