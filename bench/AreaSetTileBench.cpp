// The area's tile setter against the tile map's own: 1,000,000 writes into
// one chunk (every write changes its cell) on the front layer (argument 0)
// and on the ore layer (argument 1, where the area also asks whether a cable
// came or went), on an area nobody listens to and that is not live, so the
// area adds only its checks (cable test, loop width, event and water guards).
// Goal: the area at most 1.5x the base setter on the same layer in the same
// run, with no allocation per write (objects_left stays 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "mining/world/Area.hpp"
#include "runtime/String.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileMap.hpp"

namespace {

constexpr int32_t kWrites = 1000000;

// Writes cycle through the 256 cells of chunk (-1, -1), alternating two
// palette indices so that every write changes.
void writeAll(tiles::TileMap& map, int32_t layer) {
  for (int32_t i = 0; i < kWrites; ++i) {
    const int32_t x = -16 + (i & 15), y = -16 + ((i >> 4) & 15);
    map.setTile(x, y, layer, 1 + ((i >> 8) & 1));
  }
}

// Three plain tiles in the palette (none of them a cable).
template <class Map>
rt::Ref<Map> mapOfThreeTiles(rt::Ref<Map> map) {
  for (const char* id : {"bench_a", "bench_b", "bench_c"}) {
    if (!tiles::Tile::get(rt::String(id)))
      tiles::Tile::setTile(rt::String(id), rt::String(""),
                           rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
    map->addTileIndex(rt::String(id));
  }
  // The chunk exists before the clock starts.
  map->setTile(-16, -16, 0, 0);
  return map;
}

void BM_TileMapSetTile(benchmark::State& state) {
  auto map = mapOfThreeTiles(rt::make<tiles::TileMap>());
  for (auto _ : state) writeAll(*map, static_cast<int32_t>(state.range(0)));
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_TileMapSetTile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AreaSetTile(benchmark::State& state) {
  auto area = mapOfThreeTiles(rt::make<mining::world::Area>(rt::String()));
  const int64_t before = rt::Object::liveCount();
  for (auto _ : state) writeAll(*area, static_cast<int32_t>(state.range(0)));
  state.counters["objects_left"] = static_cast<double>(rt::Object::liveCount() - before);
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_AreaSetTile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
