// The character panel on the stage of a running game while the player's
// stats change 1,000 times: a sword with a modifier, armour and a pickaxe
// are worn, so every "updated" of the stats refreshes the weapon line. Nine
// updates in ten change a stat that the panel does not show ("luck"); every
// tenth changes the attack stat, so the weapon line's number and colour
// change. Goal: at most 20 us an update (counter "us_per_update") and no
// heap allocation over the updates that change nothing shown
// ("allocations": what those updates allocate with the panel shown, less
// what the same updates allocate with it off the stage, so the event
// dispatch itself is not counted). A first round warms the caches and is
// not measured.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "AllocationCount.hpp"
#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/CharacterPanel.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/Xml.hpp"

namespace {

rt::Ref<mining::item::ItemInfo> define(const char* xml) {
  auto view = rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/"));
  mining::item::ItemInfo::loadItem(view);
  return mining::item::ItemInfo::_get(view->get(rt::String("id")));
}

void BM_CharacterPanelStatUpdates(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    auto type = rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<player id='panel_bench' health='20' stamina='30'>"
                                         "<slot id='pickaxe'/><slot id='weapon'/><slot id='armor'/>"
                                         "<stat id='attack'/><stat id='defense'/></player>")),
        rt::String("data/core/")));
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(48));
    session.app->player = p;
    define("<item id='bench_ruby'><modifiers attack='2' mine='1'/></item>");
    auto sword = define("<item id='bench_sword' slot='weapon' attack='5'/>");
    auto mail = define("<item id='bench_mail' slot='armor' defense='4'/>");
    auto pick = define("<item id='bench_pick' slot='pickaxe' mine='3'/>");
    bench::require(state, sword && mail && pick, "the bench items were not defined");
    p->equipment->get(rt::String("weapon"))->set(
        rt::Dynamic(rt::make<mining::item::Item>(sword, 0, rt::String("mbench_ruby&"))));
    p->equipment->get(rt::String("armor"))->set(rt::Dynamic(rt::make<mining::item::Item>(mail, 0, rt::String())));
    p->equipment->get(rt::String("pickaxe"))->set(rt::Dynamic(rt::make<mining::item::Item>(pick, 0, rt::String())));

    auto panel = rt::make<mining::ui::CharacterPanel>(p, 120, 150);
    rt::Ref<platform::display::Stage> stage = platform::Lib::stage();
    stage->addChild(panel);
    bench::require(state, panel->get_stage() != nullptr, "the panel is not on the stage");

    rt::Ref<mining::Stat> luck = p->stats->get(rt::String("luck"));
    rt::Ref<mining::Stat> attack = p->stats->get(rt::String("attack"));
    auto updated = rt::make<orvexfl::events::ObjectEvent>(mining::Stat::UPDATED, rt::Dynamic(rt::String("luck")));
    auto attackUpdated =
        rt::make<orvexfl::events::ObjectEvent>(mining::Stat::UPDATED, rt::Dynamic(rt::String("attack")));

    // One round of updates; returns the allocations of the quiet ones.
    double seconds = 0;
    auto round = [&](bool time) {
      int64_t quiet = 0;
      for (int32_t i = 0; i < 1000; ++i) {
        const bool shown = i % 10 == 9;
        const int64_t before = bench::allocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        if (shown) {
          attack->base = attack->base == 1 ? -1 : 1;
          attack->dispatchEvent(attackUpdated);
        } else {
          luck->base += 1;
          luck->dispatchEvent(updated);
        }
        if (time) seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!shown) quiet += bench::allocationCount() - before;
      }
      return quiet;
    };
    round(false);
    int64_t allocations = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
      const int64_t shownRound = round(true);
      stage->removeChild(panel);
      const int64_t hiddenRound = round(false);
      stage->addChild(panel);
      allocations += shownRound - hiddenRound;
      ++rounds;
    }
    state.counters["us_per_update"] = seconds * 1e6 / (1000.0 * static_cast<double>(rounds));
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["attack_text"] = panel->attack ? panel->attack->get().toString().length() : 0;
    stage->removeChild(panel);
  }
  session.end();
}

}  // namespace

BENCHMARK(BM_CharacterPanelStatUpdates)->Unit(benchmark::kMillisecond)->Iterations(3);
