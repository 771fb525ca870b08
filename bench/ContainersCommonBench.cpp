// Core containers: HashMap set/get over 10k keys (key objects answering
// hashCode/equals by name, and strings), Heap insert/remove of 100k search
// nodes (Node.lessThan, an ordering that has to be called, the typed
// HeapOf), and Dequeue push/shift.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "Require.hpp"
#include "orvex/common/Dequeue.hpp"
#include "orvex/common/HashMap.hpp"
#include "orvex/common/Heap.hpp"
#include "orvex/common/HeapOf.hpp"
#include "orvex/common/Node.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

using namespace rt;
using namespace orvex::common;

namespace containersbench {

// A tile-position key as the network watchers use them.
class TileKey : public Object {
 public:
  TileKey() = default;
  TileKey(int32_t x, int32_t y) : x(x), y(y) {}
  int32_t x = 0, y = 0;
  int32_t hashCode() { return x * 4099 + y; }
  bool equals(Dynamic other) {
    TileKey* o = dynamic_cast<TileKey*>(other.object());
    return o && o->x == x && o->y == y;
  }
  RT_CLASS(TileKey)
};

}  // namespace containersbench

RT_REGISTER(containersbench::TileKey, "bench.containers.TileKey", rt::Object)
void containersbench::TileKey::__reflect(rt::ClassBuilder<TileKey>& b) {
  b.method("hashCode", &TileKey::hashCode).method("equals", &TileKey::equals);
}

