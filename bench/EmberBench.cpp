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
// and five written as a mod's author would write them, without the
// interpreter's fast paths in mind (each Lua side as idiomatic Lua):
//   modFib      fib(27) with an if block and "<=", a local function in Lua
//   modIntLoops counting primes below 30,000 by trial division in while loops
//               with break and "++", then a 500 x 500 grid walk with an if/else
//               (every value within 32 bits, the script language's Int)
//   modArray    an array grown by push to 200,000 elements, then summed by
//               index up to its length
//   modClosures a closure made on each of 200,000 loop passes over the loop's
//               variable and called once, then 50,000 counters made by a
//               function returning a closure over its own local, each called
//               twice
//   modCounters a thousand counters made by a function returning a closure
//               that adds its step to its captured count ("+=" on a captured
//               name), each called a thousand times
// BM_EmberModderGeomean gives the geometric mean of those five ratios.
// Counters: ember_ms (fastest run of the script in this process, in
// processor time of the running thread, as Lua's os.clock counts it: waiting
// for a processor on a busy machine does not count) and allocs_per_run, the
// heap allocations of one run (the goal: none per call or loop pass, so a
// few for the run whatever its length). The comparison with Lua runs each
// side in processes of its own, taking turns: this program started again as
// `--ember-child=NAME` (EmberChild.hpp) and lua5.4 (and, where installed,
// LuaJIT with its compiler off), each process running the workload once
// untimed and once timed, for 3 to 9 rounds (no new round after 20 s).
// ember_proc_ms and lua_ms are the medians of those processes, ratio =
// ember_proc_ms / lua_ms (the goal: at most 1.3 for each, at most 1.0 for
// their geometric mean), luajit_ms / ratio_joff the same against LuaJIT's
// interpreter, rounds the rounds taken (the heap policy is set and the main
// thread marked first, as the game program does: rt::ProcessHeap). Without lua5.4 installed the Lua counters are left
// out. BM_EmberLuaGeomean gives the geometric mean of the eight ratios
// (geomean_ratio). BM_EmberTree* run the same workloads on the resolved tree
// (Interp.useBytecode off), the path before the bytecode.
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

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "AllocationCount.hpp"
#include "EmberChild.hpp"
#include "Require.hpp"
#include "ThreadClock.hpp"
#include "ember/Expr.hpp"
#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/MainThread.hpp"
#include "runtime/ProcessHeap.hpp"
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

// The mod author's workloads' values.
double modIntLoopsResult() {
  int64_t count = 0;
  for (int32_t n = 2; n < 30000; ++n) {
    bool prime = true;
    for (int32_t d = 2; d * d <= n; ++d)
      if (n % d == 0) {
        prime = false;
        break;
      }
    if (prime) ++count;
  }
  int64_t total = 0;
  for (int32_t y = 0; y < 500; ++y)
    for (int32_t x = 0; x < 500; ++x) {
      if ((x + y) % 3 == 0)
        total += x;
      else
        total -= 1;
    }
  return static_cast<double>(total + count);
}

double modArrayResult() {
  int64_t total = 0;
  for (int64_t i = 0; i < 200000; ++i) total += i * 3 % 1000;
  return static_cast<double>(total);
}

double modClosuresResult() {
  int64_t total = 0;
  for (int64_t i = 0; i < 200000; ++i) total = (total + i) % 100000;
  return static_cast<double>(total + 50000 * 2);
}

