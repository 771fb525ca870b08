// Cycle collection: a collection over 100,000 live containers with 10,000
// dead cycles (goal: under 10 ms; under 1 ms with no candidates), and what
// candidate tracking adds to a reference-count decrement (goal: under 2 ns
// over a bare atomic decrement).
#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

#include "Require.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/MainThread.hpp"

using namespace rt;

namespace {

constexpr int kLive = 100000;
constexpr int kDeadCycles = 10000;

// The main thread, with nothing left over from the benchmarks run before in
// this process: a collection frees garbage whose last holders were freed by
// the one before (a reference no traversal reports dies with its holder), so
// collections run until one frees nothing and the next collection's figures
// are this benchmark's own.
void onMainThread() {
  MainThread::init();
  while (collectCycles() > 0) {
  }
}

// 100,000 live containers: records and arrays under one root array, in
// groups of ten (a record holding an array of eight records).
Ref<DynArray> liveHeap(std::vector<Ref<Object>>& all) {
  static const Atom kItems("items"), kId("id");
  auto root = make<DynArray>();
  all.push_back(root);
  for (int i = 0; static_cast<int>(all.size()) < kLive; ++i) {
    auto group = anon({{kId, i}});
    auto items = make<DynArray>();
    group->set(kItems, Dynamic(items));
    for (int k = 0; k < 8; ++k) items->push(Dynamic(anon({{kId, k}})));
    root->push(Dynamic(group));
    all.push_back(group);
    all.push_back(items);
    for (int k = 0; k < 8; ++k) all.push_back(Ref<Object>(items->get(k).object()));
  }
  return root;
}

void deadCycles() {
  for (int i = 0; i < kDeadCycles; ++i) {
    auto a = make<DynArray>();
    auto r = anon();
    a->push(Dynamic(r));
    r->set("back", Dynamic(a));
  }
}

// state.range(0): whether the live containers are candidates too (each had
// a count drop since the last collection), the worst case.
void BM_CollectDeadCycles(benchmark::State& state) {
  onMainThread();
  std::vector<Ref<Object>> all;
  Ref<DynArray> root = liveHeap(all);
  const bool liveCandidates = state.range(0) != 0;
  int64_t freed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (liveCandidates)
      for (const Ref<Object>& o : all) Ref<Object> copy = o;  // dropping the copy notes the object
    deadCycles();
    state.ResumeTiming();
    freed = collectCycles();
  }
  bench::require(state, freed == 2 * kDeadCycles, "the dead cycles were not all freed");
  state.counters["candidates"] = static_cast<double>(CycleCollector::lastStats().candidates);
  state.counters["examined"] = static_cast<double>(CycleCollector::lastStats().examined);
}
BENCHMARK(BM_CollectDeadCycles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CollectNoCandidates(benchmark::State& state) {
  onMainThread();
  std::vector<Ref<Object>> all;
  Ref<DynArray> root = liveHeap(all);
  collectCycles();
  int64_t freed = 0;
  for (auto _ : state) {
    const int64_t n = collectCycles();
    freed += n;
    benchmark::DoNotOptimize(n);
  }
  // Collections ran and had nothing to take: no candidates, the live heap kept.
  bench::require(state, freed == 0 && CycleCollector::lastStats().candidates == 0 && root->length() > 0,
                 "the collections were not empty ones");
}
BENCHMARK(BM_CollectNoCandidates)->Unit(benchmark::kMicrosecond);

// The decrement of a reference copy on the main thread, for an object the
// collector already knows (noted, or a kind without references): the steady
// state of nearly every release.
void BM_RefCopyDrop(benchmark::State& state) {
  onMainThread();
  auto a = make<DynArray>();
  { Ref<DynArray> copy = a; }  // now a candidate
  for (auto _ : state) {
    Ref<DynArray> copy = a;
    benchmark::DoNotOptimize(copy.get());
  }
  bench::require(state, a->refCount() == 1, "the copies were not dropped");
}
BENCHMARK(BM_RefCopyDrop);

// The same pair of atomic operations without any tracking: the baseline.
void BM_BareCountCopyDrop(benchmark::State& state) {
  std::atomic<int32_t> count{1};
  for (auto _ : state) {
    count.fetch_add(1, std::memory_order_relaxed);
    benchmark::DoNotOptimize(&count);
    if (count.fetch_sub(1, std::memory_order_acq_rel) == 1) benchmark::DoNotOptimize(count.load());
  }
  bench::require(state, count.load() == 1, "the copies were not dropped");
}
BENCHMARK(BM_BareCountCopyDrop);

// The first drop of a fresh object's extra reference: noting it as a candidate.
void BM_ReleaseNotesCandidate(benchmark::State& state) {
  onMainThread();
  constexpr int kBatch = 10000;
  std::vector<Ref<DynArray>> objects, extra;
  for (auto _ : state) {
    state.PauseTiming();
    objects.clear();
    extra.clear();
    collectCycles();
    for (int i = 0; i < kBatch; ++i) {
      objects.push_back(make<DynArray>());
      extra.push_back(objects.back());
    }
    state.ResumeTiming();
    for (auto& r : extra) r = nullptr;
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  // The last batch's objects are all candidates now.
  bench::require(state, CycleCollector::candidates() >= kBatch, "the released objects were not noted");
}
BENCHMARK(BM_ReleaseNotesCandidate);

}  // namespace
