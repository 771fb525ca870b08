// Opening a crafting window on a running game: 2,000 recipes registered, of
// which the station lists 300 (by type), 100 of those behind an
// availability script of its own text; the window is built with its list,
// tabs, details pane and title, then dropped. Every open runs the same 100
// scripts again, so after the first open each script text is evaluated
// without being parsed anew: the bench fails unless the first open (over an
// emptied cache of parse trees) parses the 100 scripts and the timed opens
// parse none. Goal: at most 30 ms an open (counter "ms_per_open").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "GameSession.hpp"
#include "Require.hpp"
#include "controls/ListGrid.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/CraftingWindow.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::item::Recipe;

rt::Ref<orvexfl::XmlPath> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

constexpr int kRecipes = 2000;
constexpr int kListed = 300;
constexpr int kScripted = 100;

void BM_OpenCraftingWindow(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    for (const char* c : {"<itemtype id='cw_ores'/>", "<itemtype id='cw_tools'/>", "<itemtype id='cw_food'/>"})
      mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String(c)));
    const char* const kinds[] = {"cw_ores", "cw_tools", "cw_food"};
    auto type = rt::make<mining::PlayerInfo>(
        view("<player id='craft_bench' health='20' stamina='30'/>"));
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(48));
    session.app->player = p;
    auto inv = rt::make<mining::item::Inventory>();
    for (int i = 0; i < 40; ++i) {
      const std::string id = "cw_item_" + std::to_string(i);
      mining::item::ItemInfo::loadItem(view("<item id='" + id + "' type='" + kinds[i % 3] + "'/>"));
      inv->addItems(mining::item::ItemInfo::_get(rt::String(id)), 5 + i % 7);
    }
    Recipe::reset();
    for (int i = 0; i < kRecipes; ++i) {
      const bool listed = i % (kRecipes / kListed) == 0 && i / (kRecipes / kListed) < kListed;
      const int n = i / (kRecipes / kListed);
      const bool scripted = listed && n % (kListed / kScripted) == 0;
      const std::string script =
          scripted ? " available='player != null &amp;&amp; " + std::to_string(n + 2) + " &gt; 1'" : "";
      Recipe::loadRecipe(view("<recipe id='cw_r" + std::to_string(i) + "' creates='cw_item_" +
                              std::to_string(i % 40) + "' type='" + (listed ? "cw_station" : "cw_other") + "'" +
                              script + "><item id='cw_item_" + std::to_string((i + 1) % 40) +
                              "' count='2'/><item id='cw_item_" + std::to_string((i + 7) % 40) +
                              "'/></recipe>"));
    }
    const rt::Ref<orvexfl::IXml> station = view("<structure id='cw_station'><recipe type='cw_station'/></structure>");
    const auto open = [&] {
      return mining::ui::CraftingWindow::make(rt::Dynamic(rt::String("Bench")), rt::Dynamic(inv),
                                              rt::Dynamic(session.app->container), rt::Dynamic(p),
                                              rt::Dynamic(station), rt::Dynamic());
    };
    ember::ScriptRunner::clearCache();
    const int64_t parsedFirst = ember::ScriptRunner::parses();
    {
      rt::Ref<mining::ui::CraftingWindow> first = open();
      int32_t rows = 0;
      rt::Ref<controls::ListGrid> grid = first && first->list ? first->list->list : nullptr;
      for (int32_t i = 0; grid && i < grid->get_numChildren(); ++i) rows += grid->getChildAt(i) ? 1 : 0;
      if (!bench::require(state, first && first->tabs && rows >= kListed, "the window does not list 300 recipes"))
        return;
    }
    const int64_t parsedBefore = ember::ScriptRunner::parses();
    if (!bench::require(state, parsedBefore - parsedFirst >= kScripted, "the first open did not parse the 100 scripts"))
      return;
    double seconds = 0;
    int64_t opens = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      rt::Ref<mining::ui::CraftingWindow> w = open();
      benchmark::DoNotOptimize(w.get());
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++opens;
    }
    bench::require(state, ember::ScriptRunner::parses() == parsedBefore, "scripts were parsed again on later opens");
    state.counters["goal_ms"] = 30;
    state.counters["ms_per_open"] = opens ? seconds * 1e3 / static_cast<double>(opens) : 0;
    Recipe::reset();
  }
  session.end();
}
BENCHMARK(BM_OpenCraftingWindow)->Unit(benchmark::kMillisecond);

}  // namespace
