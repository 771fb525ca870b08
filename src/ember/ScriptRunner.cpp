#include "ember/ScriptRunner.hpp"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <unordered_map>

#include "ember/Parser.hpp"
#include "ember/PlayBudget.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace ember {

// The load figure: what a run takes until play begins (PlayBudget::begin
// puts the in-play figure here).
int64_t ScriptRunner::stepsPerRun = 10'000'000;
int64_t ScriptRunner::memoryPerRun = int64_t{256} << 20;
size_t ScriptRunner::cachedTrees = 256;

namespace {
int64_t g_parses = 0;
}  // namespace

namespace {

// Longest failure text a trace line repeats.
constexpr size_t kMaxReason = 400;

struct Cache {
  rt::Ref<Parser> parser = rt::make<Parser>();
  std::unordered_map<rt::String, rt::Ref<Expr>> trees;
};

Cache& cache() {
  static thread_local Cache c;
  return c;
}

std::string shortened(std::string s) {
  if (s.size() <= kMaxReason) return s;
  size_t n = kMaxReason;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
  s += "...";
  return s;
}

std::string reportLine(const rt::String& source, const std::string& what) {
  std::string line = source.isNull() ? std::string("script") : source.std();
  line += ": ";
  line += what;
  return line;
}

void report(const rt::String& source, const std::string& what) {
  RT_TRACE(rt::Dynamic(rt::String(reportLine(source, what))));
}

// The trace text of a failure caught from a run (with no budget installed).
std::string describe(const std::exception_ptr& failure, int64_t steps, int64_t memory) {
  try {
    std::rethrow_exception(failure);
  } catch (const rt::LimitExceeded& e) {
    std::string s = "script stopped: ";
    s += e.what();
    if (e.which() == rt::LimitExceeded::Limit::Steps)
      s += " (" + std::to_string(steps) + " steps per run)";
    else
      s += " (" + std::to_string(memory) + " bytes per run)";
    return s;
  } catch (...) {
    return "script failed: " + shortened(rt::currentExceptionValue().toString().std());
  }
}

}  // namespace

rt::Ref<Expr> ScriptRunner::parse(const rt::String& script) {
  Cache& c = cache();
  if (auto it = c.trees.find(script); it != c.trees.end()) return it->second;
  ++g_parses;
  rt::Ref<Expr> tree = c.parser->parseString(script);
  if (c.trees.size() >= cachedTrees) c.trees.clear();
  if (cachedTrees > 0) c.trees.emplace(script, tree);
  return tree;
}

void ScriptRunner::clearCache() { cache().trees.clear(); }

int64_t ScriptRunner::parses() { return g_parses; }

rt::Dynamic ScriptRunner::run(Interp& interp, const rt::String& script, const rt::String& source,
                              const rt::Ref<Scope>& locals) {
  rt::Ref<Expr> tree;
  try {
    tree = parse(script);
  } catch (...) {
    report(source, describe(std::current_exception(), stepsPerRun, memoryPerRun));
    return rt::Dynamic();
  }
  return run(interp, tree, source, locals);
}

int64_t ScriptRunner::loadStepsPerRun() { return PlayBudget::loadSteps(); }

rt::Dynamic ScriptRunner::run(Interp& interp, const rt::Ref<Expr>& tree, const rt::String& source,
                              const rt::Ref<Scope>& locals) {
  std::string failure;
  rt::Dynamic result = tryRun(interp, tree, source, failure, locals);
  if (!failure.empty()) RT_TRACE(rt::Dynamic(rt::String(failure)));
  return result;
}

rt::Dynamic ScriptRunner::tryRun(Interp& interp, const rt::Ref<Expr>& tree, const rt::String& source,
                                 std::string& failureLine, const rt::Ref<Scope>& locals) {
  failureLine.clear();
  const int64_t steps = stepsPerRun, memory = memoryPerRun;
  rt::RunBudget* outer = rt::RunBudget::current();
  // A run of its own in play is one frame's: a script that keeps spending
  // all of it is switched off (see PlayBudget).
  // Callers name a kind of script (every structure's "onTick"): its parse
  // trees are counted apart, so one mod's runaway switches off only its own.
  std::optional<PlayBudget::Run> play;
  if (!outer && PlayBudget::active()) {
    if (PlayBudget::tracking() && PlayBudget::switchedOff(source, tree.get())) return rt::Dynamic();
    play.emplace();
  }
  std::exception_ptr failure;
  bool limit = false;
  rt::Dynamic result;
  {
    rt::RunBudget own(steps, memory);
    rt::RunBudget::Use use(outer ? outer : &own);
    try {
      result = interp.execute(tree, locals);
    } catch (const rt::LimitExceeded&) {
      failure = std::current_exception();
      limit = true;
    } catch (...) {
      failure = std::current_exception();
    }
    // The result stays, but what it holds is no longer this run's concern.
  }
  if (play && limit) {
    try {
      std::rethrow_exception(failure);
    } catch (const rt::LimitExceeded& e) {
      PlayBudget::stopped(source, PlayBudget::reason(e), tree.get());
    }
    return rt::Dynamic();
  }
  if (play && PlayBudget::tracking()) PlayBudget::finished(source, tree.get());
  if (!failure) return result;
  failureLine = reportLine(source, describe(failure, steps, memory));
  return rt::Dynamic();
}

}  // namespace ember
