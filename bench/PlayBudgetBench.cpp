// What the budget of a script run in play costs.
//
// - BM_InPlayRunaway/<kind>: one runaway script of each kind spends the
//   in-play figure (PlayBudget::kDefaultSteps) through ScriptRunner::run, as
//   a mod's condition or frame script does in a frame; the time is what one
//   runaway adds to its frame (goal: well under a 20 ms frame, so that it
//   stutters and goes on until it is switched off).
// - BM_GameScripts/<budget|load|none>: short scripts of the kind the game's own
//   data runs every frame (conditions on variables, small sums, a string,
//   a call), run through ScriptRunner::run in play and, for comparison,
//   through it before play (the load figure, no in-play bookkeeping) and
//   straight on the interpreter with no budget installed (goal: the budget
//   within 3% of none).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Require.hpp"
#include "ember/Interp.hpp"
#include "ember/PlayBudget.hpp"
#include "ember/ScriptRunner.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Trace.hpp"

namespace {

void quiet(const rt::Dynamic&, const rt::PosInfos&) {}

struct Kind {
  const char* name;
  const char* script;
};

const std::vector<Kind>& runaways() {
  static const std::vector<Kind> all = {
      {"loop", "while (true) {}"},
      {"calls", "var f = function(x) return x; while (true) f(1)"},
      {"records", "while (true) { var r = {a: 1, b: [2]}; }"},
      {"strings", "var i = 0; while (true) { var s = 'item ' + i++; }"},
      {"array copies", "var a = []; a.resize(10000); while (true) a.copy()"},
      {"joins", "var a = []; a.resize(10000); while (true) a.join(',')"},
      {"throws", "while (true) try { throw 'x'; } catch (e: Dynamic) {}"},
  };
  return all;
}

const std::vector<const char*>& gameScripts() {
  static const std::vector<const char*> all = {
      "level > 2 && hasKey",
      "count + 1",
      "name == 'warden' || level >= 10",
      "'Level ' + level",
      "var s = 0; for (i in 0...8) s += i; s",
      "max(level, 3)",
  };
  return all;
}

rt::Ref<ember::Interp> interp() {
  auto in = rt::make<ember::Interp>();
  in->variables->set(rt::String("level"), rt::Dynamic(4));
  in->variables->set(rt::String("count"), rt::Dynamic(7));
  in->variables->set(rt::String("hasKey"), rt::Dynamic(true));
  in->variables->set(rt::String("name"), rt::Dynamic(rt::String("warden")));
  // A native call, as the game's own bindings are.
  in->variables->set(rt::String("max"), rt::Dynamic(rt::fn([](double x, double y) { return x > y ? x : y; })));
  return in;
}

void BM_InPlayRunaway(benchmark::State& state, const Kind& kind) {
  const rt::TraceFn previous = rt::Trace::setFunction(&quiet);
  rt::Ref<ember::Interp> in = interp();
  ember::PlayBudget::begin();
  const rt::String script(kind.script), source(std::string("bench, ") + kind.name);
  for (auto _ : state) {
    ember::PlayBudget::clear();  // never switched off: every run spends the budget
    benchmark::DoNotOptimize(ember::ScriptRunner::run(*in, script, source));
  }
  ember::PlayBudget::end();
  ember::PlayBudget::clear();
  in->variables->clear();
  rt::Trace::setFunction(previous);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * ember::PlayBudget::kDefaultSteps);
}

enum class Runs { InPlay, Load, None };

void BM_GameScripts(benchmark::State& state, Runs runs) {
  rt::Ref<ember::Interp> in = interp();
  std::vector<rt::Ref<ember::Expr>> trees;
  for (const char* s : gameScripts()) trees.push_back(ember::ScriptRunner::parse(rt::String(s)));
  const rt::String source("bench, game script");
  int64_t sum = 0;
  if (runs == Runs::InPlay) ember::PlayBudget::begin();
  for (auto _ : state) {
    for (const rt::Ref<ember::Expr>& t : trees) {
      const rt::Dynamic v = runs == Runs::None ? in->execute(t) : ember::ScriptRunner::run(*in, t, source);
      sum += v.isNull() ? 0 : 1;
    }
  }
  ember::PlayBudget::end();
  in->variables->clear();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(trees.size()));
  bench::require(state, sum == static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(trees.size()),
                 "a game script gave no value");
}

void registerAll() {
  for (const Kind& k : runaways())
    benchmark::RegisterBenchmark((std::string("BM_InPlayRunaway/") + k.name).c_str(),
                                 [&k](benchmark::State& s) { BM_InPlayRunaway(s, k); })
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_GameScripts/budget", [](benchmark::State& s) { BM_GameScripts(s, Runs::InPlay); });
  benchmark::RegisterBenchmark("BM_GameScripts/load", [](benchmark::State& s) { BM_GameScripts(s, Runs::Load); });
  benchmark::RegisterBenchmark("BM_GameScripts/none", [](benchmark::State& s) { BM_GameScripts(s, Runs::None); });
}

const int registered = (registerAll(), 0);

}  // namespace
