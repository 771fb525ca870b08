// The area watcher's costs.
// - BM_WatchAreaBatchFrame: one frame of game logic makes 10,000 tile writes
//   of this game's own over 2,000 cells (each cell written five times, every
//   write a change), batched by the watcher and flushed by the frame, every
//   batch serialised by the send. Goal: <= 2 ms per frame. Argument 1 is
//   that frame; argument 0 the same writes while this game does not act (the
//   watcher hears them and queues nothing): what the area's own "set_tile"
//   dispatch costs before the watcher does any work.
// - BM_TileBatchFrame200: a 200-cell batch framed for the reliable stream as
//   the session sends it (code byte and body). Goal: <= 50 us.
// - BM_WatchAreaIdleFrames: one stage frame of 64 live areas that nothing
//   changes. Goal: <= 20 us per frame with no allocation (the counter
//   "allocations" per frame stays 0).
#include <benchmark/benchmark.h>

#include "AllocationCount.hpp"
#include "Require.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "mining/network/Server.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Function.hpp"
#include "runtime/String.hpp"
#include "runtime/Xml.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::network::TilePos;
using mining::network::WatchArea;
using mining::network::event::NetworkEvent;
using mining::network::event::TileBatchEvent;
using mining::world::Area;

// A numbered area with two palette tiles and its chunks from (0, 0) to (63, 31).
rt::Ref<Area> areaOfTwoTiles() {
  static bool registered = false;
  static int32_t next = 1;
  auto area = rt::make<Area>(rt::String());
  area->__loadId(next++ & 0x7FFF);  // the tile batch names its area by number
  for (const char* id : {"watch_a", "watch_b"}) {
    if (!registered)
      tiles::Tile::setTile(rt::String(id), rt::String(""),
                           rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
    area->addTileIndex(rt::String(id));
  }
  registered = true;
  for (int32_t y = 0; y < 32; y += 16)
    for (int32_t x = 0; x < 64; x += 16) area->setTile(x, y, 0, 0);
  return area;
}

// The session's send: the event serialised for its channel.
rt::Ref<rt::Function> serialisingSend(int64_t* bytes) {
  return rt::fn([bytes](rt::Ref<NetworkEvent> e) {
    auto out = rt::make<rt::io::BytesOutput>();
    out->writeByte(e->getCode());
    e->write(out, {});
    *bytes += out->getBytes()->length();
  });
}

void BM_WatchAreaBatchFrame(benchmark::State& state) {
  auto area = areaOfTwoTiles();
  int64_t bytes = 0;
  auto watch = rt::make<WatchArea>(area, serialisingSend(&bytes));
  orvexfl::OrvexFL::frameTime = 1;
  const bool was = orvexfl::TouchAdapter::__is_action_key;
  orvexfl::TouchAdapter::__is_action_key = state.range(0) != 0;
  int32_t round = 0;
  for (auto _ : state) {
    // 2,000 cells (64 x 31.25 rows), five writes each, alternating values.
    for (int32_t pass = 0; pass < 5; ++pass, ++round)
      for (int32_t i = 0; i < 2000; ++i) area->setTile(i & 63, i >> 6, 0, round & 1);
    watch->enter_frame(nullptr);
  }
  orvexfl::TouchAdapter::__is_action_key = was;
  bench::require(state, (bytes > 0) == (state.range(0) != 0) && watch->tile_list->items().empty(),
                 "no batch was sent");
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
  watch->stop();
}
BENCHMARK(BM_WatchAreaBatchFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_TileBatchFrame200(benchmark::State& state) {
  auto area = areaOfTwoTiles();
  auto cells = rt::make<rt::Array<rt::Ref<TilePos>>>();
  for (int32_t i = 0; i < WatchArea::MAX_BATCH; ++i) cells->push(rt::make<TilePos>(i % 64, i / 64, 0, i & 1));
  auto batch = rt::make<TileBatchEvent>(area, cells, 0, area->tile_index_count);
  auto users = rt::make<rt::Array<rt::String>>();
  users->push(rt::String("host"));
  size_t bytes = 0;
  for (auto _ : state) {
    rt::Ref<rt::io::Bytes> framed = mining::network::Server::makeEvent(batch, users, 0);
    bytes = framed ? static_cast<size_t>(framed->length()) : 0;
    benchmark::DoNotOptimize(framed);
  }
  bench::require(state, bytes >= 1 + 2 + 2 + 1 + 200 * 6, "the batch was not framed whole");
}
BENCHMARK(BM_TileBatchFrame200)->Unit(benchmark::kMicrosecond);

void BM_WatchAreaIdleFrames(benchmark::State& state) {
  std::vector<rt::Ref<Area>> areas;
  std::vector<rt::Ref<WatchArea>> watchers;
  int64_t bytes = 0;
  auto send = serialisingSend(&bytes);
  for (int32_t i = 0; i < 64; ++i) {
    areas.push_back(areaOfTwoTiles());
    watchers.push_back(rt::make<WatchArea>(areas.back(), send));
  }
  orvexfl::OrvexFL::frameTime = 1;
  auto stage = platform::Lib::stage();
  auto frame = rt::make<rt::Event>(rt::Event::ENTER_FRAME);
  // A few frames first: whatever the stage's dispatch sets up once exists.
  for (int32_t i = 0; i < 40; ++i) stage->dispatchEvent(frame);
  const int64_t before = bench::allocationCount();
  for (auto _ : state) stage->dispatchEvent(frame);
  const int64_t allocations = bench::allocationCount() - before;
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  bench::require(state, bytes == 0, "an idle area sent something");
  for (auto& w : watchers) w->stop();
}
BENCHMARK(BM_WatchAreaIdleFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
