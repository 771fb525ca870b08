// The generation cell writer against raw tile-map writes: 1,000,000 writes of
// one fixed tile id over the 256 cells of one chunk, no id expression, no
// empty mask, on an area nobody listens to (goal: Generate.setTile at most
// 2x the raw writes of the same cells measured in the same run).
#include <benchmark/benchmark.h>

#include "ThreadClock.hpp"

#include <cstdint>

#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "runtime/String.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileMap.hpp"

namespace {

constexpr int32_t kWrites = 1000000;

void registerTile() {
  if (!tiles::Tile::get(rt::String("bench_fill")))
    tiles::Tile::setTile(rt::String("bench_fill"), rt::String(""),
                         rt::Xml::parseElement(rt::String("<tile id='bench_fill'/>")));
}

// The front layer written directly with the palette index (the ore layer
// cleared too, as the generation writer does).
void BM_RawTileMapWrites(benchmark::State& state) {
  registerTile();
  auto map = rt::make<tiles::TileMap>();
  const int32_t index = map->addTileIndex(rt::String("bench_fill"));
  map->setTile(-16, -16, 0, -1);
  for (auto _ : state)
    for (int32_t i = 0; i < kWrites; ++i) {
      const int32_t x = -16 + (i & 15), y = -16 + ((i >> 4) & 15);
      map->setTile(x, y, 0, index);
      map->setTile(x, y, 1, -1);
    }
  if (map->getTileId(-1, -1, 0) != index) state.SkipWithError("the cells were not written");
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_RawTileMapWrites)->Unit(benchmark::kMillisecond);

void BM_GenerateSetTile(benchmark::State& state) {
  registerTile();
  auto area = rt::make<mining::world::Area>(rt::String());
  const rt::String id("bench_fill");
  area->addTileIndex(id);
  area->setTile(-16, -16, 0, -1);
  for (auto _ : state)
    for (int32_t i = 0; i < kWrites; ++i)
      mining::world::Generate::setTile(area, -16 + (i & 15), -16 + ((i >> 4) & 15), id, nullptr, nullptr);
  if (area->getTileId(-1, -1, 0) != area->addTileIndex(id)) state.SkipWithError("the cells were not written");
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_GenerateSetTile)->Unit(benchmark::kMillisecond);

// Both in one run, one after the other in each iteration; the counter
// "ratio" (Generate.setTile / raw writes) is what the goal judges (at most 2).
void BM_GenerateSetTileVsRaw(benchmark::State& state) {
  registerTile();
  auto map = rt::make<tiles::TileMap>();
  const int32_t index = map->addTileIndex(rt::String("bench_fill"));
  map->setTile(-16, -16, 0, -1);
  auto area = rt::make<mining::world::Area>(rt::String());
  const rt::String id("bench_fill");
  area->addTileIndex(id);
  area->setTile(-16, -16, 0, -1);
  double rawTime = 0, generateTime = 0;
  for (auto _ : state) {
    double t0 = bench::threadSeconds();
    for (int32_t i = 0; i < kWrites; ++i) {
      const int32_t x = -16 + (i & 15), y = -16 + ((i >> 4) & 15);
      map->setTile(x, y, 0, index);
      map->setTile(x, y, 1, -1);
    }
    rawTime += bench::threadSeconds() - t0;
    t0 = bench::threadSeconds();
    for (int32_t i = 0; i < kWrites; ++i)
      mining::world::Generate::setTile(area, -16 + (i & 15), -16 + ((i >> 4) & 15), id, nullptr, nullptr);
    generateTime += bench::threadSeconds() - t0;
  }
  if (map->getTileId(-1, -1, 0) != index || area->getTileId(-1, -1, 0) != area->addTileIndex(id))
    state.SkipWithError("the cells were not written");
  state.counters["ratio"] = rawTime > 0 ? generateTime / rawTime : 0;
  state.counters["raw_ms"] = rawTime * 1e3 / static_cast<double>(state.iterations());
  state.counters["generate_ms"] = generateTime * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GenerateSetTileVsRaw)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
