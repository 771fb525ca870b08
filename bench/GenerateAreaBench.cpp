// A 1,024 x 1,024 area generated whole from a definition with a fill of
// every cell and an ore slice (5 % of the order, over its middle 70 %),
// including the chunk refresh and the light repair that end every run,
// against the same cell writes into one flat array of cells (goal: the
// generation at most 15 times the flat writes, measured in the same run;
// the counter "ratio"). The flat writes replay the generation's own: the
// fill over the order's cells in order position order (front byte set, ore
// byte cleared), then the ore byte of every cell the generation gave ore.
#include <benchmark/benchmark.h>

#include "ThreadClock.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "mining/world/Area.hpp"
#include "mining/world/CompoundShape.hpp"
#include "mining/world/Generate.hpp"
#include "orvex/common/SortedArray.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::world::Area;
using mining::world::Generate;

constexpr int32_t kGenerateAreaBenchSide = 1024;
constexpr int32_t kCells = kGenerateAreaBenchSide * kGenerateAreaBenchSide;
constexpr int32_t kOres = (kCells * 5 + 50) / 100;  // floor(n * 0.05 + 0.5)

void generateAreaBenchQuiet(const rt::Dynamic&, const rt::PosInfos&) {}

const char* kDefinition =
    "<area id='bench_area' x='0' y='0' width='1024' height='1024'>"
    "<tiles id='bench_fill' start='0' end='1'/>"
    "<ore id='bench_ore' start='0.15' end='0.85' percent='0.05'/>"
    "</area>";

rt::Ref<orvexfl::IXml> define() {
  for (const char* id : {"bench_fill", "bench_ore"})
    if (!tiles::Tile::get(rt::String(id)))
      tiles::Tile::setTile(rt::String(id), rt::String(""),
                           rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
  auto view = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(kDefinition)), rt::String(""));
  Generate::set(view);
  return view;
}

void seedSource() {
  static uint32_t seed = 0;
  seed = 20201;
  Generate::randomSource = [] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
}

// The flat replay of one generated area's writes: its order's cells and the
// cells that got ore, gathered outside the timing.
struct Writes {
  std::vector<int32_t> fill;  // flat indices in order position order
  std::vector<int32_t> ore;
};

Writes writesOf(const Area& area, const orvex::common::SortedArray& order) {
  Writes w;
  w.fill.reserve(static_cast<size_t>(order.length()));
  for (int32_t i = 0; i < order.length(); ++i) {
    int32_t x = 0, y = 0;
    order.nodeAt(i, x, y);
    w.fill.push_back(x + y * kGenerateAreaBenchSide);
  }
  for (int32_t y = 0; y < kGenerateAreaBenchSide; ++y)
    for (int32_t x = 0; x < kGenerateAreaBenchSide; ++x)
      if (((area.cellAt(x, y) >> 8) & 0xFF) != 0) w.ore.push_back(x + y * kGenerateAreaBenchSide);
  return w;
}

// The same writes into one flat array of cells laid out as the chunks'
// (front byte, ore byte above it).
void flatWrites(std::vector<int32_t>& cells, const Writes& w, int32_t fill, int32_t ore) {
  for (const int32_t i : w.fill) {
    int32_t& c = cells[static_cast<size_t>(i)];
    c = (c & ~0xFFFF) | (fill + 1);
  }
  for (const int32_t i : w.ore) {
    int32_t& c = cells[static_cast<size_t>(i)];
    c = (c & ~0xFF00) | ((ore + 1) << 8);
  }
}

// Whether the area is what the definition asks for: every cell filled and
// the ore count placed.
bool generatedWhole(const Area& area, const Writes& w) {
  if (static_cast<int32_t>(w.fill.size()) != kCells || static_cast<int32_t>(w.ore.size()) != kOres) return false;
  for (int32_t y = 0; y < kGenerateAreaBenchSide; y += 97)
    for (int32_t x = 0; x < kGenerateAreaBenchSide; x += 89)
      if ((area.cellAt(x, y) & 0xFF) == 0) return false;
  return true;
}

