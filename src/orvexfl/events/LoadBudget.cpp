#include "orvexfl/events/LoadBudget.hpp"

#include <algorithm>
#include <string>

#include "ember/ScriptRunner.hpp"
#include "runtime/Trace.hpp"

namespace orvexfl::events {

// Exhausting stepsPerMod takes at most about a second with the costliest
// kind of step in the optimised build (bench/LoadBudgetBench.cpp: 0.05 to
// 0.35 microseconds a step, string building and chosen elements the
// costliest); the core data's own load takes some thousands. All mods
// together may take three times that.
int64_t LoadBudget::stepsPerMod = 2'000'000;
int64_t LoadBudget::stepsPerLoad = 6'000'000;

namespace {

LoadBudget* s_current = nullptr;

// The smaller of two limits, where a negative one is no limit.
int64_t lesser(int64_t a, int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace

const char* LoadBudget::wholeLoadText() noexcept { return "Step budget of all mods exhausted"; }

LoadBudget::LoadBudget() : left_(stepsPerLoad), previous_(s_current) { s_current = this; }

LoadBudget::~LoadBudget() { s_current = previous_; }

LoadBudget* LoadBudget::current() noexcept { return s_current; }

void LoadBudget::report() const {
  if (stopped_.empty()) return;
  std::string line = "Load budget: stopped mods: ";
  for (size_t i = 0; i < stopped_.size(); ++i) {
    if (i > 0) line += ", ";
    line += stopped_[i].isNull() ? std::string("null") : stopped_[i].std();
  }
  RT_TRACE(rt::Dynamic(rt::String(line)));
}

LoadBudget::Mod::Mod(rt::String name)
    : name_(std::move(name)), whole_(LoadBudget::current()), outer_(rt::RunBudget::current()) {
  int64_t steps = stepsPerMod;
  if (whole_ && whole_->left_ >= 0 && (steps < 0 || whole_->left_ < steps)) {
    steps = whole_->left_;
    own_.stepsMessage = wholeLoadText();
  }
  if (outer_ && outer_->steps >= 0 && (steps < 0 || outer_->steps < steps)) {
    steps = outer_->steps;
    own_.stepsMessage = nullptr;  // the outer run's own budget is what ran out
  }
  own_.steps = steps;
  own_.memory = lesser(ember::ScriptRunner::memoryPerRun, outer_ ? outer_->memory : -1);
  startSteps_ = own_.steps;
  startMemory_ = own_.memory;
  use_.emplace(&own_);
}

LoadBudget::Mod::~Mod() {
  use_.reset();
  const int64_t used = startSteps_ >= 0 ? startSteps_ - std::max<int64_t>(own_.steps, 0) : 0;
  if (whole_ && whole_->left_ >= 0) whole_->left_ = std::max<int64_t>(0, whole_->left_ - used);
  if (outer_) {
    if (outer_->steps >= 0) outer_->steps = std::max<int64_t>(0, outer_->steps - used);
    if (outer_->memory >= 0 && startMemory_ >= 0)
      outer_->memory = std::max<int64_t>(0, outer_->memory - (startMemory_ - own_.memory));
  }
  if (own_.exhausted() && whole_) {
    try {
      whole_->stopped_.push_back(name_);
    } catch (...) {
      // Out of memory while noting it: the mod's own failure line names it.
    }
  }
}

}  // namespace orvexfl::events
