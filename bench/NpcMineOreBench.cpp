// The miner's ore search where there is nothing to find (no ore that is an
// item, no far spot inside the ground), in the two shapes that cost the most:
// - a cave of back wall 101 x 101 cells around the miner, every cell of it
//   within the search's reach and walkable, walled by open air (goal: at
//   most 3 ms a search);
// - a long surface over solid ground without back walls: the miner walks
//   its whole reach both ways and digs down from every column (goal: at most
//   3 ms a search);
// - the same question asked again before a tile changes, which the kept
//   search answers.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "NpcPlacement.hpp"
#include "Require.hpp"
#include "support/CaveArea.hpp"
#include "mining/npc/MineOre.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Node.hpp"

namespace {

using mining::npc::MineOre;
using mining::npc::NPC;
using mining::world::Area;

// Back wall within 50 cells of (cx, cy) each way.
rt::Ref<Area> cave(int32_t cx, int32_t cy) {
  rt::Ref<Area> area = cave_area::blank();
  cave_area::fill(*area, cx - 50, cy - 50, cx + 50, cy + 50, cave_area::cellValue(*area, {nullptr, "stone"}));
  return area;
}

// Open air on rows 0..29 over 34 rows of front tiles without back walls,
// 400 columns wide.
rt::Ref<Area> surface() {
  rt::Ref<Area> area = cave_area::blank();
  cave_area::fill(*area, 0, 0, 399, 29, 0);
  cave_area::fill(*area, 0, 30, 399, 63, cave_area::cellValue(*area, {"stone"}));
  return area;
}

using Miner = bench::Hired<MineOre>;

Miner minerIn(const rt::Ref<Area>& area, int32_t x, int32_t y) {
  return bench::hire<MineOre>(area, "<npc id='bench_miner' mine='1000'/>", x, y);
}

void searchAnew(benchmark::State& state, Miner& m) {
  if (!bench::require(state, static_cast<bool>(m.job), "no NPC made")) return;
  const int32_t first = MineOre::searches;
  int32_t flip = 0;
  for (auto _ : state) {
    // A tile write far from the miner between the searches: each one searches anew.
    state.PauseTiming();
    m.area->setTile(-500, -500, 0, (flip ^= 1) ? 0 : -1);
    state.ResumeTiming();
    rt::Ref<orvex::common::Node> found = m.job->findOre();
    benchmark::DoNotOptimize(found);
  }
  bench::require(state, !m.job->findOre(), "something was found");
  bench::require(state, MineOre::searches - first >= static_cast<int32_t>(state.iterations()), "a search was kept");
  m.area->removeObject(m.npc);
}

void BM_NpcFindOreNothingInACave(benchmark::State& state) {
  Miner m = minerIn(cave(200, 200), 200, 200);
  searchAnew(state, m);
}
BENCHMARK(BM_NpcFindOreNothingInACave)->Unit(benchmark::kMillisecond);

void BM_NpcFindOreNothingUnderASurface(benchmark::State& state) {
  Miner m = minerIn(surface(), 200, 29);
  searchAnew(state, m);
}
BENCHMARK(BM_NpcFindOreNothingUnderASurface)->Unit(benchmark::kMillisecond);

void BM_NpcFindOreNothingAgain(benchmark::State& state) {
  Miner m = minerIn(cave(200, 200), 200, 200);
  if (!bench::require(state, static_cast<bool>(m.job), "no NPC made")) return;
  bench::require(state, !m.job->findOre(), "something was found");
  const int32_t first = MineOre::searches;
  for (auto _ : state) {
    rt::Ref<orvex::common::Node> found = m.job->findOre();
    benchmark::DoNotOptimize(found);
  }
  bench::require(state, MineOre::searches == first, "the kept search was not used");
  m.area->removeObject(m.npc);
}
BENCHMARK(BM_NpcFindOreNothingAgain)->Unit(benchmark::kMicrosecond);

}  // namespace