namespace {

constexpr int kContainersCommonBenchKeys = 10000;
constexpr int kNodes = 100000;
// 0 + 1 + ... + (kContainersCommonBenchKeys - 1): the sum a read of every value gives.
constexpr int64_t kContainersCommonBenchValueSum =
    int64_t{kContainersCommonBenchKeys} * (kContainersCommonBenchKeys - 1) / 2;

// Two sets of distinct key objects with equal contents: one stores, the other looks up.
std::vector<Dynamic> tileKeys() {
  std::vector<Dynamic> v;
  v.reserve(kContainersCommonBenchKeys);
  for (int i = 0; i < kContainersCommonBenchKeys; ++i) v.emplace_back(make<containersbench::TileKey>(i % 100, i / 100));
  return v;
}

std::vector<Dynamic> containersCommonBenchStringKeys() {
  std::vector<Dynamic> v;
  v.reserve(kContainersCommonBenchKeys);
  for (int i = 0; i < kContainersCommonBenchKeys; ++i) v.emplace_back(String("tile_" + std::to_string(i * 7919)));
  return v;
}

void setAll(benchmark::State& state, const std::vector<Dynamic>& keys) {
  Ref<HashMap> m;
  for (auto _ : state) {
    m = make<HashMap>();
    for (int i = 0; i < kContainersCommonBenchKeys; ++i) m->set(keys[static_cast<size_t>(i)], i);
    benchmark::DoNotOptimize(m.get());
  }
  state.SetItemsProcessed(state.iterations() * kContainersCommonBenchKeys);
  bench::require(
      state, m && m->get(keys.front()).toInt() == 0 && m->get(keys.back()).toInt() == kContainersCommonBenchKeys - 1,
      "the keys were not set");
}

void getAll(benchmark::State& state, const std::vector<Dynamic>& stored, const std::vector<Dynamic>& probes) {
  auto m = make<HashMap>();
  for (int i = 0; i < kContainersCommonBenchKeys; ++i) m->set(stored[static_cast<size_t>(i)], i);
  int64_t last = 0;
  for (auto _ : state) {
    int64_t sum = 0;
    for (const Dynamic& k : probes) sum += m->get(k).toInt();
    last = sum;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kContainersCommonBenchKeys);
  bench::require(state, last == kContainersCommonBenchValueSum, "the probes did not find every value");
}

void BM_HashMapObjectKeysSet(benchmark::State& state) { setAll(state, tileKeys()); }
BENCHMARK(BM_HashMapObjectKeysSet);

void BM_HashMapObjectKeysGet(benchmark::State& state) { getAll(state, tileKeys(), tileKeys()); }
BENCHMARK(BM_HashMapObjectKeysGet);

void BM_HashMapStringKeysSet(benchmark::State& state) { setAll(state, containersCommonBenchStringKeys()); }
BENCHMARK(BM_HashMapStringKeysSet);

void BM_HashMapStringKeysGet(benchmark::State& state) {
  getAll(state, containersCommonBenchStringKeys(), containersCommonBenchStringKeys());
}
BENCHMARK(BM_HashMapStringKeysGet);

std::vector<Ref<Node>> searchNodes() {
  std::mt19937 rng(42);
  std::vector<Ref<Node>> v;
  v.reserve(kNodes);
  for (int i = 0; i < kNodes; ++i) v.push_back(make<Node>(i & 1023, i >> 10, nullptr, static_cast<int32_t>(rng() % 4096)));
  return v;
}

// The sum of the nodes' depths: what taking every node out adds up to.
int64_t depthSum(const std::vector<Ref<Node>>& nodes) {
  int64_t sum = 0;
  for (const auto& n : nodes) sum += n->depth;
  return sum;
}

void heapPushPop(benchmark::State& state, const Dynamic& order) {
  auto nodes = searchNodes();
  int64_t last = 0;
  bool ordered = true;
  for (auto _ : state) {
    auto h = make<Heap>(order);
    for (const auto& n : nodes) h->insert(n);
    int64_t sum = 0;
    while (h->array->length() > 0) sum += h->remove().as<Node>()->depth;
    last = sum;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
  {
    // Once more untimed: the nodes come out in order of depth.
    auto h = make<Heap>(order);
    for (const auto& n : nodes) h->insert(n);
    int32_t previous = -1;
    while (h->array->length() > 0) {
      const int32_t d = h->remove().as<Node>()->depth;
      ordered = ordered && d >= previous;
      previous = d;
    }
  }
  bench::require(state, last == depthSum(nodes) && ordered, "the heap did not give back every node in order");
}

void BM_HeapNodePushPop(benchmark::State& state) { heapPushPop(state, Node::lessThanFunction()); }
BENCHMARK(BM_HeapNodePushPop)->Unit(benchmark::kMillisecond);

// An ordering the heap must call for every comparison, as a script's would be.
void BM_HeapCalledOrderPushPop(benchmark::State& state) {
  heapPushPop(state, nativeFunction([](Args a) -> Dynamic {
                return static_cast<Node*>(arg(a, 0).object())->depth < static_cast<Node*>(arg(a, 1).object())->depth;
              }, 2));
}
BENCHMARK(BM_HeapCalledOrderPushPop)->Unit(benchmark::kMillisecond);

void BM_HeapOfNodePushPop(benchmark::State& state) {
  auto nodes = searchNodes();
  auto less = [](const Ref<Node>& a, const Ref<Node>& b) { return a->depth < b->depth; };
  int64_t last = 0;
  for (auto _ : state) {
    HeapOf<Ref<Node>, decltype(less)> h(less);
    for (const auto& n : nodes) h.insert(n);
    int64_t sum = 0;
    while (!h.empty()) sum += h.remove()->depth;
    last = sum;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
  bench::require(state, last == depthSum(nodes), "the heap did not give back every node");
}
BENCHMARK(BM_HeapOfNodePushPop)->Unit(benchmark::kMillisecond);

// A flood fill's work list: pushes and shifts with the queue growing to 1k.
void BM_DequeuePushShift(benchmark::State& state) {
  int64_t last = 0;
  for (auto _ : state) {
    auto q = make<Dequeue>();
    int64_t sum = 0;
    for (int32_t i = 0; i < kNodes; ++i) {
      q->push(i);
      if (i >= 1000) sum += q->shift().rawInt();
    }
    last = sum;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kNodes);
  // The shifts took 0, 1, ... in order, as many as pushes past the first 1,000.
  constexpr int64_t shifted = kNodes - 1000;
  bench::require(state, last == shifted * (shifted - 1) / 2, "the queue did not give back its values in order");
}
BENCHMARK(BM_DequeuePushShift);

}  // namespace
