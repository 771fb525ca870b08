#pragma once
// The work and memory allowance of one script run. Scripts from data, mods,
// saves and the network must not freeze the game or exhaust its memory: the
// interpreter charges a step per loop pass and call, and built-in operations
// reachable from scripts (array copies, searches, joins, text forms, string
// splitting, growth) charge in proportion to the work they do and the bytes
// they allocate.
//
// A budget is installed for the current thread with RunBudget::Use; code that
// runs with none installed is never charged. Running out throws
// rt::LimitExceeded, which is not an rt::Throw: a script's try/catch does not
// stop it, so the run ends and the host reports it, and the interpreter stays
// usable.

#include <cstdint>
#include <exception>
#include <string>

namespace rt {

class LimitExceeded : public std::exception {
 public:
  enum class Limit : uint8_t { Steps, Memory };
  LimitExceeded(Limit which, std::string message) : which_(which), message_(std::move(message)) {}
  Limit which() const noexcept { return which_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  Limit which_;
  std::string message_;
};

class RunBudget {
 public:
  // Steps and bytes left; negative means unlimited.
  int64_t steps = -1;
  int64_t memory = -1;

  RunBudget() = default;
  RunBudget(int64_t stepLimit, int64_t memoryLimit) : steps(stepLimit), memory(memoryLimit) {}

  // The budget charged on this thread, or null.
  static RunBudget* current() noexcept { return t_current; }

  // Installs a budget for the lifetime of the guard (nesting restores the
  // outer one). Installing null runs the scope unbudgeted.
  class Use {
   public:
    explicit Use(RunBudget* b) noexcept : prev_(t_current) { t_current = b; }
    ~Use() { t_current = prev_; }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    RunBudget* prev_;
  };

  // Charge the current budget, if any; throw LimitExceeded when it runs out.
  static void chargeSteps(int64_t n) {
    if (RunBudget* b = t_current; b && b->steps >= 0) b->takeSteps(n);
  }
  static void chargeMemory(int64_t bytes) {
    if (RunBudget* b = t_current; b && b->memory >= 0) b->takeMemory(bytes);
  }
  // Work of `n` elements or bytes, at `perStep` of them per step.
  static void chargeWork(int64_t n, int64_t perStep = 64) {
    if (RunBudget* b = t_current; b && b->steps >= 0) b->takeSteps(n / perStep);
  }

  // The texts of the two limits ("Step budget exhausted", "Memory allowance exhausted").
  static const char* stepsText() noexcept;
  static const char* memoryText() noexcept;

 private:
  void takeSteps(int64_t n);
  void takeMemory(int64_t bytes);
  static thread_local RunBudget* t_current;
};

}  // namespace rt
