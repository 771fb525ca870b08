#include "runtime/RunBudget.hpp"

namespace rt {

thread_local RunBudget* RunBudget::t_current = nullptr;

const char* RunBudget::stepsText() noexcept { return "Step budget exhausted"; }
const char* RunBudget::memoryText() noexcept { return "Memory allowance exhausted"; }

void RunBudget::takeSteps(int64_t n) {
  if (n < 0) n = 0;
  if (n > steps) {
    steps = 0;
    throw LimitExceeded(LimitExceeded::Limit::Steps, stepsText());
  }
  steps -= n;
}

void RunBudget::takeMemory(int64_t bytes) {
  if (bytes < 0) bytes = 0;
  if (bytes > memory) {
    memory = 0;
    throw LimitExceeded(LimitExceeded::Limit::Memory, memoryText());
  }
  memory -= bytes;
}

}  // namespace rt
