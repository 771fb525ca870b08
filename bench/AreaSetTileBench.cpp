// The area's tile setter against the tile map's own: 1,000,000 writes into
// one chunk (every write changes its cell), on an area nobody listens to and
// that is not live, so the area adds only its checks (the cable test on the
// ore layer, the loop width, the event and water guards). Goal: the area at
// most 1.5x the base setter of the same run, with no allocation per write.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "mining/world/Area.hpp"
#include "runtime/String.hpp"
#include "tiles/TileMap.hpp"

namespace {

constexpr int32_t kWrites = 1000000;

// Writes cycle through the 256 cells of chunk (-1, -1) and the front and ore
// layers, alternating two palette indices so that every write changes.
void writeAll(tiles::TileMap& map) {
  for (int32_t i = 0; i < kWrites; ++i) {
    const int32_t x = -16 + (i & 15), y = -16 + ((i >> 4) & 15);
    const int32_t layer = (i >> 8) & 1;
    map.setTile(x, y, layer, 1 + ((i >> 9) & 1));
  }
}

void BM_TileMapSetTile(benchmark::State& state) {
  auto map = rt::make<tiles::TileMap>();
  for (auto _ : state) writeAll(*map);
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_TileMapSetTile)->Unit(benchmark::kMillisecond);

void BM_AreaSetTile(benchmark::State& state) {
  auto area = rt::make<mining::world::Area>(rt::String());
  for (const char* id : {"a", "b", "c"}) area->addTileIndex(rt::String(id));
  const int64_t before = rt::Object::liveCount();
  for (auto _ : state) writeAll(*area);
  state.counters["objects_left"] = static_cast<double>(rt::Object::liveCount() - before);
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_AreaSetTile)->Unit(benchmark::kMillisecond);

}  // namespace
