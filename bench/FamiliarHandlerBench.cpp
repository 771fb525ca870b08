// The familiar handler's frame while a rule refuses the worn familiar: the
// local player wears a charm that needs air in an area without any, so every
// frame the handler tries `change_familiar` again and is refused (goal: no
// allocation a frame; counter allocations_per_frame). The item's familiar
// child, its type and its rules are read once per item, the area's
// definition once per area.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "AllocationCount.hpp"
#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/familiar/FamiliarType.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"
#include "support/CaveArea.hpp"

namespace {

using mining::familiar::FamiliarType;

rt::Ref<orvexfl::IXml> familiarHandlerBenchView(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

void BM_FamiliarRefusedFrame(benchmark::State& state) {
  bench::GameSession session;
  if (!bench::require(state, session.begin(), "no session")) return;
  {
    rt::Ref<mining::world::Area> area = cave_area::blank();
    area->hasO2 = false;
    area->renderer = rt::make<mining::renderer::AreaRenderer>(area);
    auto ptype = rt::make<mining::PlayerInfo>(
        familiarHandlerBenchView("<player id='bench' health='20'><slot id='familiar'/></player>"));
    auto p = rt::make<mining::Player>(nullptr, ptype, rt::Dynamic(64), rt::Dynamic(64));
    session.app->player = p;
    area->addObject(p);
    FamiliarType::set(rt::String("bench_pup"), familiarHandlerBenchView("<familiar id='bench_pup' type='ground'/>"));
    auto info = mining::item::ItemInfo::create(familiarHandlerBenchView(
        "<item id='bench_charm' slot='familiar' durability='1000'><familiar id='bench_pup'/></item>"));
    p->equipment->forceEquip(rt::String("familiar"), rt::Dynamic(p), rt::make<mining::item::Item>(info, 0, rt::String()));
    rt::Ref<mining::familiar::FamiliarHandler> h = p->familiar;
    h->init();
    h->enter_frame(1);  // the item and the area read once
    bench::require(state, !h->familiar, "the familiar came out where there is no air");
    int64_t frames = 0;
    const int64_t before = bench::allocationCount();
    for (auto _ : state) {
      h->enter_frame(1);
      ++frames;
    }
    state.counters["allocations_per_frame"] =
        frames ? static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames) : 0;
    h->destroy();
    area->renderer = nullptr;
  }
  session.end();
}

}  // namespace

BENCHMARK(BM_FamiliarRefusedFrame)->Unit(benchmark::kMicrosecond);
