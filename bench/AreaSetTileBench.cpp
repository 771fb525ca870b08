// The area's tile setter against the tile map's own: 1,000,000 writes into
// one chunk (every write changes its cell) on the front layer (argument 0)
// and on the ore layer (argument 1, where the area also asks whether a cable
// came or went), on an area nobody listens to and that is not live, so the
// area adds only its checks (cable test, loop width, event and water guards).
// The palette holds a cable, registered both as a powered item and as a
// powered ore, among plain tiles, so the cable test has definitions to find;
// the writes alternate a plain tile and the cable, so on the ore layer every
// write lays or lifts a cable (the most the check can have to do).
// Each iteration times the base setter and the area on the same layer, one
// after the other. Goal: the area at most 1.5x the base setter (the counter
// "ratio"), with no allocation per write (objects_left stays 0).
#include <benchmark/benchmark.h>

#include "Require.hpp"
#include "ThreadClock.hpp"

#include <cstdint>
#include <string>

#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/XmlPath.hpp"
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

// Three tiles in the palette; "bench_c" is the cable (see defineCable).
template <class Map>
rt::Ref<Map> mapOfThreeTiles(rt::Ref<Map> map) {
  static bool registered = false;
  for (const char* id : {"bench_a", "bench_b", "bench_c"}) {
    if (!registered)
      tiles::Tile::setTile(rt::String(id), rt::String(""),
                           rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
    map->addTileIndex(rt::String(id));
  }
  registered = true;
  // The chunk exists before the clock starts.
  map->setTile(-16, -16, 0, 0);
  return map;
}

// Definitions for the cable test to find: a powered item and a powered ore
// under the cable's id, and an unpowered item and ore under a plain tile's.
void defineCable() {
  using mining::item::ItemInfo;
  if (ItemInfo::_get(rt::String("bench_c"))) return;
  ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<item id='bench_c' powered='true'/>")), rt::String("")));
  ItemInfo::loadItem(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<item id='bench_b'/>")), rt::String("")));
  mining::world::Area::setOre(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<ore id='bench_c' powered='true'/>")), rt::String("")));
  mining::world::Area::setOre(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<ore id='bench_b'/>")), rt::String("")));
}

void BM_AreaSetTileVsTileMap(benchmark::State& state) {
  const int32_t layer = static_cast<int32_t>(state.range(0));
  defineCable();
  auto map = mapOfThreeTiles(rt::make<tiles::TileMap>());
  auto area = mapOfThreeTiles(rt::make<mining::world::Area>(rt::String()));
  // One round each before the census is taken: chunk storage and the
  // area's answers about its palette exist from then on.
  writeAll(*map, layer);
  writeAll(*area, layer);
  const int64_t before = rt::Object::liveCount();
  double mapTime = 0, areaTime = 0;
  for (auto _ : state) {
    mapTime += bench::threadSecondsOf([&] { writeAll(*map, layer); });
    areaTime += bench::threadSecondsOf([&] { writeAll(*area, layer); });
  }
  state.counters["ratio"] = mapTime > 0 ? areaTime / mapTime : 0;
  state.counters["map_ns_per_write"] = mapTime * 1e9 / (static_cast<double>(state.iterations()) * kWrites);
  state.counters["area_ns_per_write"] = areaTime * 1e9 / (static_cast<double>(state.iterations()) * kWrites);
  state.counters["objects_left"] = static_cast<double>(rt::Object::liveCount() - before);
  state.SetItemsProcessed(state.iterations() * kWrites);
  // The last write of a round holds on both maps.
  constexpr int32_t i = kWrites - 1, x = -16 + (i & 15), y = -16 + ((i >> 4) & 15), last = 1 + ((i >> 8) & 1);
  bench::require(state, map->getTileId(x, y, layer) == last && area->getTileId(x, y, layer) == last,
                 "the writes did not land");
}
BENCHMARK(BM_AreaSetTileVsTileMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