void BM_GenerateArea(benchmark::State& state) {
  rt::TraceFn previous = rt::Trace::setFunction(&generateAreaBenchQuiet);
  rt::Ref<orvexfl::IXml> def = define();
  bool checked = false;
  for (auto _ : state) {
    seedSource();
    rt::Ref<Area> area = Generate::load(rt::String("bench_area"), rt::Dynamic(), def, nullptr);
    benchmark::DoNotOptimize(area.get());
    state.PauseTiming();
    if (!checked) {
      // The order the run used is not kept; one made alike serves to count.
      seedSource();
      auto vars = orvexfl::events::EventHandler::createVariables();
      rt::Ref<orvex::common::SortedArray> order =
          Generate::generate(nullptr, rt::Dynamic(Generate::makeShape(rt::Dynamic(def), vars)), rt::Dynamic(1),
                             rt::Dynamic(0));
      if (!generatedWhole(*area, writesOf(*area, *order))) state.SkipWithError("the area was not generated whole");
      checked = true;
    }
    area = nullptr;
    state.ResumeTiming();
  }
  Generate::randomSource = nullptr;
  rt::Trace::setFunction(previous);
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_GenerateArea)->Unit(benchmark::kMillisecond);

// Both in one run. Each iteration generates the area (timed as a whole, and
// its order build alone once more beside it), then replays its writes into
// the flat array. "ratio" = generation / flat writes over all iterations;
// "order_ms" is the share of building the generation order, "generate_ms"
// and "flat_ms" the two sides. The order build keeps its working buffers
// between builds, so the first generation of the run also maps them fresh:
// "first_ms" is that one (the first generation of the process when the
// benchmark runs alone), "repeat_ms" the mean of the others.
void BM_GenerateAreaVsFlatWrites(benchmark::State& state) {
  rt::TraceFn previous = rt::Trace::setFunction(&generateAreaBenchQuiet);
  rt::Ref<orvexfl::IXml> def = define();
  auto vars = orvexfl::events::EventHandler::createVariables();
  std::vector<int32_t> cells(static_cast<size_t>(kCells), 0);
  double generateTime = 0, orderTime = 0, flatTime = 0, firstTime = -1;
  bool whole = true;
  for (auto _ : state) {
    seedSource();
    double t0 = bench::threadSeconds();
    rt::Ref<Area> area = Generate::load(rt::String("bench_area"), rt::Dynamic(), def, nullptr);
    const double once = bench::threadSeconds() - t0;
    generateTime += once;
    if (firstTime < 0) firstTime = once;

    seedSource();
    rt::Ref<mining::world::CompoundShape> shape = Generate::makeShape(rt::Dynamic(def), vars);
    t0 = bench::threadSeconds();
    rt::Ref<orvex::common::SortedArray> order =
        Generate::generate(nullptr, rt::Dynamic(shape), rt::Dynamic(1), rt::Dynamic(0));
    orderTime += bench::threadSeconds() - t0;

    const Writes w = writesOf(*area, *order);
    whole = whole && generatedWhole(*area, w);
    t0 = bench::threadSeconds();
    flatWrites(cells, w, area->addTileIndex(rt::String("bench_fill")), area->addTileIndex(rt::String("bench_ore")));
    flatTime += bench::threadSeconds() - t0;
    benchmark::DoNotOptimize(cells.data());
    benchmark::ClobberMemory();
    area = nullptr;
  }
  if (!whole) state.SkipWithError("the area was not generated whole");
  Generate::randomSource = nullptr;
  rt::Trace::setFunction(previous);
  const double n = static_cast<double>(state.iterations());
  state.counters["ratio"] = flatTime > 0 ? generateTime / flatTime : 0;
  state.counters["generate_ms"] = generateTime * 1e3 / n;
  state.counters["order_ms"] = orderTime * 1e3 / n;
  state.counters["flat_ms"] = flatTime * 1e3 / n;
  state.counters["first_ms"] = firstTime * 1e3;
  state.counters["repeat_ms"] = n > 1 ? (generateTime - firstTime) * 1e3 / (n - 1) : 0;
}
BENCHMARK(BM_GenerateAreaVsFlatWrites)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
