// Maze.generate over 256 x 256 cells of one tile with plain tile names
// (goal: under 150 ms a maze, and no exception per tile when the names go
// through a variable map): an empty rectangle (all wall), and one holding 64
// small rooms that grow and are joined.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Require.hpp"
#include "mining/world/Maze.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::world::Area;
using mining::world::Maze;

constexpr int32_t kCells = 256;
constexpr int32_t kOx = -128, kOy = -300;

void registerTiles() {
  for (const char* id : {"grass", "stone", "dirt"}) {
    tiles::Tile::setTile(rt::String(id), rt::String(""),
                         rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
  }
}

rt::Dynamic lcg() {
  auto seed = std::make_shared<uint32_t>(7);
  return rt::Dynamic(rt::fn([seed]() {
    *seed = *seed * 1664525u + 1013904223u;
    return rt::Dynamic(static_cast<double>(*seed >> 8) / 16777216.0);
  }));
}

// Whether the maze was laid: with rooms, corridors of floor cut through the
// walls; without, every tile of the rectangle walled.
bool isMaze(const Area& area, bool rooms) {
  int64_t walls = 0, floors = 0;
  for (int32_t y = kOy; y < kOy + kCells; ++y)
    for (int32_t x = kOx; x < kOx + kCells; ++x)
      for (int32_t layer = 0; layer < 4; ++layer) {
        rt::Ref<tiles::Tile> t = area.getTile(x, y, layer);
        if (!t) continue;
        walls += t->id == rt::String("stone");
        floors += t->id == rt::String("grass");
      }
  return rooms ? walls > 0 && floors > 0 : walls >= int64_t{kCells} * kCells;
}

void run(benchmark::State& state, bool rooms, bool withVars) {
  registerTiles();
  auto rect = rt::make<platform::geom::Rectangle>(kOx, kOy, kCells, kCells);
  rt::Ref<rt::DynStringMap> vars = withVars ? orvexfl::events::EventHandler::createVariables() : nullptr;
  rt::Ref<Area> last;
  for (auto _ : state) {
    state.PauseTiming();
    auto area = rt::make<Area>(rt::String(), -1);
    area->savable = false;
    if (rooms) {
      const int32_t dirt = area->addTileIndex(rt::String("dirt"));
      for (int32_t r = 0; r < 64; ++r) {
        const int32_t cx = 8 + (r % 8) * 31, cy = 8 + (r / 8) * 31;
        for (int32_t d = 0; d < 3; ++d) area->setTile(kOx + cx + d, kOy + cy, Area::BASE_LAYER, dirt);
      }
    }
    state.ResumeTiming();
    Maze::generate(area, rt::String("grass"), rt::String("stone"), rect, lcg(), 1, vars);
    last = area;
    benchmark::DoNotOptimize(area);
  }
  state.SetItemsProcessed(state.iterations() * kCells * kCells);
  bench::require(state, last && isMaze(*last, rooms), "no maze was generated");
}

void BM_MazeEmpty(benchmark::State& state) { run(state, false, false); }
void BM_MazeEmptyNamedThroughVars(benchmark::State& state) { run(state, false, true); }
void BM_MazeRooms(benchmark::State& state) { run(state, true, false); }
BENCHMARK(BM_MazeEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MazeEmptyNamedThroughVars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MazeRooms)->Unit(benchmark::kMillisecond);

}  // namespace
