// The smelter window on a running game.
// - BM_SmeltQueueRebuild: a queue of 51 runs of 51 recipes (one in progress,
//   50 pending), each run one unit of work, with the window open on the
//   stage: every tick finishes a run, and the queue list rebuilds its rows
//   (the collect-all row, the pending ones, the run in progress, the
//   finished ones: 52 on every tick, as each finished run replaces a
//   pending one).
//   Goal: at most 1 ms a tick with its rebuild (counter "ms_per_rebuild").
// - BM_OpenSmeltWindow: a station listing 2,000 recipes by type, each behind
//   the same "enabled" availability text; the window is built with both
//   lists, the details pane and the gauge, then dropped. The text is parsed
//   once, by the first open over an emptied cache of parse trees; the timed
//   opens parse nothing. Goal: at most 5 ms an open (counter "ms_per_open").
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
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/SmeltList.hpp"
#include "mining/ui/SmeltWindow.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::item::Recipe;

rt::Ref<orvexfl::XmlPath> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

// A station's fuel source that never runs dry.
class EndlessFuel : public rt::EventDispatcher, public mining::structure::IFuelable {
 public:
  RT_CLASS(EndlessFuel)
  int32_t getFuel() override { return 1000; }
  int32_t getUsableFuel() override { return 1000; }
  int32_t getMaxFuel() override { return 1000; }
  double getFuelPercent() override { return 1; }
  void addFuel(int32_t) override {}
  void useFuel(int32_t = 1) override {}
  bool spawnVehicle(const rt::Ref<Recipe>&) override { return false; }
  rt::String getFuelName() override { return rt::String(); }
  double getMultiplier() override { return 1; }
  void playFuelSFX() override {}
  rt::EventDispatcher* fuelDispatcher() override { return this; }
};

// Runs `body(session)` in a fresh game with a local player and no recipes;
// the game is taken down afterwards whatever the body did.
template <class Body>
void inGame(benchmark::State& state, Body body) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  auto type = rt::make<mining::PlayerInfo>(view("<player id='smelt_bench' health='20' stamina='30'/>"));
  session.app->player = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(48));
  Recipe::reset();
  body(session);
  Recipe::reset();
  session.end();
}

int32_t rows(const rt::Ref<controls::ScrollList>& list) {
  return list && list->list ? list->list->get_numChildren() : 0;
}

void BM_SmeltQueueRebuild(benchmark::State& state) {
  inGame(state, [&](bench::GameSession& session) {
    mining::item::ItemInfo::loadItem(view("<item id='sq_ore'/>"));
    std::vector<rt::Ref<Recipe>> recipes;
    for (int i = 0; i < 51; ++i) {
      const std::string id = "sq_bar_" + std::to_string(i);
      mining::item::ItemInfo::loadItem(view("<item id='" + id + "'/>"));
      recipes.push_back(Recipe::loadRecipe(view("<recipe id='" + id + "' creates='" + id +
                                                "' fuel_cost='1' fuel_speed='1'><item id='sq_ore'/></recipe>")));
    }
    auto fuel = rt::make<EndlessFuel>();
    auto queue = rt::make<mining::item::SmeltQueue>(rt::Ref<rt::Object>(fuel), true);
    auto inv = rt::make<mining::item::Inventory>();
    auto w = rt::make<mining::ui::SmeltWindow>(inv, rt::Dynamic(rt::String("Bench")), queue,
                                               rt::Ref<rt::Object>(session.app->container), false,
                                               view("<structure id='sq_station'/>"), rt::Ref<rt::Object>(fuel),
                                               rt::Dynamic());
    session.app->container->addDisplay(w, 2);
    const auto refill = [&] {
      queue->clear();
      for (const auto& r : recipes) queue->addSmeltItem(r, 1);
    };
    refill();
    if (!bench::require(state, rows(w->smeltList) == 52, "the queue list does not show the 51 runs")) return;
    queue->handleTick(1);
    if (!bench::require(state, rows(w->smeltList) == 52, "a finished run did not rebuild the list")) return;
    refill();
    double seconds = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
      if (!queue->current) {
        state.PauseTiming();
        refill();
        state.ResumeTiming();
      }
      const auto t0 = std::chrono::steady_clock::now();
      queue->handleTick(1);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++ticks;
    }
    state.counters["goal_ms"] = 1;
    state.counters["ms_per_rebuild"] = ticks ? seconds * 1e3 / static_cast<double>(ticks) : 0;
    w->close();
    if (w->get_parent()) w->get_parent()->removeChild(w);
  });
}
BENCHMARK(BM_SmeltQueueRebuild)->Unit(benchmark::kMicrosecond);

constexpr int kRecipes = 2000;

void BM_OpenSmeltWindow(benchmark::State& state) {
  inGame(state, [&](bench::GameSession& session) {
    auto inv = rt::make<mining::item::Inventory>();
    for (int i = 0; i < 40; ++i) {
      const std::string id = "sw_item_" + std::to_string(i);
      mining::item::ItemInfo::loadItem(view("<item id='" + id + "'/>"));
      inv->addItems(mining::item::ItemInfo::_get(rt::String(id)), 5 + i % 7);
    }
    for (int i = 0; i < kRecipes; ++i)
      Recipe::loadRecipe(view("<recipe id='sw_r" + std::to_string(i) + "' creates='sw_item_" +
                              std::to_string(i % 40) + "'><type id='sw_station' available='player != null'/>" +
                              "<item id='sw_item_" + std::to_string((i + 1) % 40) + "' count='2'/></recipe>"));
    auto fuel = rt::make<EndlessFuel>();
    auto queue = rt::make<mining::item::SmeltQueue>(rt::Ref<rt::Object>(fuel), true);
    const rt::Ref<orvexfl::IXml> station = view("<structure id='sw_station'><recipe type='sw_station'/></structure>");
    const auto open = [&] {
      return rt::make<mining::ui::SmeltWindow>(inv, rt::Dynamic(rt::String("Bench")), queue,
                                               rt::Ref<rt::Object>(session.app->container), false, station,
                                               rt::Ref<rt::Object>(fuel), rt::Dynamic());
    };
    ember::ScriptRunner::clearCache();
    const int64_t parsedFirst = ember::ScriptRunner::parses();
    {
      rt::Ref<mining::ui::SmeltWindow> first = open();
      if (!bench::require(state, rows(first->recipeList) == kRecipes, "the window does not list the 2,000 recipes"))
        return;
    }
    const int64_t parsedBefore = ember::ScriptRunner::parses();
    if (!bench::require(state, parsedBefore - parsedFirst == 1, "the first open did not parse the text exactly once"))
      return;
    double seconds = 0;
    int64_t opens = 0;
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      rt::Ref<mining::ui::SmeltWindow> w = open();
      benchmark::DoNotOptimize(w.get());
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++opens;
    }
    bench::require(state, ember::ScriptRunner::parses() == parsedBefore, "the text was parsed again on later opens");
    state.counters["goal_ms"] = 5;
    state.counters["ms_per_open"] = opens ? seconds * 1e3 / static_cast<double>(opens) : 0;
  });
}
BENCHMARK(BM_OpenSmeltWindow)->Unit(benchmark::kMillisecond);

}  // namespace

RT_REGISTER(EndlessFuel, "bench.smelt.EndlessFuel", rt::EventDispatcher)
void EndlessFuel::__reflect(rt::ClassBuilder<EndlessFuel>&) {}
