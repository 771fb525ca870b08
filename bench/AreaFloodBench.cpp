// One water flow step of an area over a frontier of 5,000 cells, each of them
// true water above a free back-walled cell, so that every node falls: two
// flag writes, their chunk events and the queueing of both cells (goal: under
// 3 ms per step).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Require.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Node.hpp"

namespace {

using mining::world::Area;

constexpr int32_t kWide = 100;
constexpr int32_t kRows = 50;  // water rows, each above an empty row: 5,000 water cells
constexpr int32_t kOx = -50, kOy = -60;
constexpr int32_t kBack = 1 << 24;
constexpr int32_t kTrueWater = (Area::FLAG_WATER | Area::FLAG_TRUE_WATER) << 16;

// Water on even rows, free cells on odd rows, a floor below.
void paint(Area& a) {
  for (int32_t r = 0; r <= 2 * kRows; ++r)
    for (int32_t c = 0; c < kWide; ++c) {
      const int32_t cell = r == 2 * kRows ? kBack | 1 : (r % 2 == 0 ? kBack | kTrueWater : kBack);
      a.tiles::TileMap::setTile(kOx + c, kOy + r, -1, cell);
    }
}

void frontier(Area& a) {
  a.openTiles = rt::make<rt::Array<rt::Ref<orvex::common::Node>>>();
  auto& v = a.openTiles->items();
  v.reserve(kWide * kRows);
  for (int32_t r = 0; r < kRows; ++r)
    for (int32_t c = 0; c < kWide; ++c) v.push_back(rt::make<orvex::common::Node>(kOx + c, kOy + 2 * r));
}

void BM_AreaFloodStep(benchmark::State& state) {
  auto area = rt::make<Area>(rt::String(), -1);
  area->savable = false;
  for (auto _ : state) {
    state.PauseTiming();
    paint(*area);
    frontier(*area);
    state.ResumeTiming();
    area->flood();
    benchmark::DoNotOptimize(area->openTiles);
  }
  state.counters["queued"] = static_cast<double>(area->openTiles ? area->openTiles->length() : 0);
  // The last step let the water of the first frontier cell fall into the free cell below it.
  bench::require(state, ((area->cellAt(kOx, kOy + 1) >> 16) & Area::FLAG_WATER) != 0, "the water did not fall");
  state.SetItemsProcessed(state.iterations() * kWide * kRows);
}
BENCHMARK(BM_AreaFloodStep)->Unit(benchmark::kMillisecond);

}  // namespace
