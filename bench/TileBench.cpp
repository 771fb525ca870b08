// The tile engine: setting 100,000 cells of a map; redrawing one changed
// chunk (256 tiles, some autotiled); a floor view scrolling across a 512 x
// 512-cell map on a 1280 x 720 stage (CPU time per frame, goal under 1 ms,
// with the platform draw calls per frame as a counter); and the tile map
// record of a 512 x 512 map written and read (bytes per second).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Require.hpp"
#include "orvexfl/AutoTileBitmap.hpp"
#include "platform/Lib.hpp"
#include "platform/display/BitmapData.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/Autotile.hpp"
#include "tiles/Neighbors.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileMap.hpp"
#include "tiles/render/ChunkRenderer.hpp"
#include "tiles/render/FloorRenderer.hpp"

namespace {

// Two sheets over one generated image, an autotile rule set and four tiles,
// registered as the data loader would.
void defineTiles() {
  static bool done = false;
  if (done) return;
  done = true;
  auto image = rt::make<platform::display::BitmapData>(128, 128, true, static_cast<int32_t>(0xFF336699));
  for (const char* id : {"bench_ground", "bench_edges"}) {
    const int32_t size = id[6] == 'g' ? 16 : 8;
    auto s = rt::make<orvexfl::AutoTileBitmap>(rt::String(id), image, size, size, nullptr);
    s->loadGrid();
    if (!orvexfl::AutoTileBitmap::bitmaps)
      orvexfl::AutoTileBitmap::bitmaps = rt::make<rt::StringMap<rt::Ref<orvexfl::AutoTileBitmap>>>();
    orvexfl::AutoTileBitmap::bitmaps->set(rt::String(id), s);
  }
  tiles::Autotile::setAutotile(rt::Xml::parseElement(rt::String(
      R"(<autotile id="bench_border"><tile neighbors="left,nright" width="2" height="2"/>
         <tile neighbors="nleft,right" x="2" width="2" height="2"/><tile x="4" width="2" height="2"/>
         <group><tile neighbors="ntop" y="2" width="2"/></group></autotile>)")));
  const char* defs[] = {
      R"(<tile id="b_stone" sheet="bench_ground" x="1"/>)",
      R"(<tile id="b_dirt" sheet="bench_ground" x="2" y="1"><neighbor id="b_stone"/></tile>)",
      R"(<tile id="b_grass" sheet="bench_edges" y="4" autotile="bench_border"><neighbor id="b_dirt"/></tile>)",
      R"(<tile id="b_ore" stride="2"><tile sheet="bench_ground" p="1"/><tile sheet="bench_ground" x="2" p="2"/>
         <tile sheet="bench_ground" y="3"/></tile>)",
  };
  for (const char* d : defs) {
    rt::Ref<rt::Xml> e = rt::Xml::parseElement(rt::String(d));
    tiles::Tile::setTile(e->get(rt::String("id")), rt::String(""), e);
  }
}

// A map of w x h cells filled with a mix of the bench tiles on layer 0.
rt::Ref<tiles::TileMap> filledMap(int32_t w, int32_t h) {
  defineTiles();
  auto map = rt::make<tiles::TileMap>();
  int32_t idx[4];
  const char* names[] = {"b_stone", "b_dirt", "b_grass", "b_ore"};
  for (int32_t i = 0; i < 4; ++i) idx[i] = map->addTileIndex(rt::String(names[i]));
  std::mt19937 rng(3);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) map->setTile(x, y, 0, idx[rng() % 4]);
  return map;
}

void BM_SetCells100K(benchmark::State& state) {
  auto map = filledMap(512, 512);
  std::mt19937 rng(9);
  std::vector<int32_t> xs(100000), ys(100000);
  for (size_t i = 0; i < xs.size(); ++i) {
    xs[i] = static_cast<int32_t>(rng() % 512);
    ys[i] = static_cast<int32_t>(rng() % 512);
  }
  int32_t v = 0;
  for (auto _ : state) {
    v = (v + 1) & 3;
    for (size_t i = 0; i < xs.size(); ++i) map->setTile(xs[i], ys[i], 1, (v + static_cast<int32_t>(i)) & 3);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100000);
  // The last write of the last round holds.
  const size_t last = xs.size() - 1;
  bench::require(state, map->getTileId(xs[last], ys[last], 1) == ((v + static_cast<int32_t>(last)) & 3),
                 "the cells were not set");
}
BENCHMARK(BM_SetCells100K)->Unit(benchmark::kMillisecond);

void BM_RedrawOneChangedChunk(benchmark::State& state) {
  platform::Lib::reset();
  auto map = filledMap(48, 48);
  auto r = rt::make<tiles::render::ChunkRenderer>(map, 1, 1, 0, tiles::Neighbors::getFunction(), 1);
  int32_t v = 0;
  for (auto _ : state) {
    v ^= 1;
    map->setTile(20, 20, 0, v);
    r->update();
  }
  state.counters["draw_calls"] = static_cast<double>(r->handler->__drawCalls) / static_cast<double>(state.iterations());
  bench::require(state, r->handler->__drawCalls >= static_cast<int64_t>(state.iterations()), "the chunk was not redrawn");
}
BENCHMARK(BM_RedrawOneChangedChunk)->Unit(benchmark::kMicrosecond);

void BM_FloorScroll512(benchmark::State& state) {
  platform::Lib::reset();
  platform::Lib::createStage(1280, 720);
  auto map = filledMap(512, 512);
  auto holder = rt::make<platform::display::Sprite>();
  auto floor = rt::make<tiles::render::FloorRenderer>(map, 0);
  holder->addChild(floor);
  platform::Lib::current()->addChild(holder);
  const double span = 512.0 * 16 - 1280;
  double x = 0, dir = 1;
  int64_t frames = 0;
  // Draw calls made since last asked, over every renderer the floor has had.
  // (The map holds each renderer so that no address is reused.)
  std::map<tiles::render::ChunkRenderer*, std::pair<rt::Ref<tiles::render::ChunkRenderer>, int64_t>> seen;
  auto newDrawCalls = [&] {
    int64_t n = 0;
    for (const auto& e : *floor->chunks) {
      auto& entry = seen[e.value.get()];
      entry.first = e.value;
      int64_t& last = entry.second;
      n += e.value->handler->__drawCalls - last;
      last = e.value->handler->__drawCalls;
    }
    return n;
  };
  int64_t calls = 0;
  for (auto _ : state) {
    // Across and down the map and back, 7 pixels a frame.
    x += 7 * dir;
    if (x < 0 || x > span) dir = -dir;
    holder->set_x(-x);
    holder->set_y(-(x * 0.5));
    platform::Lib::stage()->broadcastEnterFrame();
    calls += newDrawCalls();
    ++frames;
  }
  state.counters["draw_calls_per_frame"] = static_cast<double>(calls) / static_cast<double>(frames);
  state.counters["chunk_renderers"] = static_cast<double>(floor->chunks->size());
  bench::require(state, calls > 0 && floor->chunks->size() > 0, "the floor drew nothing");
  platform::Lib::current()->removeChild(holder);
  platform::Lib::reset();
}
BENCHMARK(BM_FloorScroll512)->Unit(benchmark::kMicrosecond);

void BM_TileMapWrite512(benchmark::State& state) {
  auto map = filledMap(512, 512);
  int64_t bytes = 0;
  {
    // The record reads back into the same cells.
    auto o = rt::make<rt::io::BytesOutput>();
    map->write(o);
    auto back = rt::make<tiles::TileMap>();
    back->read(rt::make<rt::io::BytesInput>(o->getBytes()));
    if (!bench::require(state, o->length() > 0 && back->cellAt(511, 511) == map->cellAt(511, 511),
                        "the map was not written"))
      return;
  }
  for (auto _ : state) {
    auto o = rt::make<rt::io::BytesOutput>();
    map->write(o);
    bytes += o->length();
    benchmark::DoNotOptimize(o->data().data());
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_TileMapWrite512)->Unit(benchmark::kMillisecond);

void BM_TileMapRead512(benchmark::State& state) {
  auto map = filledMap(512, 512);
  auto o = rt::make<rt::io::BytesOutput>();
  map->write(o);
  rt::Ref<rt::io::Bytes> record = o->getBytes();
  auto target = rt::make<tiles::TileMap>();
  for (auto _ : state) target->read(rt::make<rt::io::BytesInput>(record));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * record->length());
  bench::require(state, target->cellAt(0, 0) == map->cellAt(0, 0) && target->cellAt(511, 511) == map->cellAt(511, 511),
                 "the map did not read back");
}
BENCHMARK(BM_TileMapRead512)->Unit(benchmark::kMillisecond);

}  // namespace
