#pragma once
// The work and memory allowance of one script run. Scripts from data, mods,
// saves and the network must not freeze the game or exhaust its memory: the
// interpreter charges a step per loop pass and call, and built-in operations
// reachable from scripts (array copies, searches, joins, text forms, string
// splitting, growth) charge in proportion to the work they do and the bytes
// they allocate.
//
// A budget is installed for the current thread with RunBudget::Use; code that
// runs with none installed is never charged (the cost is one thread-local
// load and a branch).
//
// The memory allowance bounds what a run holds: strings, arrays, records,
// maps, script functions and variable cells charge it when made (the heap
// block of the object itself, heapBytes) and when their storage grows, and
// give back what they hold when freed during the run (releaseMemory; never
// more than the run was charged, so values made before the run cannot raise
// its allowance).
// Transient buffers sized by values that already exist (sort copies, text
// form buffers) cost steps only.
//
// Running out throws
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
  // What running out of steps reports, when not stepsText() (a budget
  // whose steps are the rest of a larger one names that one).
  const char* stepsMessage = nullptr;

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
    if (RunBudget* b = t_current) b->takeSteps(n);
  }
  static void chargeMemory(int64_t bytes) {
    if (RunBudget* b = t_current) b->takeMemory(bytes);
  }
  // Work of `n` elements or bytes, at `perStep` of them per step (work
  // under one step is free and costs no look-up).
  static void chargeWork(int64_t n, int64_t perStep = 64) {
    if (n < perStep) return;
    if (RunBudget* b = t_current) b->takeSteps(n / perStep);
  }
  // Both at once, for an operation that visits `n` elements or bytes and
  // allocates `bytes`: steps are charged first, so a run cut off by both
  // reports the step budget.
  static void chargeWorkAndMemory(int64_t n, int64_t bytes, int64_t perStep = 64) {
    if (RunBudget* b = t_current) {
      b->takeSteps(n / perStep);
      b->takeMemory(bytes);
    }
  }
  // Memory for `count` new items of `itemSize` bytes each, with the step
  // cost of filling them (`perStep` items per step: copying a value costs
  // about a sixteenth of a loop pass); memory is charged
  // first, so an allocation past both limits reports the allowance. Counts
  // past 2^40 are charged as 2^40 so the products cannot overflow.
  static void chargeItems(int64_t count, int64_t itemSize, int64_t perStep = 16) {
    if (RunBudget* b = t_current; b && count > 0) {
      if (count > (int64_t{1} << 40)) count = int64_t{1} << 40;
      b->takeMemory(count * itemSize);
      b->takeSteps(count / perStep);
    }
  }
  // A new block of `count` items of `itemSize` bytes (an array's storage
  // made at its length): the heap block it takes, and the steps of filling
  // it as chargeItems counts them.
  static void chargeBlock(int64_t count, int64_t itemSize, int64_t perStep = 16) {
    if (RunBudget* b = t_current; b && count > 0) {
      if (count > (int64_t{1} << 40)) count = int64_t{1} << 40;
      b->takeMemory(heapBytes(count * itemSize));
      b->takeSteps(count / perStep);
    }
  }
  // Records bytes already allocated, where the allocation cannot throw
  // (string storage, reached from code that must not fail). A run that goes
  // past its allowance this way is stopped at its next step charge, with
  // the memory text.
  static void noteMemory(int64_t bytes) noexcept {
    if (RunBudget* b = t_current; b && b->memory >= 0) b->noteMem(bytes);
  }
  // Gives back memory of a value freed while the budget is installed.
  static void releaseMemory(int64_t bytes) noexcept {
    if (RunBudget* b = t_current; b && b->held_ > 0) b->release(bytes);
  }

  // What one heap block asked for `bytes` takes: the allocator's 8-byte
  // header, rounded up to 16 bytes, at least 32 (as glibc's malloc does).
  // A small object costs its block, not its sizeof.
  static constexpr int64_t heapBytes(int64_t bytes) noexcept {
    if (bytes <= 0) return 0;
    const int64_t block = (bytes + 8 + 15) & ~int64_t{15};
    return block < 32 ? 32 : block;
  }
  // The block of a new object of `size` bytes (its header and fixed
  // fields), noted where it is made: a constructor cannot fail, so a run
  // past its allowance this way stops at its next step (see noteMemory).
  // Its destructor gives the same back with releaseObject.
  static void noteObject(int64_t size) noexcept { noteMemory(heapBytes(size)); }
  static void releaseObject(int64_t size) noexcept { releaseMemory(heapBytes(size)); }

  // The texts of the two limits ("Step budget exhausted", "Memory allowance exhausted").
  static const char* stepsText() noexcept;
  static const char* memoryText() noexcept;

  // Which limit this budget ran out of, if any.
  bool exhausted() const noexcept { return exhausted_; }
  // The memory charged to this budget and not given back.
  int64_t held() const noexcept { return held_; }

 private:
  void takeSteps(int64_t n) {
    if (steps < 0) return;
    if (n > steps) stepsOut();
    steps -= n > 0 ? n : 0;
  }
  void takeMemory(int64_t bytes) {
    if (memory < 0 || bytes <= 0) return;
    if (bytes > memory) memoryOut();
    memory -= bytes;
    held_ += bytes;
  }
  void noteMem(int64_t bytes) noexcept {
    if (bytes <= 0) return;
    memory -= bytes;
    held_ += bytes;
    if (memory < 0) {
      memory = 0;
      overdrawn_ = true;
      steps = 0;  // the next step charge throws
    }
  }
  void release(int64_t bytes) noexcept {
    if (bytes > held_) bytes = held_;
    if (bytes <= 0) return;
    held_ -= bytes;
    memory += bytes;
  }
  [[noreturn]] void stepsOut();
  [[noreturn]] void memoryOut();

  int64_t held_ = 0;        // charged and not given back
  bool overdrawn_ = false;  // memory went past the allowance in noteMemory
  bool exhausted_ = false;
  // Constant-initialised and defined here: every reader loads it directly,
  // without the call that would first run a dynamic initialiser.
  static inline constinit thread_local RunBudget* t_current = nullptr;
};

}  // namespace rt