const Workload kModFib{
    "function fib(n) {\n"
    "  if (n <= 1) {\n"
    "    return n;\n"
    "  }\n"
    "  return fib(n - 1) + fib(n - 2);\n"
    "}\n"
    "var result = fib(27);\n"
    "result;\n",
    "local result = fib(27)",
    "local function fib(n)\n"
    "  if n <= 1 then\n"
    "    return n\n"
    "  end\n"
    "  return fib(n - 1) + fib(n - 2)\n"
    "end",
    static_cast<double>(fibOf(27)),
};
const Workload kModIntLoops{
    "var count = 0;\n"
    "var n = 2;\n"
    "while (n < 30000) {\n"
    "  var d = 2;\n"
    "  var isPrime = true;\n"
    "  while (d * d <= n) {\n"
    "    if (n % d == 0) {\n"
    "      isPrime = false;\n"
    "      break;\n"
    "    }\n"
    "    d++;\n"
    "  }\n"
    "  if (isPrime) count++;\n"
    "  n++;\n"
    "}\n"
    "var total = 0;\n"
    "for (y in 0...500) {\n"
    "  for (x in 0...500) {\n"
    "    if ((x + y) % 3 == 0) {\n"
    "      total += x;\n"
    "    } else {\n"
    "      total -= 1;\n"
    "    }\n"
    "  }\n"
    "}\n"
    "total + count;\n",
    "local count = 0\n"
    "  local n = 2\n"
    "  while n < 30000 do\n"
    "    local d = 2\n"
    "    local isPrime = true\n"
    "    while d * d <= n do\n"
    "      if n % d == 0 then\n"
    "        isPrime = false\n"
    "        break\n"
    "      end\n"
    "      d = d + 1\n"
    "    end\n"
    "    if isPrime then count = count + 1 end\n"
    "    n = n + 1\n"
    "  end\n"
    "  local total = 0\n"
    "  for y = 0, 499 do\n"
    "    for x = 0, 499 do\n"
    "      if (x + y) % 3 == 0 then\n"
    "        total = total + x\n"
    "      else\n"
    "        total = total - 1\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  local result = total + count",
    "",
    modIntLoopsResult(),
};
const Workload kModArray{
    "var items = [];\n"
    "for (i in 0...200000) {\n"
    "  items.push((i * 3) % 1000);\n"
    "}\n"
    "var total = 0;\n"
    "for (i in 0...items.length) {\n"
    "  total += items[i];\n"
    "}\n"
    "total;\n",
    "local items = {}\n"
    "  for i = 0, 199999 do\n"
    "    items[#items + 1] = (i * 3) % 1000\n"
    "  end\n"
    "  local total = 0\n"
    "  for i = 1, #items do\n"
    "    total = total + items[i]\n"
    "  end",
    "",
    modArrayResult(),
};
const Workload kModClosures{
    "var total = 0;\n"
    "for (i in 0...200000) {\n"
    "  var add = function(x) {\n"
    "    return x + i;\n"
    "  };\n"
    "  total = add(total) % 100000;\n"
    "}\n"
    "function makeCounter() {\n"
    "  var count = 0;\n"
    "  return function() {\n"
    "    count++;\n"
    "    return count;\n"
    "  };\n"
    "}\n"
    "for (i in 0...50000) {\n"
    "  var next = makeCounter();\n"
    "  next();\n"
    "  total += next();\n"
    "}\n"
    "total;\n",
    "local total = 0\n"
    "  for i = 0, 199999 do\n"
    "    local add = function(x)\n"
    "      return x + i\n"
    "    end\n"
    "    total = add(total) % 100000\n"
    "  end\n"
    "  for i = 0, 49999 do\n"
    "    local nextValue = makeCounter()\n"
    "    nextValue()\n"
    "    total = total + nextValue()\n"
    "  end",
    "local function makeCounter()\n"
    "  local count = 0\n"
    "  return function()\n"
    "    count = count + 1\n"
    "    return count\n"
    "  end\n"
    "end",
    modClosuresResult(),
};

// A thousand counters, each made by a function returning a closure that
// adds its step to a captured variable, each called a thousand times.
double modCountersResult() {
  int64_t total = 0;
  for (int64_t i = 0; i < 1000; ++i) total += 1000 * (i % 7 + 1);
  return static_cast<double>(total);
}

const Workload kModCounters{
    "function makeCounter(step) {\n"
    "  var count = 0;\n"
    "  return function() {\n"
    "    count += step;\n"
    "    return count;\n"
    "  };\n"
    "}\n"
    "var total = 0;\n"
    "for (i in 0...1000) {\n"
    "  var next = makeCounter(i % 7 + 1);\n"
    "  var last = 0;\n"
    "  for (j in 0...1000) {\n"
    "    last = next();\n"
    "  }\n"
    "  total += last;\n"
    "}\n"
    "total;\n",
    "local total = 0\n"
    "  for i = 0, 999 do\n"
    "    local nextValue = makeCounter(i % 7 + 1)\n"
    "    local last = 0\n"
    "    for j = 1, 1000 do\n"
    "      last = nextValue()\n"
    "    end\n"
    "    total = total + last\n"
    "  end",
    "local function makeCounter(step)\n"
    "  local count = 0\n"
    "  return function()\n"
    "    count = count + step\n"
    "    return count\n"
    "  end\n"
    "end",
    modCountersResult(),
};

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

