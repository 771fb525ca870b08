// The script interpreter on four workloads, each also run as the same
// program in Lua 5.4 (the Debian lua5.4 interpreter, as a subprocess timing
// itself with os.clock) in the same benchmark run:
//   fib     fib(27) as a recursive script function
//   sum     a loop summing 10^6 integers
//   object  field reads and method calls on a bound game object
//   string  building a string piece by piece
// Counters: ember_ms (fastest run of the script), lua_ms (fastest of ten
// runs inside Lua) and ratio = ember_ms / lua_ms (the goal is at most 5).
// Without lua5.4 installed the Lua counters are left out.
//
// BM_EmberBudget*: the same workloads run alternately without and with a
// run budget and memory allowance installed (rt::RunBudget, as the game's
// ScriptRunner installs one, with limits the run never reaches): plain_ms,
// budget_ms (fastest runs) and overhead_pct = budget_ms / plain_ms - 1 in
// percent (the goal is at most 5).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/RunBudget.hpp"

namespace emberbench {

// A game object as scripts see one: fields and methods by name.
class Mob : public rt::Object {
 public:
  int32_t hp = 100;
  double x = 1.5;
  int32_t hits = 0;
  void hit(int32_t d) {
    hp -= d;
    ++hits;
    if (hp < 0) hp = 100;
  }
  RT_CLASS(Mob)
};

}  // namespace emberbench

RT_REGISTER(emberbench::Mob, "com.tamsinvoll.bench.EmberMob", rt::Object)
void emberbench::Mob::__reflect(rt::ClassBuilder<Mob>& b) {
  b.field("hp", &Mob::hp).field("x", &Mob::x).field("hits", &Mob::hits).method("hit", &Mob::hit);
}

namespace {

struct Workload {
  const char* ember;
  const char* lua;  // the body timed inside Lua (may define functions before)
  const char* luaSetup;
};

const Workload kFib{
    "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } fib(27)",
    "local r = fib(27)",
    "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end",
};
const Workload kSum{
    "var s = 0; for (i in 0...1000000) s += i; s",
    "local s = 0 for i = 0, 999999 do s = s + i end",
    "",
};
const Workload kObject{
    "var s = 0; for (i in 0...100000) { s += mob.hp + mob.x; mob.hit(1); } s",
    "local s = 0 for i = 0, 99999 do s = s + mob.hp + mob.x; mob:hit(1) end",
    "mob = {hp = 100, x = 1.5, hits = 0}\n"
    "function mob:hit(d) self.hp = self.hp - d; self.hits = self.hits + 1; if self.hp < 0 then self.hp = 100 end end",
};
const Workload kString{
    "var s = ''; for (i in 0...20000) s += i + ','; s.length",
    "local s = '' for i = 0, 19999 do s = s .. i .. ',' end",
    "",
};

// Seconds of the fastest of ten runs of the workload inside lua5.4, or a
// negative value when Lua is not available. Cached per workload.
double luaSeconds(const Workload& w) {
#ifdef CRAGMERE_LUA_PROGRAM
  static std::map<const Workload*, double> cache;
  if (auto it = cache.find(&w); it != cache.end()) return it->second;
  char path[] = "/tmp/ember_bench_XXXXXX.lua";
  int fd = mkstemps(path, 4);
  if (fd < 0) return -1;
  std::string script = std::string(w.luaSetup) +
                       "\nlocal best = math.huge\n"
                       "for rep = 1, 10 do\n"
                       "  local t = os.clock()\n  " +
                       w.lua +
                       "\n  local d = os.clock() - t\n"
                       "  if d < best then best = d end\n"
                       "end\n"
                       "print(string.format('%.9f', best))\n";
  bool ok = write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
  close(fd);
  double seconds = -1;
  if (ok) {
    std::string cmd = std::string(CRAGMERE_LUA_PROGRAM) + " " + path;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[64] = {0};
      if (std::fgets(buf, sizeof buf, p)) seconds = std::atof(buf);
      pclose(p);
    }
  }
  std::remove(path);
  cache[&w] = seconds;
  return seconds;
#else
  (void)w;
  return -1;
#endif
}

void runWorkload(benchmark::State& state, const Workload& w) {
  auto interp = rt::make<ember::Interp>();
  auto mob = rt::make<emberbench::Mob>();
  interp->variables->set("mob", rt::Dynamic(mob));
  auto parser = rt::make<ember::Parser>();
  rt::Ref<ember::Expr> tree = parser->parseString(rt::String(w.ember));
  double best = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    rt::Dynamic v = interp->execute(tree);
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(v);
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["ember_ms"] = best * 1e3;
  double lua = luaSeconds(w);
  if (lua > 0) {
    state.counters["lua_ms"] = lua * 1e3;
    state.counters["ratio"] = best / lua;
  } else {
    state.SetLabel("lua5.4 not found");
  }
  interp->variables->clear();
}

void runBudgeted(benchmark::State& state, const Workload& w) {
  auto interp = rt::make<ember::Interp>();
  auto mob = rt::make<emberbench::Mob>();
  interp->variables->set("mob", rt::Dynamic(mob));
  auto parser = rt::make<ember::Parser>();
  rt::Ref<ember::Expr> tree = parser->parseString(rt::String(w.ember));
  double plain = std::numeric_limits<double>::infinity(), budgeted = plain;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    rt::Dynamic v = interp->execute(tree);
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(v);
    plain = std::min(plain, std::chrono::duration<double>(t1 - t0).count());
    {
      rt::RunBudget budget(int64_t{1} << 50, int64_t{1} << 50);
      rt::RunBudget::Use use(&budget);
      t0 = std::chrono::steady_clock::now();
      v = interp->execute(tree);
      t1 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(v);
      v = rt::Dynamic();
    }
    budgeted = std::min(budgeted, std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["plain_ms"] = plain * 1e3;
  state.counters["budget_ms"] = budgeted * 1e3;
  state.counters["overhead_pct"] = (budgeted / plain - 1) * 100;
  interp->variables->clear();
}

void BM_EmberFib27(benchmark::State& s) { runWorkload(s, kFib); }
void BM_EmberSumLoop(benchmark::State& s) { runWorkload(s, kSum); }
void BM_EmberGameObject(benchmark::State& s) { runWorkload(s, kObject); }
void BM_EmberStringBuild(benchmark::State& s) { runWorkload(s, kString); }

BENCHMARK(BM_EmberFib27)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberSumLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberGameObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberStringBuild)->Unit(benchmark::kMillisecond);

void BM_EmberBudgetFib27(benchmark::State& s) { runBudgeted(s, kFib); }
void BM_EmberBudgetSumLoop(benchmark::State& s) { runBudgeted(s, kSum); }
void BM_EmberBudgetGameObject(benchmark::State& s) { runBudgeted(s, kObject); }
void BM_EmberBudgetStringBuild(benchmark::State& s) { runBudgeted(s, kString); }

BENCHMARK(BM_EmberBudgetFib27)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_EmberBudgetSumLoop)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_EmberBudgetGameObject)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_EmberBudgetStringBuild)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
