#include "ember/PlayBudget.hpp"

#include <unordered_map>

#include "ember/ScriptRunner.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Trace.hpp"

namespace ember {

// A plain `while (true) {}` spends 100,000 steps in about 20 ms in the debug
// build, some ten times less optimised (bench/PlayBudgetBench.cpp times each
// kind of runaway work against it); the game's own scripts stay well below
// it (a new game's start and first walk stop none).
int64_t PlayBudget::stepsPerRun = kDefaultSteps;
int32_t PlayBudget::strikes = 3;

namespace {

struct State {
  bool active = false;
  int64_t loadSteps = 0;  // ScriptRunner::stepsPerRun when play began
  int32_t running = 0;
  rt::String blamed;  // the innermost script of the stop under way
  // Per script: its stops in a row (strikes or more: switched off), and
  // whether its stop has been reported.
  struct Count {
    int32_t inARow = 0;
    bool reported = false;
  };
  std::unordered_map<rt::String, Count> counts;
};

State& state() {
  static State s;
  return s;
}

void trace(const rt::String& where, const std::string& what) {
  std::string line = where.isNull() ? std::string("script") : where.std();
  line += ": ";
  line += what;
  RT_TRACE(rt::Dynamic(rt::String(line)));
}

int64_t bounded(int64_t steps, int64_t loadSteps) {
  if (steps < PlayBudget::kMinSteps) steps = PlayBudget::kMinSteps;
  if (loadSteps >= 0 && steps > loadSteps) steps = loadSteps;
  return steps;
}

}  // namespace

void PlayBudget::begin() {
  State& s = state();
  if (s.active) return;
  s.active = true;
  s.loadSteps = ScriptRunner::stepsPerRun;
  ScriptRunner::stepsPerRun = bounded(stepsPerRun, s.loadSteps);
}

void PlayBudget::end() {
  State& s = state();
  if (!s.active) return;
  s.active = false;
  ScriptRunner::stepsPerRun = s.loadSteps;
}

bool PlayBudget::active() noexcept { return state().active; }

int64_t PlayBudget::loadSteps() noexcept {
  const State& s = state();
  return s.active ? s.loadSteps : ScriptRunner::stepsPerRun;
}

void PlayBudget::setSteps(int64_t steps) {
  State& s = state();
  stepsPerRun = bounded(steps, s.active ? s.loadSteps : ScriptRunner::stepsPerRun);
  if (s.active) ScriptRunner::stepsPerRun = stepsPerRun;
}

bool PlayBudget::switchedOff(const rt::String& where) {
  const State& s = state();
  if (s.counts.empty()) return false;
  auto it = s.counts.find(where);
  return it != s.counts.end() && it->second.inARow >= strikes;
}

void PlayBudget::clear() { state().counts.clear(); }

bool PlayBudget::running() noexcept { return state().running > 0; }

PlayBudget::Run::Run() noexcept {
  State& s = state();
  if (s.running++ == 0) s.blamed = rt::String();
}

PlayBudget::Run::~Run() {
  State& s = state();
  if (--s.running == 0) s.blamed = rt::String();
}

void PlayBudget::blame(const rt::String& where) {
  State& s = state();
  if (s.running > 0 && s.blamed.isNull()) s.blamed = where;
}

bool PlayBudget::blamed() noexcept { return !state().blamed.isNull(); }

bool PlayBudget::tracking() noexcept { return !state().counts.empty(); }

void PlayBudget::stopped(const rt::String& owner, const std::string& reason) { stopped(owner, reason, owner); }

void PlayBudget::stopped(const rt::String& owner, const std::string& reason, const rt::String& ownerKey) {
  State& s = state();
  const rt::String where = s.blamed.isNull() ? owner : s.blamed;
  const rt::String key = s.blamed.isNull() ? ownerKey : s.blamed;
  s.blamed = rt::String();
  State::Count& c = s.counts[key];
  if (c.inARow >= strikes) return;
  ++c.inARow;
  if (!c.reported) {
    c.reported = true;
    trace(where, "script stopped: " + reason);
  }
  if (c.inARow >= strikes)
    trace(where, "switched off for this session: it ran out of its budget " + std::to_string(c.inARow) +
                     " times in a row");
}

void PlayBudget::finished(const rt::String& where) {
  State& s = state();
  if (s.counts.empty()) return;
  auto it = s.counts.find(where);
  if (it != s.counts.end() && it->second.inARow < strikes) it->second.inARow = 0;
}

std::string PlayBudget::reason(const std::exception& limit) {
  std::string s = limit.what();
  const auto* e = dynamic_cast<const rt::LimitExceeded*>(&limit);
  if (e && e->which() == rt::LimitExceeded::Limit::Memory)
    s += " (" + std::to_string(ScriptRunner::memoryPerRun) + " bytes per run)";
  else
    s += " (" + std::to_string(ScriptRunner::stepsPerRun) + " steps per run)";
  return s;
}

}  // namespace ember
