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
#include <utility>

#include "NpcPlacement.hpp"
#include "Require.hpp"
#include "support/CaveArea.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Node.hpp"

namespace {

using mining::npc::DefaultNPCIdle;
using mining::npc::NPC;
using mining::world::Area;

constexpr int32_t kSide = 256;

// The cave; the NPC's pocket at (pocketX, pocketY) is walled in with stone
// when `walled`.
rt::Ref<Area> npcPathCave(bool walled, int32_t pocketX, int32_t pocketY) {
  rt::Ref<Area> area = cave_area::blank();
  area->waterLevel = 100000;
  cave_area::fill(*area, 0, 0, kSide - 1, kSide - 1, cave_area::cellValue(*area, {nullptr, "stone"}));
  if (walled) {
    const int32_t wall = cave_area::cellValue(*area, {"stone", "stone"});
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
      cave_area::fill(*area, pocketX + dx, pocketY + dy, pocketX + dx, pocketY + dy, wall);
  }
  return area;
}

using Walker = bench::Hired<DefaultNPCIdle>;

Walker walkerIn(const rt::Ref<Area>& area, int32_t x, int32_t y) {
  return bench::hire<DefaultNPCIdle>(area, "<npc id='bench_walker'/>", x, y);
}

void BM_NpcPathOf100Steps(benchmark::State& state) {
  Walker w = walkerIn(npcPathCave(false, 0, 0), 60, 60);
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
  Walker w = walkerIn(npcPathCave(true, 128, 128), 128, 128);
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
  Walker w = walkerIn(npcPathCave(true, 128, 128), 128, 128);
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
  Walker w = walkerIn(npcPathCave(false, 0, 0), 128, 128);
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
  Walker w = walkerIn(npcPathCave(false, 0, 0), 128, 128);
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
