// One wyrm plan searched to its full depth of 30: a wyrm hunting in a wide
// cave of open back-wall cells, with a band of the stone it eats ahead and
// nothing it may attack, so the search expands every cell it can reach
// before it settles on the first step (goal: at most 0.3 ms per plan).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Require.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/Wyrm.hpp"
#include "mining/enemy/WyrmRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::world::Area;

constexpr int32_t kWide = 72, kHigh = 64;  // the cave, wider and higher than the search can reach
constexpr int32_t kStart = 4, kMid = kHigh / 2;

rt::Ref<Area> cave() {
  auto area = rt::make<Area>(rt::String(), -1);
  area->savable = false;
  for (const char* id : {"stone", "dirt"})
    if (!tiles::Tile::exists(rt::String(id)))
      tiles::Tile::setTile(rt::String(id), rt::String(""),
                           rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
  const int32_t back = (area->addTileIndex(rt::String("dirt")) + 1) << 24;
  const int32_t stone = area->addTileIndex(rt::String("stone")) + 1;
  for (int32_t y = 0; y < kHigh; ++y)
    for (int32_t x = 0; x < kWide; ++x) {
      // Every seventh column is a wall of edible stone.
      const int32_t front = x % 7 == 6 ? stone : 0;
      area->tiles::TileMap::setTile(x, y, -1, back | front);
    }
  return area;
}

void BM_WyrmPlanAtFullDepth(benchmark::State& state) {
  rt::Ref<Area> area = cave();
  auto def = rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<enemy id='bench_wyrm' type='wyrm' health='10' eatTile='stone'/>")),
      rt::String(""))));
  rt::Ref<mining::enemy::Wyrm> wyrm =
      rt::as<mining::enemy::Wyrm>(def->create(rt::Dynamic(kStart * 16), rt::Dynamic(kMid * 16)));
  if (!bench::require(state, static_cast<bool>(wyrm), "no wyrm made")) return;
  area->objects->add(wyrm);
  rt::Ref<mining::enemy::WyrmRenderer> r = rt::as<mining::enemy::WyrmRenderer>(wyrm->createRenderer());
  wyrm->renderer = r;
  r->set_scaleX(-1);  // heading right, into the cave
  const auto first = r->search(true);
  bench::require(state, first.step && first.step->x == kStart + 1, "the plan found no step ahead");
  for (auto _ : state) {
    auto found = r->search(true);
    benchmark::DoNotOptimize(found.step);
  }
  area->objects->destroyObject(wyrm, nullptr, nullptr);
}
BENCHMARK(BM_WyrmPlanAtFullDepth)->Unit(benchmark::kMicrosecond);

}  // namespace