// The workloads by the names their child processes are started with.
struct NamedWorkload {
  const char* name;
  const Workload* workload;
};
const NamedWorkload kWorkloads[] = {
    {"fib", &kFib},          {"sum", &kSum},           {"intLoops", &kIntLoops}, {"floatLoops", &kFloatLoops},
    {"array", &kArray},      {"closures", &kClosures}, {"object", &kObject},     {"string", &kString},
    {"modFib", &kModFib},    {"modIntLoops", &kModIntLoops}, {"modArray", &kModArray}, {"modClosures", &kModClosures},
    {"modCounters", &kModCounters},
};
// The engine's own eight, then the mod author's five.
constexpr size_t kEngineWorkloads = 8;

const Workload* workloadNamed(const char* name) {
  for (const NamedWorkload& n : kWorkloads)
    if (std::strcmp(n.name, name) == 0) return n.workload;
  return nullptr;
}

// The comparison's rounds: at least kMinRounds, at most kMaxRounds, and no
// new round once kRoundSeconds of wall time have gone (so a slow machine
// still finishes in bounded time).
constexpr int kMinRounds = 3;
constexpr int kMaxRounds = 9;
constexpr double kRoundSeconds = 20.0;

// The first line a command prints, as a number of seconds; negative when the
// command fails or prints no number.
double commandSeconds(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[64] = {0};
  const bool got = std::fgets(buf, sizeof buf, p) != nullptr;
  // Reads the rest, so the child never blocks on a full pipe.
  char rest[256];
  while (std::fgets(rest, sizeof rest, p)) {
  }
  const int status = pclose(p);
  if (!got || status != 0) return -1;
  char* end = nullptr;
  const double v = std::strtod(buf, &end);
  return end != buf && v > 0 ? v : -1;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// This benchmark program's own path, for starting its child runs.
std::string selfPath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// A Lua program for one process of the comparison: the setup, one untimed
// run of the body, then one timed by os.clock (processor time), printed.
std::string luaScript(const Workload& w) {
  return std::string(w.luaSetup) +
         "\nlocal took = 0\n"
         "for rep = 1, 2 do\n"
         "  local t = os.clock()\n  " +
         w.lua +
         "\n  took = os.clock() - t\n"
         "end\n"
         "print(string.format('%.9f', took))\n";
}

// The medians of one workload timed in separate processes: the script
// interpreter (this program as a child), lua5.4 and, where installed,
// LuaJIT's interpreter, each process running the workload once untimed and
// once timed, the programs taking turns (who goes first alternates by
// round). Negative figures where a program cannot run. Cached per workload
// and path (Google Benchmark calls a benchmark function more than once).
struct Comparison {
  double emberSeconds = -1;
  double luaSeconds = -1;
  double luajitSeconds = -1;
  int rounds = 0;
};

const Comparison& compare(const char* name, const Workload& w, bool bytecode) {
  static std::map<std::pair<std::string, bool>, Comparison> cache;
  const auto key = std::make_pair(std::string(name), bytecode);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  Comparison& c = cache[key];
  const std::string self = selfPath();
  if (self.empty()) return c;
  const std::string emberCmd =
      quoted(self) + " --ember-child=" + name + (bytecode ? "" : " --tree") + " 2>/dev/null";
  std::string luaPath;
  {
    char path[] = "/tmp/ember_bench_XXXXXX.lua";
    const int fd = mkstemps(path, 4);
    if (fd >= 0) {
      const std::string script = luaScript(w);
      if (write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size())) luaPath = path;
      close(fd);
      if (luaPath.empty()) std::remove(path);
    }
  }
  std::vector<std::string> cmds{emberCmd};
  std::vector<std::vector<double>*> into;
  std::vector<double> ember, lua, luajit;
  into.push_back(&ember);
  if (!luaPath.empty()) {
    if (const char* p = luaProgram()) {
      cmds.push_back(std::string(p) + " " + luaPath + " 2>/dev/null");
      into.push_back(&lua);
    }
    if (const char* p = luajitInterpreter()) {
      cmds.push_back(std::string(p) + " " + luaPath + " 2>/dev/null");
      into.push_back(&luajit);
    }
  }
  const auto began = std::chrono::steady_clock::now();
  for (int round = 0; round < kMaxRounds; ++round) {
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (round >= kMinRounds && spent > kRoundSeconds) break;
    for (size_t k = 0; k < cmds.size(); ++k) {
      const size_t i = (k + static_cast<size_t>(round)) % cmds.size();
      const double s = commandSeconds(cmds[i]);
      if (s > 0) into[i]->push_back(s);
    }
    c.rounds = round + 1;
  }
  if (!luaPath.empty()) std::remove(luaPath.c_str());
  c.emberSeconds = median(ember);
  c.luaSeconds = median(lua);
  c.luajitSeconds = median(luajit);
  return c;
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

// A workload ready to run: an interpreter with the benchmark's object as
// `mob`, and the parsed script. The game's program sets its heap policy and
// marks its main thread first thing; releases on the main thread then take
// the cycle collector's short path, and large blocks freed by one run serve
// the next, as they do in the game.
struct Prepared {
  rt::Ref<ember::Interp> interp;
  rt::Ref<emberbench::Mob> mob;
  rt::Ref<ember::Expr> tree;
};
Prepared prepare(const Workload& w, bool bytecode) {
  rt::ProcessHeap::configure();
  rt::MainThread::init();
  Prepared p{rt::make<ember::Interp>(), rt::make<emberbench::Mob>(), nullptr};
  p.interp->useBytecode = bytecode;
  p.interp->variables->set("mob", rt::Dynamic(p.mob));
  p.tree = rt::make<ember::Parser>()->parseString(rt::String(w.ember));
  return p;
}

void runWorkload(benchmark::State& state, const char* name, bool bytecode = true) {
  const Workload& w = *workloadNamed(name);
  auto [interp, mob, tree] = prepare(w, bytecode);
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
  const Comparison& c = compare(name, w, bytecode);
  state.counters["rounds"] = c.rounds;
  if (c.emberSeconds > 0) state.counters["ember_proc_ms"] = c.emberSeconds * 1e3;
  if (c.emberSeconds > 0 && c.luaSeconds > 0) {
    state.counters["lua_ms"] = c.luaSeconds * 1e3;
    state.counters["ratio"] = c.emberSeconds / c.luaSeconds;
  } else {
    state.SetLabel(luaProgram() ? "the comparison's processes did not run" : "lua5.4 not found");
  }
  if (c.emberSeconds > 0 && c.luajitSeconds > 0) {
    state.counters["luajit_ms"] = c.luajitSeconds * 1e3;
    state.counters["ratio_joff"] = c.emberSeconds / c.luajitSeconds;
  }
  interp->variables->clear();
}

// One workload as a process of the comparison runs it: set up as in
// runWorkload, run once untimed and once timed; the processor seconds of the
// timed run, or a negative value when the script did not do its work.
double runOnce(const Workload& w, bool bytecode) {
  auto [interp, mob, tree] = prepare(w, bytecode);
  rt::Dynamic v = interp->execute(tree);
  v = rt::Dynamic();
  const double t0 = bench::threadSeconds();
  v = interp->execute(tree);
  const double t1 = bench::threadSeconds();
  const bool did = didWork(w, v, *mob, 2);
  v = rt::Dynamic();
  interp->variables->clear();
  return did ? t1 - t0 : -1;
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

void BM_EmberFib27(benchmark::State& s) { runWorkload(s, "fib"); }
void BM_EmberSumLoop(benchmark::State& s) { runWorkload(s, "sum"); }
void BM_EmberIntLoops(benchmark::State& s) { runWorkload(s, "intLoops"); }
void BM_EmberFloatLoops(benchmark::State& s) { runWorkload(s, "floatLoops"); }
void BM_EmberArray(benchmark::State& s) { runWorkload(s, "array"); }
void BM_EmberClosures(benchmark::State& s) { runWorkload(s, "closures"); }
void BM_EmberGameObject(benchmark::State& s) { runWorkload(s, "object"); }
void BM_EmberStringBuild(benchmark::State& s) { runWorkload(s, "string"); }

BENCHMARK(BM_EmberFib27)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberSumLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberIntLoops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberFloatLoops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberClosures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberGameObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberStringBuild)->Unit(benchmark::kMillisecond);

void BM_EmberModderFib(benchmark::State& s) { runWorkload(s, "modFib"); }
void BM_EmberModderIntLoops(benchmark::State& s) { runWorkload(s, "modIntLoops"); }
void BM_EmberModderArray(benchmark::State& s) { runWorkload(s, "modArray"); }
void BM_EmberModderClosures(benchmark::State& s) { runWorkload(s, "modClosures"); }
void BM_EmberModderCounters(benchmark::State& s) { runWorkload(s, "modCounters"); }

BENCHMARK(BM_EmberModderFib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberModderIntLoops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberModderArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberModderClosures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmberModderCounters)->Unit(benchmark::kMillisecond);

// The geometric mean of the ratios against lua5.4 of the workloads
// [from, to) of kWorkloads (the goal: at most 1.0), from the same comparisons
// as the benchmarks above (run here when those were filtered out).
void reportGeomean(benchmark::State& state, size_t from, size_t to) {
  for (auto _ : state) {
  }
  double logSum = 0;
  int n = 0;
  for (size_t i = from; i < to; ++i) {
    const NamedWorkload& nw = kWorkloads[i];
    const Comparison& c = compare(nw.name, *nw.workload, true);
    if (c.emberSeconds <= 0 || c.luaSeconds <= 0) continue;
    logSum += std::log(c.emberSeconds / c.luaSeconds);
    ++n;
  }
  if (n == 0) {
    state.SetLabel(luaProgram() ? "the comparison's processes did not run" : "lua5.4 not found");
    return;
  }
  state.counters["workloads"] = n;
  state.counters["geomean_ratio"] = std::exp(logSum / n);
}

void BM_EmberLuaGeomean(benchmark::State& state) { reportGeomean(state, 0, kEngineWorkloads); }
void BM_EmberModderGeomean(benchmark::State& state) {
  reportGeomean(state, kEngineWorkloads, std::size(kWorkloads));
}

BENCHMARK(BM_EmberModderGeomean)->Iterations(1);
BENCHMARK(BM_EmberLuaGeomean)->Iterations(1);

void BM_EmberTreeFib27(benchmark::State& s) { runWorkload(s, "fib", false); }
void BM_EmberTreeSumLoop(benchmark::State& s) { runWorkload(s, "sum", false); }
void BM_EmberTreeIntLoops(benchmark::State& s) { runWorkload(s, "intLoops", false); }
void BM_EmberTreeFloatLoops(benchmark::State& s) { runWorkload(s, "floatLoops", false); }
void BM_EmberTreeArray(benchmark::State& s) { runWorkload(s, "array", false); }
void BM_EmberTreeClosures(benchmark::State& s) { runWorkload(s, "closures", false); }
void BM_EmberTreeGameObject(benchmark::State& s) { runWorkload(s, "object", false); }
void BM_EmberTreeStringBuild(benchmark::State& s) { runWorkload(s, "string", false); }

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

int emberbench::runChildIfAsked(int argc, char** argv) {
  constexpr const char* kFlag = "--ember-child=";
  if (argc < 2 || std::strncmp(argv[1], kFlag, std::strlen(kFlag)) != 0) return -1;
  const char* name = argv[1] + std::strlen(kFlag);
  const bool tree = argc > 2 && std::strcmp(argv[2], "--tree") == 0;
  const Workload* w = workloadNamed(name);
  if (!w) {
    std::fprintf(stderr, "no script workload named %s\n", name);
    return 2;
  }
  const double seconds = runOnce(*w, !tree);
  if (seconds < 0) {
    std::fprintf(stderr, "the script %s did not compute its result\n", name);
    return 3;
  }
  std::printf("%.9f\n", seconds);
  return 0;
}
