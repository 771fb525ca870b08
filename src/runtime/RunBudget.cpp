#include "runtime/RunBudget.hpp"

namespace rt {

const char* RunBudget::stepsText() noexcept { return "Step budget exhausted"; }
const char* RunBudget::memoryText() noexcept { return "Memory allowance exhausted"; }

void RunBudget::stepsOut() {
  steps = 0;
  exhausted_ = true;
  if (overdrawn_) throw LimitExceeded(LimitExceeded::Limit::Memory, memoryText());
  throw LimitExceeded(LimitExceeded::Limit::Steps, stepsMessage ? stepsMessage : stepsText());
}

void RunBudget::memoryOut() {
  // Steps go too: code that swallows the failure cannot run on.
  memory = 0;
  if (steps > 0) steps = 0;
  overdrawn_ = true;
  exhausted_ = true;
  throw LimitExceeded(LimitExceeded::Limit::Memory, memoryText());
}

}  // namespace rt
