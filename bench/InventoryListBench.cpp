// The inventory list model on a running game.
//
// BM_StickyListRebuild: a player's starred list over 200 entries (50
// definitions in four categories, four values each, every fifth definition
// starred) rebuilt 100 times. Goal: at most 3 ms a rebuild (counter
// "ms_per_rebuild").
//
// BM_SortStacks: 1,000 stacks ordered the way the list orders them, where
// every stack's display name is looked up once, against the inventory's own
// sort with the list's comparator, which looks both names up at every
// comparison. Goal: the first takes at most a fifth of the second (counter
// "ratio", same run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "GameSession.hpp"
#include "Require.hpp"
#include "controls/ScrollList.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/StickyItemRenderer.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

rt::Ref<mining::item::ItemInfo> define(const std::string& xml) {
  auto info = rt::make<mining::item::ItemInfo>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/core/")));
  mining::item::ItemInfo::add(info);
  return info;
}

void categories() {
  for (const char* c : {"<itemtype id='b_ores'/>", "<itemtype id='b_tools'/>", "<itemtype id='b_food'/>",
                        "<itemtype id='b_misc'/>"})
    mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String(c)));
}

const char* const kCategories[] = {"b_ores", "b_tools", "b_food", "b_misc"};

void BM_StickyListRebuild(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    categories();
    auto type = rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<player id='list_bench' health='20' stamina='30'/>")),
        rt::String("data/core/")));
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(48));
    session.app->player = p;
    auto inv = rt::make<mining::item::Inventory>();
    for (int i = 0; i < 50; ++i) {
      const std::string id = "list_bench_" + std::to_string(i);
      auto info = define("<item id='" + id + "' type='" + kCategories[i % 4] + "' cost='" + std::to_string(i * 7 % 13) +
                         "'/>");
      for (int v = 0; v < 4; ++v) inv->addItems(info, 1 + v, v);
      if (i % 5 == 0) p->setItemSticky(rt::String(id), true);
    }
    auto renderer = rt::make<mining::ui::StickyItemRenderer>(p, nullptr);
    auto scroll = rt::create<controls::ScrollList>(rt::Dynamic(), rt::Ref<rt::Object>(renderer), 8, 1);
    auto model = rt::make<mining::ui::StickyInventoryList>(p, nullptr, inv, scroll, rt::Dynamic());
    model->init();
    bench::require(state, model->map->size() == 200 && model->categories->get(0)->get_numChildren() == 200,
                   "the list does not hold 200 entries");
    double seconds = 0;
    int64_t rebuilds = 0;
    for (auto _ : state) {
      for (int r = 0; r < 100; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        model->updateInventory(nullptr);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++rebuilds;
      }
    }
    state.counters["ms_per_rebuild"] = rebuilds ? seconds * 1e3 / static_cast<double>(rebuilds) : 0;
    model->destroy();
  }
  session.end();
}

void BM_SortStacks(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    categories();
    auto inv = rt::make<mining::item::Inventory>();
    // Few distinct costs, so most comparisons come down to the names.
    for (int i = 0; i < 1000; ++i)
      inv->addItems(define("<item id='sort_bench_" + std::to_string(i * 7919 % 1000) + "' type='" +
                           kCategories[i % 4] + "' cost='" + std::to_string(i % 3) + "'/>"),
                    1);
    auto renderer = rt::make<mining::ui::ItemRenderer>(nullptr);
    auto scroll = rt::create<controls::ScrollList>(rt::Dynamic(), rt::Ref<rt::Object>(renderer), 8, 1);
    auto model = rt::make<mining::ui::InventoryList>(nullptr, inv, scroll, rt::Dynamic());
    bench::require(state, model->sortedStacks().size() == 1000, "not 1,000 stacks");
    double once = 0, each = 0;
    for (auto _ : state) {
      for (int r = 0; r < 10; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(model->sortedStacks());
        once += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(inv->getItems(nullptr, model->getSort()));
        each += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      }
    }
    state.counters["ms_names_once"] = once * 1e3;
    state.counters["ms_names_per_comparison"] = each * 1e3;
    state.counters["ratio"] = each > 0 ? once / each : 0;
  }
  session.end();
}

}  // namespace

BENCHMARK(BM_StickyListRebuild)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortStacks)->Unit(benchmark::kMillisecond)->Iterations(1);
