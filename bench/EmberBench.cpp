// The script interpreter on plain-interpretation workloads, each also run as
// the same program in Lua 5.4 (the Debian lua5.4 interpreter, as a
// subprocess timing itself with os.clock) and, where installed, in LuaJIT
// with its compiler off (`luajit -joff`), in the same benchmark run:
//   fib       fib(27) as a recursive script function
//   sum       a loop summing 10^6 integers
//   intLoops  nested integer loops with "*", "+" and "%"
//   floatLoops nested loops of float arithmetic
//   array     building an array of 200,000 elements, then summing it by index
//   closures  100 closures held in an array, each called 2,000 times
//   object    field reads and method calls on a bound game object
//   string    building a string piece by piece
// Counters: ember_ms (fastest run of the script, in processor time of the
// running thread, as Lua's os.clock counts it: waiting for a processor on a
// busy machine does not count), lua_ms (fastest of ten runs inside Lua), ratio = ember_ms / lua_ms (the goal: at most 1.3 for
// each, at most 1.0 for their geometric mean), and luajit_ms / ratio_joff
// the same against LuaJIT's interpreter (the main thread is marked first,
// as the game program does); allocs_per_run, the heap
// allocations of one run (the goal: none per call or loop pass, so a few
// for the run whatever its length). Without lua5.4 installed the Lua
// counters are left out. BM_EmberTree* run the same workloads on the
// resolved tree (Interp.useBytecode off), the path before the bytecode.
//
// BM_EmberParse parses a generated script of about 1 MB and reports MB/s
// (the goal: at least 40) and the number of nodes of its tree ("nodes"; the
// heap allocations of one parse, counted outside, divided by it, give the
// allocations per node).
//
// BM_EmberBudget*: the same workloads run alternately without and with a
// run budget and memory allowance installed (rt::RunBudget, as the game's
// ScriptRunner installs one, with limits the run never reaches): plain_ms,
// budget_ms (fastest runs) and overhead_pct = budget_ms / plain_ms - 1 in
// percent (the goal is at most 5).
//
// Every run checks once, untimed, that the script did its work: the value of
// its last run is the one the same computation gives in C++ (the game-object
// workload: the object took every hit), and the parse gave a tree of every
// generated function.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

#include "AllocationCount.hpp"
#include "Require.hpp"
#include "ThreadClock.hpp"
#include "ember/Expr.hpp"
#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/MainThread.hpp"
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
  // The script's value, computed in C++; NaN where it depends on earlier
  // runs (the game object's state), which hitsPerRun checks instead.
  double result;
  int32_t hitsPerRun = 0;
};

int32_t fibOf(int32_t n) { return n < 2 ? n : fibOf(n - 1) + fibOf(n - 2); }

// "%" binds tighter than "*": s = (s + i * (j % 7)) % 1000.
double intLoopsResult() {
  int32_t s = 0;
  for (int32_t i = 0; i < 1000; ++i)
    for (int32_t j = 0; j < 1000; ++j) s = (s + i * (j % 7)) % 1000;
  return s;
}

double floatLoopsResult() {
  double x = 0.0;
  for (int32_t i = 0; i < 1000; ++i)
    for (int32_t j = 0; j < 1000; ++j) x = x * 0.999 + i * 0.5 - j * 0.25;
  return x;
}

double closuresResult() {
  int32_t s = 0;
  for (int32_t r = 0; r < 2000; ++r)
    for (int32_t k = 0; k < 100; ++k) s = (s + k) % 1000;
  return s;
}

// The length of "0,1,2,...,19999,".
double stringResult() {
  int64_t n = 0;
  for (int32_t i = 0; i < 20000; ++i) n += static_cast<int64_t>(std::to_string(i).size()) + 1;
  return static_cast<double>(n);
}

const double kNoResult = std::numeric_limits<double>::quiet_NaN();

