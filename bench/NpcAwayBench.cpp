// The away tick of NPCs: 1,000 working NPCs in 10 areas that nobody shows
// or stands in, each area dispatching its "tick" once a frame, so that every
// NPC hands the tick to its job (goal: under 0.5 ms a frame). The jobs are
// the base with a clocked away work that stores an item now and then, so the
// frame covers the checks (session, clock, definition, area definition) and
// the timer of every job.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Require.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/npc/DefaultNPCIdle.hpp"
#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace bench_npc_away {

// A job that stores one loaf per interval of 20 tiles at its NPC's speed
// (speed 1: every 320 ticks), the interval reckoned once when the job is
// made, as the game's jobs do.
class Baker : public mining::npc::DefaultNPCIdle {
 public:
  RT_CLASS(Baker)
  Baker(const rt::Ref<mining::npc::NPC>& n, const rt::Ref<orvexfl::XmlPath>& xml)
      : DefaultNPCIdle(n, xml), interval(awayInterval(20)) {}
  explicit Baker(rt::EmptyTag) : DefaultNPCIdle(rt::EmptyTag{}) {}
  static rt::Ref<mining::item::ItemInfo> loaf;
  static int64_t baked;
  double timer = 0;
  double interval = -1;
  void _handleAway(const rt::Ref<mining::npc::NPC>&, double delta) override {
    if (awayTimer(timer, delta, interval)) {
      addToStorehouse(loaf, 1);
      ++baked;
    }
  }
};
rt::Ref<mining::item::ItemInfo> Baker::loaf;
int64_t Baker::baked = 0;

}  // namespace bench_npc_away

RT_REGISTER(bench_npc_away::Baker, "com.tamsinvoll.mining.npc.BenchBaker", mining::npc::DefaultNPCIdle)
void bench_npc_away::Baker::__reflect(rt::ClassBuilder<Baker>& b) { DefaultNPCIdle::reflectJob(b); }

namespace {

using mining::world::Area;

rt::Ref<orvexfl::XmlPath> npcAwayBenchView(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/"));
}

void BM_AwayTickOf1000NPCsIn10Areas(benchmark::State& state) {
  rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  bench_npc_away::Baker::loaf = rt::make<mining::item::ItemInfo>(npcAwayBenchView("<item id='bench_loaf'/>"));
  mining::item::ItemInfo::add(bench_npc_away::Baker::loaf);
  auto store = rt::make<mining::structure::StructureInfo>(npcAwayBenchView(
      "<structure id='bench_store' storehouse='true' includeInventory='true' width='16' height='16'/>"));
  auto info = rt::make<mining::npc::NPCInfo>(
      rt::Ref<orvexfl::IXml>(npcAwayBenchView("<npc id='bench_baker' idle='benchBaker' speed='1'/>")));

  // Storing away tells nobody here: the notice needs the game's fonts.
  const bool notifyAway = mining::npc::NPC::NOTIFY_AWAY;
  mining::npc::NPC::NOTIFY_AWAY = false;
  const int64_t bakedBefore = bench_npc_away::Baker::baked;

  std::vector<rt::Ref<Area>> areas;
  std::vector<rt::Ref<mining::structure::Storehouse>> stores;
  for (int a = 0; a < 10; ++a) {
    const std::string id = "bench_away_" + std::to_string(a);
    mining::world::Generate::set(npcAwayBenchView("<area id='" + id + "'/>"));
    auto area = rt::make<Area>(rt::String(id), -1);
    area->savable = false;
    for (int32_t c = 0; c < 120; ++c) area->tiles::TileMap::setTile(c, 1, -1, 1 | (1 << 24));
    auto s = rt::make<mining::structure::Storehouse>(store, 0, 0);
    if (!s->inventory) s->inventory = rt::make<mining::item::Inventory>();
    area->addStructure(s, nullptr);
    stores.push_back(s);
    for (int n = 0; n < 100; ++n) {
      rt::Ref<mining::npc::NPC> npc = rt::as<mining::npc::NPC>(info->create(rt::Dynamic(n * 16), rt::Dynamic(0)));
      bench::require(state, npc && npc->idle, "no NPC with a job");
      area->addObject(npc);
    }
    areas.push_back(area);
  }

  // Each area sends its tick as its own frame step does.
  for (auto _ : state)
    for (const rt::Ref<Area>& area : areas) area->dispatchTick(1.0);

  state.counters["baked"] = static_cast<double>(bench_npc_away::Baker::baked - bakedBefore);
  // At speed 1 a loaf takes 20 tiles of 16 pixels: 320 ticks.
  bench::require(state, bench_npc_away::Baker::baked > bakedBefore || state.iterations() <= 320,
                 "the away work never ran");
  mining::npc::NPC::NOTIFY_AWAY = notifyAway;
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_AwayTickOf1000NPCsIn10Areas)->Unit(benchmark::kMicrosecond);

}  // namespace
