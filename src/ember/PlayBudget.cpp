#include "ember/PlayBudget.hpp"

#include <unordered_map>

#include "ember/ScriptRunner.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Trace.hpp"

namespace ember {

// In the optimised build, a runaway of 100,000 steps took 1.2 ms (array
// copies) to 11 ms (string building) (bench/PlayBudgetBench.cpp,
// BM_InPlayRunaway): half of that keeps the worst kind near a third of a
// 60 Hz frame, so a runaway stutters until it is switched off. The game's
// own scripts stay well below it (a new game's start and first walk stop
// none).
int64_t PlayBudget::stepsPerRun = kDefaultSteps;
int32_t PlayBudget::strikes = 3;

namespace {

struct State {
  int64_t loadSteps = 0;  // ScriptRunner::stepsPerRun when play began
  rt::String blamed;  // the innermost script of the stop under way
  // Per script: its stops in a row (strikes or more: switched off), and
  // whether its stop has been reported.
  struct Count {
    int32_t inARow = 0;
    bool reported = false;
  };
  struct Key {
    rt::String where;
    const void* tree;
    bool operator==(const Key& o) const noexcept { return tree == o.tree && where == o.where; }
  };
  struct KeyHash {
    size_t operator()(const Key& k) const noexcept {
      return std::hash<rt::String>()(k.where) ^ (std::hash<const void*>()(k.tree) * 0x9E3779B97F4A7C15ull);
    }
  };
  std::unordered_map<Key, Count, KeyHash> counts;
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
  if (active_) return;
  active_ = true;
  s.loadSteps = ScriptRunner::stepsPerRun;
  ScriptRunner::stepsPerRun = bounded(stepsPerRun, s.loadSteps);
}

void PlayBudget::end() {
  State& s = state();
  if (!active_) return;
  active_ = false;
  ScriptRunner::stepsPerRun = s.loadSteps;
}


int64_t PlayBudget::loadSteps() noexcept {
  const State& s = state();
  return active_ ? s.loadSteps : ScriptRunner::stepsPerRun;
}

void PlayBudget::setSteps(int64_t steps) {
  State& s = state();
  stepsPerRun = bounded(steps, active_ ? s.loadSteps : ScriptRunner::stepsPerRun);
  if (active_) ScriptRunner::stepsPerRun = stepsPerRun;
}

bool PlayBudget::switchedOff(const rt::String& where, const void* tree) {
  const State& s = state();
  if (s.counts.empty()) return false;
  auto it = s.counts.find(State::Key{where, tree});
  return it != s.counts.end() && it->second.inARow >= strikes;
}

void PlayBudget::clear() {
  state().counts.clear();
  tracking_ = false;
}

void PlayBudget::forgetBlame() noexcept {
  state().blamed = rt::String();
  blamed_ = false;
}

void PlayBudget::blame(const rt::String& where) {
  State& s = state();
  if (running_ > 0 && !blamed_ && !where.isNull()) {
    s.blamed = where;
    blamed_ = true;
  }
}

void PlayBudget::stopped(const rt::String& owner, const std::string& reason) { stopped(owner, reason, nullptr); }

void PlayBudget::stopped(const rt::String& owner, const std::string& reason, const void* tree) {
  State& s = state();
  // A stop blamed on a nested script counts against that script.
  const rt::String where = s.blamed.isNull() ? owner : s.blamed;
  const void* const key = s.blamed.isNull() ? tree : nullptr;
  forgetBlame();
  State::Count& c = s.counts[State::Key{where, key}];
  tracking_ = true;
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

void PlayBudget::finished(const rt::String& where, const void* tree) {
  State& s = state();
  if (s.counts.empty()) return;
  auto it = s.counts.find(State::Key{where, tree});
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