const Workload kFib{
    "function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); } fib(27)",
    "local r = fib(27)",
    "function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end",
    static_cast<double>(fibOf(27)),
};
const Workload kSum{
    "var s = 0; for (i in 0...1000000) s += i; s",
    "local s = 0 for i = 0, 999999 do s = s + i end",
    "",
    999999.0 * 1000000.0 / 2,
};
const Workload kIntLoops{
    "var s = 0; for (i in 0...1000) for (j in 0...1000) s = (s + i * j % 7) % 1000; s",
    "local s = 0 for i = 0, 999 do for j = 0, 999 do s = (s + i * j % 7) % 1000 end end",
    "",
    intLoopsResult(),
};
const Workload kFloatLoops{
    "var x = 0.0; for (i in 0...1000) for (j in 0...1000) x = x * 0.999 + i * 0.5 - j * 0.25; x",
    "local x = 0.0 for i = 0, 999 do for j = 0, 999 do x = x * 0.999 + i * 0.5 - j * 0.25 end end",
    "",
    floatLoopsResult(),
};
const Workload kArray{
    "var a = []; for (i in 0...200000) a[i] = i * 2; var s = 0; for (i in 0...200000) s += a[i]; s",
    "local a = {} for i = 1, 200000 do a[i] = i * 2 end local s = 0 for i = 1, 200000 do s = s + a[i] end",
    "",
    2.0 * (199999.0 * 200000.0 / 2),
};
const Workload kClosures{
    "var fs = []; for (k in 0...100) fs.push(function(x) return x + k);"
    "var s = 0; for (r in 0...2000) for (f in fs) s = f(s) % 1000; s",
    "local fs = {} for k = 0, 99 do fs[#fs + 1] = function(x) return x + k end end "
    "local s = 0 for r = 1, 2000 do for _, f in ipairs(fs) do s = f(s) % 1000 end end",
    "",
    closuresResult(),
};
const Workload kObject{
    "var s = 0; for (i in 0...100000) { s += mob.hp + mob.x; mob.hit(1); } s",
    "local s = 0 for i = 0, 99999 do s = s + mob.hp + mob.x; mob:hit(1) end",
    "mob = {hp = 100, x = 1.5, hits = 0}\n"
    "function mob:hit(d) self.hp = self.hp - d; self.hits = self.hits + 1; if self.hp < 0 then self.hp = 100 end end",
    kNoResult,
    100000,
};
const Workload kString{
    "var s = ''; for (i in 0...20000) s += i + ','; s.length",
    "local s = '' for i = 0, 19999 do s = s .. i .. ',' end",
    "",
    stringResult(),
};

// Seconds of the fastest of ten runs of the workload inside `program`, or a
// negative value when it cannot be run. Cached per program and workload.
double luaSeconds(const char* program, const Workload& w) {
  if (!program) return -1;
  static std::map<std::pair<std::string, const Workload*>, double> cache;
  auto key = std::make_pair(std::string(program), &w);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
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
    std::string cmd = std::string(program) + " " + path;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[64] = {0};
      if (std::fgets(buf, sizeof buf, p)) seconds = std::atof(buf);
      pclose(p);
    }
  }
  std::remove(path);
  cache[key] = seconds;
  return seconds;
}

const char* luaProgram() {
#ifdef CRAGMERE_LUA_PROGRAM
  return CRAGMERE_LUA_PROGRAM;
#else
  return nullptr;
#endif
}

const char* luajitInterpreter() {
#ifdef CRAGMERE_LUAJIT_PROGRAM
  return CRAGMERE_LUAJIT_PROGRAM " -joff";
#else
  return nullptr;
#endif
}

// Whether the last run's value and the object's hits are what `runs` runs of
// the workload give.
bool didWork(const Workload& w, const rt::Dynamic& last, const emberbench::Mob& mob, int64_t runs) {
  if (w.hitsPerRun && mob.hits != w.hitsPerRun * runs) return false;
  if (std::isnan(w.result)) return true;
  if (last.isNull()) return false;
  const double v = last.toFloat();
  return std::abs(v - w.result) <= 1e-9 * std::max(1.0, std::abs(w.result));
}

