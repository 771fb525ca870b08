// The area's tick over 5,000 bushes and trees and 200 placed fuel burners
// (goal: under 0.6 ms a tick), half of the plants ripe (a ripe plant only
// looks at its growth) and half growing (growth, its grow frame on the
// sprite); the burners burn a unit of fuel every 60 time units. Every 500
// ticks the plants that ripened meanwhile are cut back to growth 0, as
// harvests and fellings do, and the burners are refuelled, so the work
// stays the same however long the run.
#include <benchmark/benchmark.h>

#include "Require.hpp"

#include <string>
#include <vector>

#include "mining/item/ItemInfo.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Bush.hpp"
#include "mining/world/BushInfo.hpp"
#include "mining/world/BushRenderer.hpp"
#include "mining/world/FuelableObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/Tree.hpp"
#include "mining/world/TreeInfo.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

rt::Ref<orvexfl::XmlPath> plantTickBenchView(const std::string& xml) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/"));
}

void BM_TickOf5000PlantsAnd200Burners(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  tiles::Tile::setTile(rt::String("bench_plant"), rt::String(""), rt::Xml::parseElement(rt::String("<tile/>")));
  tiles::TileAnimation::setAnimation(
      rt::String("bench_berry.grow"),
      rt::Xml::parseElement(rt::String("<animation><frame count='4' length='30'/><frame x='4' length='0.1'/></animation>")));
  tiles::TileAnimation::setAnimation(
      rt::String("bench_oak.grow"),
      rt::Xml::parseElement(rt::String("<animation><frame count='4' length='75'/><frame x='4' length='0.1'/></animation>")));
  auto berry = rt::make<mining::world::BushInfo>(
      plantTickBenchView("<bush id='bench_berry' tile='bench_plant' loot='berries' grown='120' speed='0.08'/>"));
  auto oak = rt::make<mining::world::TreeInfo>(plantTickBenchView(
      "<tree id='bench_oak' tile='bench_plant' health='30' height='48' grown='300' collect='100' speed='0.1'/>"));
  auto area = rt::make<mining::world::Area>(rt::String(), -1);
  std::vector<rt::Ref<mining::world::Bush>> plants;
  for (int32_t i = 0; i < 5000; ++i) {
    const bool tree = i % 2 == 1;
    rt::Ref<mining::world::BushInfo> info = tree ? rt::Ref<mining::world::BushInfo>(oak) : berry;
    auto p = rt::cast<mining::world::Bush>(info->create(rt::Dynamic((i % 250) * 16), rt::Dynamic((i / 250) * 48)));
    area->addObject(p);
    p->getRenderer();
    // Every other pair grows, spread over its growing time; the rest is ripe.
    if (i / 2 % 2 == 0) p->setGrowth(info->grown * ((i * 37) % 100) / 100.0);
    plants.push_back(p);
  }
  // The burners: a unit of fuel every 60 time units, on and burning.
  auto brazier = rt::make<mining::item::ItemInfo>(plantTickBenchView(
      "<item id='bench_brazier' object='fuelable' durability='1000'><equipCost durability='1'/></item>"));
  mining::item::ItemInfo::add(brazier);
  auto brazierObject = rt::make<mining::world::ItemObjectInfo>(brazier, rt::String(), rt::String());
  std::vector<rt::Ref<mining::world::FuelableObject>> burners;
  for (int32_t i = 0; i < 200; ++i) {
    auto f = rt::create<mining::world::FuelableObject>(brazierObject, (i % 100) * 16.0, 2000.0 + (i / 100) * 16.0);
    f->health = 1000;
    area->addObject(f);
    burners.push_back(f);
  }
  auto tick = rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 1.0);
  int64_t ticks = 0;
  for (auto _ : state) {
    area->dispatchEvent(tick);
    if (++ticks % 500 == 0) {
      state.PauseTiming();
      for (size_t i = 0; i < plants.size(); i += 4) {
        for (size_t k = i; k < i + 2 && k < plants.size(); ++k)
          if (plants[k]->growth > plants[k]->getInfo()->grown) plants[k]->setGrowth(0);
      }
      for (const auto& f : burners) f->health = 1000;
      state.ResumeTiming();
    }
  }
  int ripe = 0, growing = 0;
  for (const auto& p : plants) (p->growth > p->getInfo()->grown ? ripe : growing)++;
  state.counters["ripe"] = ripe;
  state.counters["growing"] = growing;
  bench::require(state, ripe >= 2000 && growing >= 2000, "the plants are not half ripe");
  int burning = 0;
  for (const auto& f : burners) burning += f->health < 1000 || ticks % 500 < 60 ? 1 : 0;
  state.counters["burning"] = burning;
  bench::require(state, burning == 200, "a burner burns nothing");
  burners.clear();
  plants.clear();
  area = nullptr;
  rt::ClassInfo::resetAllStatics();
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_TickOf5000PlantsAnd200Burners)->Unit(benchmark::kMicrosecond);

}  // namespace
