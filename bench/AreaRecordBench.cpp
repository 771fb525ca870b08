// The area record against the tile map's own: writing and reading back an
// area of 1,000 filled chunks (40 x 25, negative and positive coordinates)
// with its name, frontier and spawner lists empty but present, against
// `TileMap.write` / `TileMap.read` of a map with the same chunks in the same
// run. The area adds its u24 length (one copy of the body), the list ends and
// the definition step. Goal: the area at most 1.2x the tile map, both ways
// (the counters "write_ratio" and "read_ratio").
#include <benchmark/benchmark.h>

#include "Require.hpp"
#include "ThreadClock.hpp"

#include <cstdint>

#include "mining/world/Area.hpp"
#include "runtime/String.hpp"
#include "runtime/Trace.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/TileMap.hpp"

namespace {

void fill(tiles::TileMap& map) {
  for (const char* id : {"dirt", "stone", "grass"}) map.addTileIndex(rt::String(id));
  for (int32_t cy = -12; cy < 13; ++cy)
    for (int32_t cx = -20; cx < 20; ++cx)
      for (int32_t c = 0; c < 256; ++c)
        map.tiles::TileMap::setTile(cx * 16 + (c & 15), cy * 16 + (c >> 4), -1, (c * 40503 + cx * 7 + cy) & 0x03030303);
}

void BM_AreaRecordVsTileMap(benchmark::State& state) {
  // Unregistered tile names only log; the log is not what is measured.
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  auto map = rt::make<tiles::TileMap>();
  fill(*map);
  auto area = rt::make<mining::world::Area>(rt::String());
  fill(*area);

  {
    // The area's record reads back into an area with the same cells.
    auto out = rt::make<rt::io::BytesOutput>();
    area->write(out);
    rt::Ref<mining::world::Area> back =
        mining::world::Area::readArea(rt::String(), rt::make<rt::io::BytesInput>(out->getBytes()), 81, nullptr);
    if (!bench::require(state, back && back->cellAt(-320, -192) == area->cellAt(-320, -192) &&
                                   back->cellAt(319, 207) == area->cellAt(319, 207),
                        "the area record did not read back")) {
      rt::Trace::setFunction(previous);
      return;
    }
  }
  double mapWrite = 0, areaWrite = 0, mapRead = 0, areaRead = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    auto mapOut = rt::make<rt::io::BytesOutput>();
    auto areaOut = rt::make<rt::io::BytesOutput>();
    mapWrite += bench::threadSecondsOf([&] { map->write(mapOut); });
    areaWrite += bench::threadSecondsOf([&] { area->write(areaOut); });
    rt::Ref<rt::io::Bytes> mapBytes = mapOut->getBytes(), areaBytes = areaOut->getBytes();
    mapRead += bench::threadSecondsOf([&] { rt::make<tiles::TileMap>()->read(rt::make<rt::io::BytesInput>(mapBytes)); });
    areaRead += bench::threadSecondsOf([&] {
      benchmark::DoNotOptimize(
          mining::world::Area::readArea(rt::String(), rt::make<rt::io::BytesInput>(areaBytes), 81, nullptr));
    });
    bytes += static_cast<size_t>(areaBytes->length());
  }
  state.counters["write_ratio"] = mapWrite > 0 ? areaWrite / mapWrite : 0;
  state.counters["read_ratio"] = mapRead > 0 ? areaRead / mapRead : 0;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_AreaRecordVsTileMap)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
