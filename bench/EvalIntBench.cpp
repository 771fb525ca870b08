// 100,000 evaluations of one attribute text as a whole number, as commands
// and data evaluate the same attribute again and again: through
// NPCEventHandler.evalInt (EventHandler._execute takes its tree from the
// parse cache), against parsing the text afresh for every evaluation. The
// cached run should be at least ten times faster.
#include <benchmark/benchmark.h>

#include "Require.hpp"
#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "orvexfl/events/EventHandler.hpp"

namespace {

using mining::npc::NPCEventHandler;
using orvexfl::events::EventHandler;

constexpr int kEvaluations = 100'000;
const char* const kText = "depth * 2 + (bonus > 3 ? bonus : 0) - 1";

rt::Ref<rt::DynStringMap> variables() {
  auto vars = EventHandler::createVariables();
  vars->set(rt::String("depth"), rt::Dynamic(20));
  vars->set(rt::String("bonus"), rt::Dynamic(5));
  return vars;
}

void BM_EvalIntCachedParse(benchmark::State& state) {
  auto vars = variables();
  const rt::String text(kText);
  int64_t sum = 0;
  for (auto _ : state)
    for (int i = 0; i < kEvaluations; ++i) sum += NPCEventHandler::evalInt(text, vars);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEvaluations);
  bench::require(state, NPCEventHandler::evalInt(text, vars) == 44, "the text did not evaluate to 44");
}
BENCHMARK(BM_EvalIntCachedParse)->Unit(benchmark::kMillisecond);

void BM_EvalIntParsedEachTime(benchmark::State& state) {
  auto vars = variables();
  auto interp = rt::make<ember::Interp>(vars);
  const rt::String text(kText);
  int64_t sum = 0;
  for (auto _ : state)
    for (int i = 0; i < kEvaluations; ++i) {
      rt::Ref<ember::Expr> tree = rt::make<ember::Parser>()->parseString(text);
      sum += interp->execute(tree).toInt();
    }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEvaluations);
  bench::require(state, sum % 44 == 0 && sum > 0, "the text did not evaluate to 44");
}
BENCHMARK(BM_EvalIntParsedEachTime)->Unit(benchmark::kMillisecond);

}  // namespace
