// Structures in an area:
// - one area "tick" with 1,000 structures running an "onTick" script
//   (goal: under 1 ms, and no allocation after warm-up: counter "allocs");
// - `Area.getStructure` for a player-sized box among 500 structures, 20 of
//   them elevators whose shafts reach 1024 tiles down, the box beside the
//   shafts and inside one (goal: under 10 us);
// - writing and reading 5,000 structure records, a fifth of them with
//   50-stack inventories (goal: under 30 ms each way).
#include <benchmark/benchmark.h>

#include "AllocationCount.hpp"
#include "Require.hpp"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Function.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::structure::Structure;
using mining::structure::StructureInfo;

// Builds a StructureInfo from XML text and registers it under the id it carries, so a second call
// with the same id goes to the same key.
rt::Ref<StructureInfo> define(const std::string& xml) {
  auto info = rt::make<StructureInfo>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/")));
  StructureInfo::set(info->id, info);
  return info;
}

void BM_TickOfOnTickStructures(benchmark::State& state) {
  // Traces go to an empty function while the benchmark runs, so printing does not enter the times.
  // The function set before is put back at the end.
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  auto info = define(R"(<structure id="ticker" width="16" height="16"><onTick>frames</onTick></structure>)");
  auto area = rt::make<mining::world::Area>(rt::String(), -1);
  // A grid of 100 columns and 10 rows at steps of 32 pixels, twice the structure's size. Structure
  // 250, for example, is created at x 1600, y 64.
  for (int32_t i = 0; i < 1000; ++i) area->addStructure(info->create((i % 100) * 32, (i / 100) * 32), nullptr);
  auto tick = rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 1.0);
  // These ticks run before the counter is read, so what the first ticks allocate once is not
  // charged to the measured ones.
  for (int i = 0; i < 3; ++i) area->dispatchEvent(tick);  // warm-up
  int64_t allocs = 0, ticks = 0;
  for (auto _ : state) {
    // The count is read directly around the dispatch, which keeps allocations made elsewhere in
    // the loop out of the sum.
    const int64_t before = bench::allocationCount();
    area->dispatchEvent(tick);
    allocs += bench::allocationCount() - before;
    ++ticks;
  }
  // Average allocations per tick, with a guard against dividing by zero when no tick ran.
  state.counters["allocs"] = ticks ? static_cast<double>(allocs) / static_cast<double>(ticks) : 0;
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_TickOfOnTickStructures)->Unit(benchmark::kMicrosecond);

void BM_GetStructureAmong500(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  auto hut = define(R"(<structure id="hut" width="32" height="48"/>)");
  auto lift = define(R"(<structure id="lift" type="elevator" width="32" height="160">
      <chain offsetY="24"/><lift floor="24"/></structure>)");
  auto area = rt::make<mining::world::Area>(rt::String(), -1);
  // 40 columns by 12 rows, with the last row created at y 704, above the lifts at 900. The box at
  // 480, 300 lies by huts 170 (480, 256) and 210 (480, 320).
  for (int32_t i = 0; i < 480; ++i) area->addStructure(hut->create((i % 40) * 48, (i / 40) * 64), nullptr);
  // Lift 5 is created at x 5 * 96 + 16 = 496, which puts x 512 in the middle of its 32 pixels.
  for (int32_t i = 0; i < 20; ++i) area->addStructure(lift->create(i * 96 + 16, 900), nullptr);
  // Beside the shafts (a hut), or in the shaft of the sixth elevator (its
  // centre column is x 512..528), far below its housing.
  const bool inShaft = state.range(0) != 0;
  auto box = inShaft ? rt::make<platform::geom::Rectangle>(512, 4000, 16, 32)
                     : rt::make<platform::geom::Rectangle>(480, 300, 16, 32);
  rt::Ref<Structure> found = area->getStructure(box);
  if (!bench::require(state, found != nullptr, "no structure under the box")) return;
  // One comparison serves both arguments: the shaft box must find a lift, the other box must find
  // something else. A failure returns before the timing loop.
  if (!bench::require(state, (found->infoId() == rt::String("lift")) == inShaft, "the box found the wrong structure"))
    return;
  for (auto _ : state) benchmark::DoNotOptimize(area->getStructure(box));
  rt::Trace::setFunction(previous);
}
// Argument 0 is the box among the huts, argument 1 the box in the shaft.
BENCHMARK(BM_GetStructureAmong500)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FiveThousandRecords(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  auto plain = define(R"(<structure id="plain" width="16" height="16" includeName="true"/>)");
  auto store = define(R"(<structure id="store" width="16" height="16" includeInventory="true"/>)");
  std::vector<rt::Ref<mining::item::ItemInfo>> items;
  for (int32_t i = 0; i < 50; ++i) {
    auto item = rt::make<mining::item::ItemInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<item id=\"item" + std::to_string(i) + "\"/>")), rt::String("data/core/")));
    mining::item::ItemInfo::add(item);
    items.push_back(item);
  }
  std::vector<rt::Ref<Structure>> all;
  // Indexes 0, 5, 10 and so on become stores, 1,000 in all; the other 4,000 are plain.
  for (int32_t i = 0; i < 5000; ++i) {
    rt::Ref<Structure> s = (i % 5 == 0 ? store : plain)->create(i * 16, 0);
    // A structure with an inventory gets 3 of each of the 50 items; one without gets a name of its
    // own instead.
    if (s->inventory)
      for (const auto& item : items) s->inventory->addItems(item, 3);
    else
      s->name = rt::String("Hut " + std::to_string(i));
    all.push_back(s);
  }
  double writeSeconds = 0, readSeconds = 0;
  size_t loaded = 0;
  for (auto _ : state) {
    auto out = rt::make<rt::io::BytesOutput>();
    auto t0 = std::chrono::steady_clock::now();
    for (const auto& s : all) Structure::save(s, out);
    // The null record marks the end of the stream. The loading loop below has no count and runs
    // until load returns false, so it relies on this record.
    Structure::writeNull(out);
    auto t1 = std::chrono::steady_clock::now();
    auto in = rt::make<rt::io::BytesInput>(out->getBytes());
    std::vector<rt::Ref<Structure>> back;
    // Room for every record is reserved up front, so the vector does not grow while records load.
    // The read time starts at t1 and therefore includes this and getBytes.
    back.reserve(all.size());
    auto onLoaded = rt::fn([&](rt::Ref<Structure> s) { back.push_back(s); });
    while (Structure::load(in, 81, rt::Dynamic(onLoaded))) {
    }
    auto t2 = std::chrono::steady_clock::now();
    writeSeconds += std::chrono::duration<double>(t1 - t0).count();
    readSeconds += std::chrono::duration<double>(t2 - t1).count();
    loaded = back.size();
  }
  // The benchmark's own time covers both directions together, so each is clocked separately and
  // averaged over the rounds here.
  state.counters["write_ms"] = 1000 * writeSeconds / static_cast<double>(state.iterations());
  state.counters["read_ms"] = 1000 * readSeconds / static_cast<double>(state.iterations());
  bench::require(state, loaded == all.size(), "not every record read back");
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_FiveThousandRecords)->Unit(benchmark::kMillisecond);

}  // namespace
