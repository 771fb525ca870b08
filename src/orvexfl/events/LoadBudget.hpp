#pragma once
// The run budgets of a data load. Mods come from a public service, so a
// mod's "init" block (with the files it includes and every script they run)
// must not hold up start-up, and neither may many such mods together:
// - each mod's load runs under an rt::RunBudget of its own, `stepsPerMod`
//   steps (spent in about a second by the costliest kind of work) and
//   ember::ScriptRunner's memory allowance;
// - the mods of one whole load together get `stepsPerLoad` steps: a mod's
//   budget is the smaller of `stepsPerMod` and what the whole load has left,
//   and once nothing is left every further mod stops at its first step;
// - a load started inside a budgeted run (a reload a script asks for) draws
//   on that run's budget too.
// A mod whose budget ran out fails with the budget's text: "Step budget
// exhausted", or "Step budget of all mods exhausted" when it was the whole
// load's that ran out, or "Memory allowance exhausted". The whole load keeps
// the names of the mods it stopped, in order, and `report` writes them in
// one trace line at its end.
//
// The loader (ModHandler) makes one LoadBudget per load and one
// LoadBudget::Mod around each mod's load. Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/RunBudget.hpp"
#include "runtime/String.hpp"

namespace orvexfl::events {

class LoadBudget {
 public:
  // Settings, read when a mod's load starts.
  static int64_t stepsPerMod;
  static int64_t stepsPerLoad;
  // The text of a mod stopped because the whole load's steps ran out.
  static const char* wholeLoadText() noexcept;

  // Starts a whole load; it is the current one until destroyed (a load
  // started meanwhile is current in its turn, then this one again).
  LoadBudget();
  ~LoadBudget();
  LoadBudget(const LoadBudget&) = delete;
  LoadBudget& operator=(const LoadBudget&) = delete;

  // The current whole load, or null.
  static LoadBudget* current() noexcept;

  // Steps the whole load has left.
  int64_t stepsLeft() const noexcept { return left_; }
  // The mods stopped by a budget so far, in load order.
  const std::vector<rt::String>& stopped() const noexcept { return stopped_; }
  // One trace line naming the stopped mods ("Load budget: stopped mods: a, b"),
  // none when no mod was stopped.
  void report() const;

  // One mod's load: installs its budget for the lifetime of the guard; at
  // the end the steps it used are taken from the whole load (and from an
  // outer budget), and the mod is noted when its budget ran out.
  class Mod {
   public:
    explicit Mod(rt::String name);
    ~Mod();
    Mod(const Mod&) = delete;
    Mod& operator=(const Mod&) = delete;
    // The budget the mod's load runs under.
    const rt::RunBudget& budget() const noexcept { return own_; }

   private:
    rt::String name_;
    LoadBudget* whole_;
    rt::RunBudget* outer_;
    rt::RunBudget own_;
    int64_t startSteps_ = 0;
    int64_t startMemory_ = 0;
    std::optional<rt::RunBudget::Use> use_;
  };

 private:
  int64_t left_;
  std::vector<rt::String> stopped_;
  LoadBudget* previous_;
};

}  // namespace orvexfl::events
