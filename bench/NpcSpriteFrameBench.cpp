// The sprites of a shown area's people alone, no game around them (the
// game's own path is bench/NpcFrameBench.cpp): 100 NPCs with the plain job
// base and 20 enemies, every sprite stepped once (job frame, attack engine, animation,
// and, when an idle animation ends, the next idle step). The NPCs' idle
// animations end and restart themselves during the measured frames. Goal: at
// most 1 ms a frame and no allocation: "npc_allocations_per_frame" (the NPCs
// alone) and "allocations_per_frame" (the whole frame, enemies included) must
// both be 0, or the run fails.
#include <benchmark/benchmark.h>

#include "AllocationCount.hpp"
#include "Require.hpp"

#include <vector>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/NPCRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "orvexfl/XmlPath.hpp"
#include "platform/Lib.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

rt::Ref<orvexfl::IXml> view(const char* text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

void BM_NpcSpriteFrame(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  platform::Lib::reset();
  platform::Lib::useManualTime(0);
  rt::ClassInfo::resetAllStatics();
  for (const char* t : {"bench_npc_t", "bench_wolf_t"})
    tiles::Tile::setTile(rt::String(t), rt::String(""),
                         rt::Xml::parseElement(rt::String(std::string("<tile id='") + t + "'/>")));
  // Idle animations of 12 frames at 15 frames a second: they end often.
  for (const char* a : {"bench_npc.idle", "bench_npc.walk", "bench_npc.talk", "bench_wolf_t.idle",
                        "bench_wolf_t.walk", "bench_wolf_t.hit"})
    tiles::TileAnimation::setAnimation(rt::String(a),
                                       rt::Xml::parseElement(rt::String("<animation count='3' length='1'/>")));
  mining::world::Generate::set(view("<area id='bench_people'/>"));
  auto area = rt::make<mining::world::Area>(rt::String("bench_people"));
  area->init();
  auto npcDef = rt::make<mining::npc::NPCInfo>(
      view("<npc id='bench_npc' tile='bench_npc_t' fps='15' idle='defaultNPCIdle'/>"));
  auto wolfDef = rt::make<mining::enemy::EnemyInfo>(
      view("<enemy id='bench_wolf' tile='bench_wolf_t' health='20' width='16' height='16'/>"));
  std::vector<rt::Ref<mining::npc::NPCRenderer>> npcs;
  std::vector<rt::Ref<mining::enemy::EnemyRenderer>> enemies;
  for (int i = 0; i < 100; ++i) {
    auto n = rt::make<mining::npc::NPC>(rt::Ref<mining::world::ObjectInfo>(npcDef), 16 * (i % 50), 16 * (i / 50));
    area->addObject(n);
    auto r = rt::create<mining::npc::NPCRenderer>(n);
    n->renderer = r;
    r->playIdle();
    npcs.push_back(r);
  }
  for (int i = 0; i < 20; ++i) {
    auto e = rt::make<mining::enemy::Enemy>(wolfDef, 16 * i, 160);
    area->addObject(e);
    auto r = rt::create<mining::enemy::EnemyRenderer>(e);
    e->renderer = r;
    enemies.push_back(r);
  }
  auto frame = [&] {
    for (const auto& r : npcs) r->advanceFrame(1);
    for (const auto& r : enemies) r->advanceFrame(1);
  };
  if (!bench::require(state, npcs.front()->npc->job() != nullptr, "the NPCs have no job")) {
    rt::Trace::setFunction(previous);
    return;
  }
  // Warm: every idle animation has ended and restarted a few times.
  for (int i = 0; i < 100; ++i) frame();
  // The NPCs alone, over frames in which their idle animations restart.
  const int64_t npcBefore = bench::allocationCount();
  for (int i = 0; i < 60; ++i)
    for (const auto& r : npcs) r->advanceFrame(1);
  const double npcPerFrame = static_cast<double>(bench::allocationCount() - npcBefore) / 60;
  state.counters["npc_allocations_per_frame"] = npcPerFrame;
  // The whole frame, enemies included, counted outside the timed loop: the
  // benchmark library allocates for itself when its loop starts and ends.
  const int64_t before = bench::allocationCount();
  for (int i = 0; i < 60; ++i) frame();
  const double perFrame = static_cast<double>(bench::allocationCount() - before) / 60;
  state.counters["allocations_per_frame"] = perFrame;
  for (auto _ : state) frame();
  if (bench::require(state, npcPerFrame == 0, "a frame of the NPCs allocated"))
    bench::require(state, perFrame == 0, "a frame of the NPCs and enemies allocated");
  npcs.clear();
  enemies.clear();
  area = nullptr;
  platform::Lib::reset();
  rt::Trace::setFunction(previous);
}

BENCHMARK(BM_NpcSpriteFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
