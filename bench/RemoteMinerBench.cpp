// The mining playback of remote players: three other players mine side by
// side in a rock face, each with a tool whose dig pattern covers a 3 x 3
// block (the target and 8 "dig" cells), so every frame each playback looks
// up 9 cells, asks each cell's mine cost and whether the player can mine it,
// and pushes each crack forward. 1,000 frames of the three playbacks per
// iteration, stepped directly (the same step the stage's frame runs).
// Goal: at most 5 us per cell per frame (counter "us_per_cell").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Require.hpp"
#include "ThreadClock.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/event/usetoolevent/ToolDig.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/PlayerRendererBase.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace {

constexpr int32_t kMiners = 3;
constexpr int32_t kCells = 9;
constexpr int32_t kFrames = 1000;

rt::Ref<orvexfl::XmlPath> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

// A 64 x 16 face of rock that costs 1 to mine.
rt::Ref<mining::world::Area> rockFace() {
  if (!tiles::Tile::exists(rt::String("bench_rock")))
    tiles::Tile::setTile(rt::String("bench_rock"), rt::String(""),
                         rt::Xml::parseElement(rt::String("<tile id='bench_rock'/>")));
  mining::world::Area::setDig(view("<dig id='bench_rock' cost='1'/>"));
  auto area = rt::make<mining::world::Area>(rt::String());
  const int32_t rock = area->addTileIndex(rt::String("bench_rock")) + 1;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 64; ++x) area->tiles::TileMap::setTile(x, y, -1, rock);
  return area;
}

void BM_RemoteMinerPlayback(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  if (!platform::Lib::stage()) platform::Lib::createStage(256, 144);
  auto area = rockFace();
  auto areaView = rt::make<mining::renderer::AreaRenderer>(area);
  area->renderer = areaView;
  mining::item::ItemInfo::loadItem(view(
      "<item id='bench_drill' type='tool' slot='pickaxe' mine='3'>"
      "<dig x='-1' y='-1'/><dig x='0' y='-1'/><dig x='1' y='-1'/><dig x='-1' y='0'/>"
      "<dig x='1' y='0'/><dig x='-1' y='1'/><dig x='0' y='1'/><dig x='1' y='1'/></item>"));
  rt::Ref<mining::item::ItemInfo> drill = mining::item::ItemInfo::_get(rt::String("bench_drill"));
  auto type = rt::make<mining::PlayerInfo>(view("<player id='bench_miner' health='20'/>"));
  std::vector<rt::Ref<mining::Player>> miners;
  std::vector<rt::Ref<mining::renderer::PlayerRendererBase>> sprites;
  std::vector<rt::Ref<mining::network::event::_UseToolEvent::ToolDig>> digs;
  auto completion = rt::fn([](bool) {});
  for (int32_t i = 0; i < kMiners; ++i) {
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(16 * (8 + 20 * i)), rt::Dynamic(16 * 8));
    p->areas = rt::make<mining::world::Areas>();
    area->addObject(p);
    auto sprite = rt::make<mining::renderer::PlayerRendererBase>(p);
    p->renderer = sprite;
    sprite->equipComplete = completion;
    digs.push_back(mining::network::event::_UseToolEvent::ToolDig::start(p, drill, rt::String(), areaView, sprite,
                                                                          9 + 20 * i, 8, 1, 0));
    miners.push_back(p);
    sprites.push_back(sprite);
  }
  orvexfl::OrvexFL::frameTime = 1;
  // One frame first: the cracks exist from then on.
  for (auto& d : digs) d->enter_frame();
  bench::require(state, areaView->break_map && areaView->break_map->size() == kMiners * kCells,
                 "the playbacks did not crack 9 cells each");
  double seconds = 0;
  for (auto _ : state) {
    seconds += bench::threadSecondsOf([&] {
      for (int32_t f = 0; f < kFrames; ++f)
        for (auto& d : digs) d->enter_frame();
    });
  }
  const double cells = static_cast<double>(state.iterations()) * kFrames * kMiners * kCells;
  state.counters["us_per_cell"] = seconds * 1e6 / cells;
  state.SetItemsProcessed(static_cast<int64_t>(cells));
  bench::require(state, digs[0]->marks(9, 8) && digs[2]->marks(50, 9), "the playbacks did not mark their cells");
  for (auto& d : digs) d->kill();
  for (auto& p : miners) {
    area->removeObject(p);
    p->renderer = nullptr;
  }
  area->renderer = nullptr;
  orvexfl::OrvexFL::frameTime = 0;
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_RemoteMinerPlayback)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