void runWorkload(benchmark::State& state, const Workload& w, bool bytecode = true) {
  // The game's program marks its main thread first thing; releases on the
  // main thread then take the cycle collector's short path, as they do in
  // the game.
  rt::MainThread::init();
  auto interp = rt::make<ember::Interp>();
  interp->useBytecode = bytecode;
  auto mob = rt::make<emberbench::Mob>();
  interp->variables->set("mob", rt::Dynamic(mob));
  auto parser = rt::make<ember::Parser>();
  rt::Ref<ember::Expr> tree = parser->parseString(rt::String(w.ember));
  double best = std::numeric_limits<double>::infinity();
  rt::Dynamic last;
  int64_t allocs = 0;
  for (auto _ : state) {
    const int64_t a0 = bench::allocationCount();
    const double t0 = bench::threadSeconds();
    rt::Dynamic v = interp->execute(tree);
    const double t1 = bench::threadSeconds();
    allocs = bench::allocationCount() - a0;
    last = v;
    benchmark::DoNotOptimize(v);
    best = std::min(best, t1 - t0);
  }
  bench::require(state, didWork(w, last, *mob, state.iterations()), "the script did not compute its result");
  state.counters["ember_ms"] = best * 1e3;
  state.counters["allocs_per_run"] = static_cast<double>(allocs);
  double lua = luaSeconds(luaProgram(), w);
  if (lua > 0) {
    state.counters["lua_ms"] = lua * 1e3;
    state.counters["ratio"] = best / lua;
  } else {
    state.SetLabel("lua5.4 not found");
  }
  double jit = luaSeconds(luajitInterpreter(), w);
  if (jit > 0) {
    state.counters["luajit_ms"] = jit * 1e3;
    state.counters["ratio_joff"] = best / jit;
  }
  interp->variables->clear();
}

void runBudgeted(benchmark::State& state, const Workload& w) {
  rt::MainThread::init();
  auto interp = rt::make<ember::Interp>();
  auto mob = rt::make<emberbench::Mob>();
  interp->variables->set("mob", rt::Dynamic(mob));
  auto parser = rt::make<ember::Parser>();
  rt::Ref<ember::Expr> tree = parser->parseString(rt::String(w.ember));
  double plain = std::numeric_limits<double>::infinity(), budgeted = plain;
  rt::Dynamic last;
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
      last = v;
      benchmark::DoNotOptimize(v);
      v = rt::Dynamic();
    }
    budgeted = std::min(budgeted, std::chrono::duration<double>(t1 - t0).count());
  }
  // Two runs an iteration; the last one budgeted.
  bench::require(state, didWork(w, last, *mob, 2 * state.iterations()), "the script did not compute its result");
  state.counters["plain_ms"] = plain * 1e3;
  state.counters["budget_ms"] = budgeted * 1e3;
  state.counters["overhead_pct"] = (budgeted / plain - 1) * 100;
  interp->variables->clear();
}

void BM_EmberFib27(benchmark::State& s) { runWorkload(s, kFib); }
void BM_EmberSumLoop(benchmark::State& s) { runWorkload(s, kSum); }
void BM_EmberIntLoops(benchmark::State& s) { runWorkload(s, kIntLoops); }
void BM_EmberFloatLoops(benchmark::State& s) { runWorkload(s, kFloatLoops); }
void BM_EmberArray(benchmark::State& s) { runWorkload(s, kArray); }
void BM_EmberClosures(benchmark::State& s) { runWorkload(s, kClosures); }
void BM_EmberGameObject(benchmark::State& s) { runWorkload(s, kObject); }
void BM_EmberStringBuild(benchmark::State& s) { runWorkload(s, kString); }

BENCHMARK(BM_EmberFib27)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberSumLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberIntLoops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberFloatLoops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberClosures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberGameObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberStringBuild)->Unit(benchmark::kMillisecond);

void BM_EmberTreeFib27(benchmark::State& s) { runWorkload(s, kFib, false); }
void BM_EmberTreeSumLoop(benchmark::State& s) { runWorkload(s, kSum, false); }
void BM_EmberTreeIntLoops(benchmark::State& s) { runWorkload(s, kIntLoops, false); }
void BM_EmberTreeFloatLoops(benchmark::State& s) { runWorkload(s, kFloatLoops, false); }
void BM_EmberTreeArray(benchmark::State& s) { runWorkload(s, kArray, false); }
void BM_EmberTreeClosures(benchmark::State& s) { runWorkload(s, kClosures, false); }
void BM_EmberTreeGameObject(benchmark::State& s) { runWorkload(s, kObject, false); }
void BM_EmberTreeStringBuild(benchmark::State& s) { runWorkload(s, kString, false); }

