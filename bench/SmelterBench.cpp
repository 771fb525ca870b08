// Smelters at work: one area "tick" of 200 powered smelters whose speed is
// a multiplier script, each working on a long recipe with fuel in stock
// (goal: under 0.5 ms, and no allocation after warm-up: counter "allocs").
// The smelters take their power through links to a structure whose
// definition generates power (the power plant and its lines stand in the
// same place once they exist); the power test walks those links on every
// tick, as a station's speed asks it.
#include <benchmark/benchmark.h>

#include "AllocationCount.hpp"
#include "Require.hpp"

#include <cstdint>
#include <string>

#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/structure/Smelter.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/Trace.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::structure::Smelter;
using mining::structure::StructureInfo;

rt::Ref<orvexfl::XmlPath> smelterBenchView(const std::string& xml) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/"));
}

rt::Ref<StructureInfo> define(const std::string& xml) {
  auto info = rt::make<StructureInfo>(smelterBenchView(xml));
  StructureInfo::set(info->id, info);
  return info;
}

void BM_TickOf200PoweredSmelters(benchmark::State& state) {
  const rt::TraceFn previous = rt::Trace::setFunction([](const rt::Dynamic&, const rt::PosInfos&) {});
  mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(smelterBenchView("<item id='bench_ore'/>")));
  mining::item::ItemInfo::add(rt::make<mining::item::ItemInfo>(smelterBenchView("<item id='bench_bar'/>")));
  // 2,000 fuel units of 30 work: 60,000 units of work, no unit completes
  // during the run.
  auto recipe = rt::make<mining::item::Recipe>(rt::Ref<orvexfl::IXml>(
      smelterBenchView("<recipe id='bench_smelt' creates='bench_bar' fuel_cost='2000' fuel_speed='30'>"
                       "<item id='bench_ore' count='1'/></recipe>")));
  mining::item::Recipe::addRecipe(recipe);
  auto dynamo = define("<structure id='bench_dynamo' generatePower='true' width='16' height='16'/>");
  const bool powered = (state.range(0) & 1) != 0, scripted = (state.range(0) & 2) != 0;
  auto furnace = define(std::string("<structure id='bench_furnace' type='smelter' width='32' height='32' ") +
                        "max_fuel='5000' " + (powered ? "powered='true' " : "") +
                        (scripted ? "multiplier='1 + this.fuel / this.max_fuel * 0.5'" : "") + "/>");
  auto area = rt::make<mining::world::Area>(rt::String(), -1);
  auto source = dynamo->create(0, -64);
  area->addStructure(source, nullptr);
  for (int32_t i = 0; i < 200; ++i) {
    auto s = rt::cast<Smelter>(furnace->create((i % 20) * 48, (i / 20) * 48));
    area->addStructure(s, nullptr);
    s->addConnection(rt::Dynamic(source));
    s->fuel = 5000;
    s->queue->addSmeltItem(recipe, 1);
  }
  auto tick = rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), 1.0);
  for (int i = 0; i < 3; ++i) area->dispatchEvent(tick);  // warm-up
  int64_t allocs = 0, ticks = 0;
  for (auto _ : state) {
    const int64_t before = bench::allocationCount();
    area->dispatchEvent(tick);
    allocs += bench::allocationCount() - before;
    ++ticks;
  }
  state.counters["allocs"] = ticks ? static_cast<double>(allocs) / static_cast<double>(ticks) : 0;
  auto list = area->getStructuresById(rt::String("bench_furnace"));
  auto first = list->length() > 0 ? rt::as<Smelter>(list->get(0)) : nullptr;
  bench::require(state, first && first->functioning && first->isRunning(), "the smelters do not run");
  rt::Trace::setFunction(previous);
}
BENCHMARK(BM_TickOf200PoweredSmelters)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
