// The recipe filter of the window commands ("enabled" and the like) over a
// list of 2,000 recipes, as a recipe window checks every row when it opens:
// the expression is parsed once when the filter is built, then run once per
// recipe against the script's variables. Goal: at most 5 ms a list
// (counter "ms_per_list"), with exactly one parse per filter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "GameSession.hpp"
#include "Require.hpp"
#include "ember/ScriptRunner.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

constexpr int kRecipes = 2000;

void BM_RecipeFilterOverAList(benchmark::State& state) {
  bench::GameSession session;
  if (!session.begin()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  {
    auto type = rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<player id='filter_bench' health='20'/>")), rt::String("data/core/")));
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(32), rt::Dynamic(48));
    session.app->player = p;
    std::vector<rt::Ref<mining::item::Recipe>> recipes;
    for (int i = 0; i < kRecipes; ++i)
      recipes.push_back(rt::make<mining::item::Recipe>(rt::String("filter_bench_" + std::to_string(i))));
    auto vars = orvexfl::events::EventHandler::createVariables();
    vars->set(rt::String("skip"), rt::Dynamic(rt::String("filter_bench_7")));
    vars->set(rt::String("level"), rt::Dynamic(3));
    rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String("<s/>"));
    auto h = rt::make<mining::npc::NPCEventHandler>(
        rt::Dynamic(rt::make<orvexfl::ENode>(root->elements(), rt::String("data/"))), p, rt::Dynamic(), nullptr, vars,
        rt::Dynamic());
    // A fresh text each round (over every run of the benchmark), so that
    // each filter really parses once.
    static int round = 0;
    int64_t enabled = 0, parses = 0;
    double total = 0;
    for (auto _ : state) {
      const rt::String text("recipe.id != skip &amp;&amp; level &gt; " + std::to_string(-(++round)));
      const int64_t before = ember::ScriptRunner::parses();
      const auto start = std::chrono::steady_clock::now();
      rt::Ref<rt::Function> filter = h->getRecipeFilter(text);
      for (const auto& r : recipes) enabled += rt::callFunction(rt::Dynamic(filter), {rt::Dynamic(r)}).toBool();
      total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      parses += ember::ScriptRunner::parses() - before;
    }
    // Read only: the in-out form of DoNotOptimize miscompiles under GCC with this
    // benchmark library (the count read back afterwards was a stack address).
    benchmark::DoNotOptimize(std::as_const(enabled));
    state.counters["ms_per_list"] = total / static_cast<double>(state.iterations());
    bench::require(state, enabled == static_cast<int64_t>(state.iterations()) * (kRecipes - 1),
                   "the filter did not pass every recipe but the skipped one");
    bench::require(state, parses == static_cast<int64_t>(state.iterations()), "a filter parsed more than once");
  }
  session.end();
}
BENCHMARK(BM_RecipeFilterOverAList)->Unit(benchmark::kMillisecond);

}  // namespace
