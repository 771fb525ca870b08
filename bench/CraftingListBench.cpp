// The recipe list and its details pane on a running game.
//
// BM_CraftingListUpdate: a crafting list of 300 recipe rows, each asking for
// 4 items, on the stage over the player's inventory; one "item_added" of
// that inventory (an addition that makes some rows craftable) refreshes
// every row in place. Goal: at most 1 ms an event (counter "ms_per_event").
//
// BM_RecipeDetailsSetRecipe: the details pane showing a recipe of 6
// requirements against the inventory, redrawn each time. Goal: at most
// 100 us a show (counter "us_per_show").
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "GameSession.hpp"
#include "Require.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/Requirement.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/RecipeButton.hpp"
#include "mining/ui/details/RecipeDetails.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Array.hpp"
#include "runtime/Xml.hpp"

namespace {

rt::Ref<mining::item::ItemInfo> define(const std::string& id) {
  auto info = rt::make<mining::item::ItemInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<item id='" + id + "' cost='3'/>")), rt::String("data/core/")));
  mining::item::ItemInfo::add(info);
  return info;
}

// A local player holding 40 items of 60 kinds, some short of what the recipes ask.
rt::Ref<mining::Player> player(bench::GameSession& session) {
  auto type = rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<player id='rows_bench' health='20' stamina='30'/>")),
      rt::String("data/core/")));
  auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(48));
  session.app->player = p;
  for (int i = 0; i < 60; ++i) p->inventory->addItems(define("rows_bench_" + std::to_string(i)), 1 + i % 7);
  return p;
}

rt::Ref<mining::item::Recipe> recipe(int r, int requirements) {
  auto out = rt::make<mining::item::Recipe>(rt::String("rows_bench_recipe_" + std::to_string(r)));
  for (int k = 0; k < requirements; ++k)
    out->requires_->push(rt::make<mining::npc::Requirement>(
        rt::String("item"), rt::String(), rt::String("rows_bench_" + std::to_string((r * 7 + k * 13) % 60)), 1 + k,
        false));
  return out;
}

void BM_CraftingListUpdate(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    rt::Ref<mining::Player> p = player(session);
    auto recipes = rt::make<rt::DynArray>();
    for (int r = 0; r < 300; ++r) recipes->push(rt::Dynamic(recipe(r, 4)));
    auto owner = rt::make<rt::Object>();
    auto list = rt::create<mining::ui::CraftingList>(
        owner, rt::Ref<mining::item::BaseInventory>(p->inventory),
        rt::Dynamic(rt::Ref<rt::Object>(mining::Main::getContainer())), rt::String(), rt::String());
    list->addItems(rt::Dynamic(recipes), nullptr, rt::Dynamic(), nullptr, nullptr);
    mining::Main::getContainer()->addDisplay(list, 2);
    auto first = rt::as<mining::ui::RecipeButton>(list->list->getChildAt(0));
    bench::require(state, list->list->get_numChildren() == 300 && first && first->reqs->length() == 4,
                   "the list does not hold 300 rows of 4 requirements");
    auto event = rt::make<mining::item::ItemEvent>(mining::item::ItemEvent::ITEM_ADDED,
                                                   rt::Ref<mining::item::BaseInventory>(p->inventory), nullptr, 1, 0,
                                                   0, rt::String(), rt::String());
    // Each timed event is a real addition: 8 more of one kind, so the rows
    // short of it turn from red to held; untimed, the 8 are taken back and
    // the rows refreshed again, so the next addition flips colours too.
    std::vector<rt::Ref<mining::item::ItemInfo>> kinds;
    for (int i = 0; i < 60; ++i)
      kinds.push_back(mining::item::ItemInfo::_get(rt::String("rows_bench_" + std::to_string(i))));
    // The requirement counts shown red (short of) over all rows.
    const auto reds = [&] {
      int32_t n = 0;
      for (int32_t i = 0; i < list->list->get_numChildren(); ++i)
        if (auto row = rt::as<mining::ui::RecipeButton>(list->list->getChildAt(i)))
          for (int32_t k = 0; k < row->reqs->length(); ++k)
            if (const auto& count = row->reqs->get(k)) n += count->colorTint().rm == 1.0 ? 1 : 0;
      return n;
    };
    const int32_t shortBefore = reds();
    p->inventory->addItems(kinds[0], 8);
    const int32_t shortAfter = reds();
    p->inventory->addItems(kinds[0], -8);
    p->inventory->dispatchEvent(event);
    bench::require(state, shortAfter < shortBefore && reds() == shortBefore,
                   "an addition does not change the rows' colours");
    bool added = true;
    double seconds = 0;
    int64_t events = 0;
    for (auto _ : state) {
      for (int r = 0; r < 100; ++r) {
        const rt::Ref<mining::item::ItemInfo>& kind = kinds[static_cast<size_t>(r % 60)];
        const auto t0 = std::chrono::steady_clock::now();
        added = p->inventory->addItems(kind, 8) && added;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++events;
        p->inventory->addItems(kind, -8);
        p->inventory->dispatchEvent(event);
      }
    }
    bench::require(state, added, "the inventory refused an addition");
    state.counters["ms_per_event"] = events ? seconds * 1e3 / static_cast<double>(events) : 0;
    state.counters["goal_ms"] = 1;
    list->get_parent()->removeChild(list);
  }
  session.end();
}

void BM_RecipeDetailsSetRecipe(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    rt::Ref<mining::Player> p = player(session);
    auto shown = recipe(1, 6);
    auto pane = rt::make<mining::ui::details::RecipeDetails>(true);
    pane->setRecipe(shown, p->inventory);
    bench::require(state, pane->get_visible() && pane->get_numChildren() > 12, "the pane shows no cost lines");
    double seconds = 0;
    int64_t shows = 0;
    for (auto _ : state) {
      for (int r = 0; r < 100; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        pane->setRecipe(shown, p->inventory);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++shows;
      }
    }
    state.counters["us_per_show"] = shows ? seconds * 1e6 / static_cast<double>(shows) : 0;
    state.counters["goal_us"] = 100;
  }
  session.end();
}

}  // namespace

BENCHMARK(BM_CraftingListUpdate)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RecipeDetailsSetRecipe)->Unit(benchmark::kMillisecond)->Iterations(1);
