// NPC path searches on a cave of 256 x 256 cells, all of them walkable back
// wall, as the jobs ask them:
// - a path of 100 steps, 50 across and 50 down, so that every cell of the
//   rectangle between the NPC and the goal is as good as the next (goal: at
//   most 0.3 ms a search);
// - a goal out of reach: the NPC stands walled in, the search from the goal
//   fills the whole cave (goal: at most 30 ms);
// - the same unreachable goal asked again, which the memory of the last
//   failed goal answers without a search;
// - the way to water where there is none: the search goes to its full depth
//   of 150 (goal: at most 6 ms), and asked again before a tile changes, it is
//   answered from the last search.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Require.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"

namespace {

using mining::npc::DefaultNPCIdle;
using mining::npc::NPC;
using mining::world::Area;

constexpr int32_t kSide = 256;

void ensureTile(const char* id) {
  if (!tiles::Tile::exists(rt::String(id)))
    tiles::Tile::setTile(rt::String(id), rt::String(""),
                         rt::Xml::parseElement(rt::String(std::string("<tile id='") + id + "'/>")));
}

// The cave; the NPC's pocket at (pocketX, pocketY) is walled in with stone
// when `walled`.
rt::Ref<Area> cave(bool walled, int32_t pocketX, int32_t pocketY) {
  ensureTile("stone");
  auto area = rt::make<Area>(rt::String(), -1);
  area->savable = false;
  area->waterLevel = 100000;
  const int32_t index = area->addTileIndex(rt::String("stone")) + 1;
  const int32_t back = index << 24, front = index;
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) {
      const bool wall = walled && std::abs(x - pocketX) + std::abs(y - pocketY) == 1;
      area->tiles::TileMap::setTile(x, y, -1, back | (wall ? front : 0));
    }
  return area;
}

struct Walker {
  rt::Ref<Area> area;
  rt::Ref<NPC> npc;
  rt::Ref<DefaultNPCIdle> job;
};

Walker walkerIn(const rt::Ref<Area>& area, int32_t x, int32_t y) {
  auto info = rt::make<mining::npc::NPCInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<npc id='bench_walker'/>")), rt::String(""))));
  rt::Ref<NPC> npc = rt::as<NPC>(info->create(rt::Dynamic(x * 16), rt::Dynamic(y * 16)));
  if (npc) area->addObject(npc);
  return {area, npc, npc ? rt::make<DefaultNPCIdle>(npc, nullptr) : nullptr};
}

void BM_NpcPathOf100Steps(benchmark::State& state) {
  Walker w = walkerIn(cave(false, 0, 0), 60, 60);
  if (!bench::require(state, static_cast<bool>(w.job), "no NPC made")) return;
  const bool found = w.job->pathfind(110, 110);
  bench::require(state, found && w.job->path && w.job->path->depth == 100, "no path of 100 steps");
  for (auto _ : state) {
    bool ok = w.job->pathfind(110, 110);
    benchmark::DoNotOptimize(ok);
  }
  w.area->removeObject(w.npc);
}
BENCHMARK(BM_NpcPathOf100Steps)->Unit(benchmark::kMicrosecond);

void BM_NpcPathToAGoalOutOfReach(benchmark::State& state) {
  Walker w = walkerIn(cave(true, 128, 128), 128, 128);
  if (!bench::require(state, static_cast<bool>(w.job), "no NPC made")) return;
  for (auto _ : state) {
    // A goal the search has not failed for last time: a full search each.
    w.job->lastPathfind = nullptr;
    bool ok = w.job->pathfind(10, 10);
    benchmark::DoNotOptimize(ok);
  }
  bench::require(state, !w.job->path && w.job->lastPathfind, "the goal was reached");
  w.area->removeObject(w.npc);
}
BENCHMARK(BM_NpcPathToAGoalOutOfReach)->Unit(benchmark::kMillisecond);

void BM_NpcPathToTheSameGoalOutOfReachAgain(benchmark::State& state) {
  Walker w = walkerIn(cave(true, 128, 128), 128, 128);
  if (!bench::require(state, static_cast<bool>(w.job), "no NPC made")) return;
  bench::require(state, !w.job->pathfind(10, 10), "the goal was reached");
  for (auto _ : state) {
    bool ok = w.job->pathfind(10, 10);
    benchmark::DoNotOptimize(ok);
  }
  w.area->removeObject(w.npc);
}
BENCHMARK(BM_NpcPathToTheSameGoalOutOfReachAgain)->Unit(benchmark::kMicrosecond);

void BM_NpcFindWaterWhereThereIsNone(benchmark::State& state) {
  Walker w = walkerIn(cave(false, 0, 0), 128, 128);
  if (!bench::require(state, static_cast<bool>(w.job), "no NPC made")) return;
  int32_t flip = 0;
  for (auto _ : state) {
    // A tile write between the searches: each one searches anew.
    state.PauseTiming();
    w.area->setTile(0, 0, 0, (flip ^= 1) ? 0 : -1);
    state.ResumeTiming();
    rt::Ref<orvex::common::Node> found = w.job->findWater();
    benchmark::DoNotOptimize(found);
  }
  bench::require(state, !w.job->findWater(), "water was found");
  w.area->removeObject(w.npc);
}
BENCHMARK(BM_NpcFindWaterWhereThereIsNone)->Unit(benchmark::kMillisecond);

void BM_NpcFindWaterWhereThereIsNoneAgain(benchmark::State& state) {
  Walker w = walkerIn(cave(false, 0, 0), 128, 128);
  if (!bench::require(state, static_cast<bool>(w.job), "no NPC made")) return;
  bench::require(state, !w.job->findWater(), "water was found");
  for (auto _ : state) {
    rt::Ref<orvex::common::Node> found = w.job->findWater();
    benchmark::DoNotOptimize(found);
  }
  w.area->removeObject(w.npc);
}
BENCHMARK(BM_NpcFindWaterWhereThereIsNoneAgain)->Unit(benchmark::kMicrosecond);

}  // namespace