BENCHMARK(BM_EmberTreeFib27)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberTreeSumLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberTreeIntLoops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberTreeFloatLoops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberTreeArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberTreeClosures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberTreeGameObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberTreeStringBuild)->Unit(benchmark::kMillisecond);

void BM_EmberBudgetFib27(benchmark::State& s) { runBudgeted(s, kFib); }
void BM_EmberBudgetSumLoop(benchmark::State& s) { runBudgeted(s, kSum); }
void BM_EmberBudgetGameObject(benchmark::State& s) { runBudgeted(s, kObject); }
void BM_EmberBudgetStringBuild(benchmark::State& s) { runBudgeted(s, kString); }

BENCHMARK(BM_EmberBudgetFib27)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_EmberBudgetSumLoop)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_EmberBudgetGameObject)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_EmberBudgetStringBuild)->Unit(benchmark::kMillisecond)->Iterations(30);

// A script of about 1 MB: many functions with loops, conditions, calls,
// field accesses, literals and comments, each a little different.
std::string generatedScript(int* functions = nullptr) {
  std::string s;
  s.reserve(1100000);
  int i = 0;
  for (; s.size() < 1000000; ++i) {
    std::string n = std::to_string(i);
    s += "// helper " + n + "\n";
    s += "function f" + n + "(a, b, ?c) {\n";
    s += "  var total = 0;\n";
    s += "  for (k in 0...a) { if (k % 3 == " + std::to_string(i % 3) + ") total += k * b; else total -= 1; }\n";
    s += "  var rec = {name: 'item" + n + "', count: total, tags: [1, 2.5, \"x\"], m: [1 => 'a']};\n";
    s += "  while (total > 100 && c != null) total = total / 2 - c.shift(" + n + ");\n";
    s += "  return try rec.count + other.value(a, b) catch (e: Dynamic) -1;\n";
    s += "}\n";
  }
  if (functions) *functions = i;
  return s;
}

// The nodes of a tree, each time one is reached through the typed face.
int64_t countNodes(const ember::Expr* e) {
  if (!e) return 0;
  int64_t n = 1 + countNodes(e->e1.get()) + countNodes(e->e2.get()) + countNodes(e->e3.get());
  for (const auto& x : e->list) n += countNodes(x.get());
  for (const auto& a : e->funArgs) n += countNodes(a.value.get());
  for (const auto& f : e->fields) n += countNodes(f.e.get());
  for (const auto& c : e->cases) {
    for (const auto& v : c.values) n += countNodes(v.get());
    n += countNodes(c.expr.get());
  }
  return n;
}

void BM_EmberParse(benchmark::State& state) {
  int functions = 0;
  const std::string text = generatedScript(&functions);
  const rt::String source(text);
  auto parser = rt::make<ember::Parser>();
  double best = std::numeric_limits<double>::infinity();
  rt::Ref<ember::Expr> last;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    rt::Ref<ember::Expr> tree = parser->parseString(source);
    auto t1 = std::chrono::steady_clock::now();
    last = tree;
    benchmark::DoNotOptimize(tree);
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
  }
  // The tree holds every generated function, the last one by its name.
  const bool whole = last && last->kind == ember::Expr::Kind::EBlock &&
                     last->list.size() == static_cast<size_t>(functions) && last->list.back() &&
                     last->list.back()->kind == ember::Expr::Kind::EFunction &&
                     last->list.back()->text == rt::String("f" + std::to_string(functions - 1));
  bench::require(state, whole, "the parse did not give every function");
  state.counters["MB_per_s"] = static_cast<double>(text.size()) / 1e6 / best;
  state.counters["bytes"] = static_cast<double>(text.size());
  state.counters["nodes"] = static_cast<double>(countNodes(last.get()));
}

BENCHMARK(BM_EmberParse)->Unit(benchmark::kMillisecond);

}  // namespace
