// A joined game keeping a storehouse in step: 1,000 received item counts
// (`SItemEvent`, each run as a received event is: checked, then executed as
// the event being handled) on a storehouse holding 500 stacks (50 kinds, 10
// values each) that its structure watcher follows, each count one more than
// the storehouse holds of its kind and value. Goal: at most 1 us a count
// (counter "us_per_count"). A second set of counts takes the items back out
// between the measured rounds, untimed; a first round warms up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "Require.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/WatchStructure.hpp"
#include "mining/network/event/SItemEvent.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::network::event::SItemEvent;
using mining::structure::Structure;

rt::Ref<orvexfl::XmlPath> xml(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

void BM_StorehouseItemCounts(benchmark::State& state) {
  constexpr int kKinds = 50, kValues = 10, kCounts = 1000;
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  Structure::resetIds();
  auto info = rt::make<mining::structure::StructureInfo>(
      xml(R"(<structure id="bench_store" storehouse="true" width="32" height="32"/>)"));
  mining::structure::StructureInfo::set(info->id, info);
  std::vector<rt::Ref<mining::item::ItemInfo>> kinds;
  for (int i = 0; i < kKinds; ++i) {
    auto d = rt::make<mining::item::ItemInfo>(xml("<item id='bench_good" + std::to_string(i) + "'/>"));
    mining::item::ItemInfo::add(d);
    kinds.push_back(d);
  }
  rt::Ref<Structure> store = info->create(0, 0);
  if (!bench::require(state, store && store->inventory, "the storehouse keeps no inventory")) {
    rt::Trace::setFunction(previous);
    return;
  }
  store->__loadId(7);
  for (int k = 0; k < kKinds; ++k)
    for (int v = 0; v < kValues; ++v) store->inventory->addItems(kinds[k], 3, v);
  auto watcher = rt::make<mining::network::WatchStructure>(
      store, rt::fn([](rt::Ref<mining::network::event::NetworkEvent>) {}));

  // Count i names stack i % 500; each stack gets two counts, so the second
  // of them builds on the first.
  std::vector<rt::Ref<SItemEvent>> up, down;
  for (int i = 0; i < kCounts; ++i) {
    const int stack = i % (kKinds * kValues);
    const int round = i / (kKinds * kValues);
    const auto& kind = kinds[stack / kValues];
    up.push_back(rt::make<SItemEvent>(store, kind, 4 + round, stack % kValues, rt::String()));
    down.push_back(rt::make<SItemEvent>(store, kind, 3, stack % kValues, rt::String()));
  }
  bool ran = true;
  auto apply = [&](const std::vector<rt::Ref<SItemEvent>>& events) {
    for (const auto& e : events) ran = e->run(nullptr) && ran;
  };
  apply(up);
  apply(down);
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    apply(up);
    const auto t1 = std::chrono::steady_clock::now();
    seconds += std::chrono::duration<double>(t1 - t0).count();
    apply(down);
  }
  apply(up);
  bench::require(state, ran, "a count did not run");
  bench::require(state, store->inventory->getItemValueCount(kinds[0], 0, rt::String()) == 5 &&
                            store->inventory->getItemValueCount(kinds[kKinds - 1], kValues - 1, rt::String()) == 5,
                 "the storehouse does not hold the counts sent");
  bench::require(state, watcher->unbuilt->items().empty(), "the watcher kept what a replay made");
  state.counters["us_per_count"] =
      seconds * 1e6 / (static_cast<double>(kCounts) * static_cast<double>(state.iterations()));
  watcher->stop();
  Structure::resetIds();
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_StorehouseItemCounts)->Unit(benchmark::kMicrosecond);

}  // namespace
