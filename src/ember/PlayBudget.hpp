#pragma once
// What a script run in play may spend, and what becomes of a script that
// spends it. Loading has generous budgets (ScriptRunner's load figure, the
// mod budgets of orvexfl::events::LoadBudget); once loading has ended, every
// script the game runs inside a frame (event scripts, conditions, NPC jobs,
// enemy and attack scripts, structure ticks, HUD and window scripts) must
// end well within one frame, or a mod's `while (true) {}` stops the frames.
//
// - `begin` (the frame hub calls it on its first frame with no load under
//   way) switches ScriptRunner::stepsPerRun, the figure every run that
//   starts outside a budget takes, to `stepsPerRun`; `end` puts the load
//   figure back. Area generation keeps the load figure
//   (ScriptRunner::loadStepsPerRun): a new area is made in one go.
// - A run that owns its budget in play is a `Run`: the places that start
//   such runs (ScriptRunner::run, the event-script interpreter's outermost
//   run and evaluation) make one, naming the script by its mod, file and
//   element ("mod Wolves, data/mods/wolves/, enemy 'wolf', inRange").
// - A run stopped by its budget is reported once per script ("<where>:
//   script stopped: Step budget exhausted (50000 steps per run)"); a script
//   stopped `strikes` times in a row is switched off for the rest of the
//   session with one more line ("<where>: switched off for this session: it
//   ran out of its budget 3 times in a row"), and its runs are skipped from
//   then on. A run that ends within its budget clears the script's count.
//
// Main thread only.

#include <cstdint>
#include <exception>
#include <string>

#include "ember/ScriptRunner.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/String.hpp"

namespace ember {

class PlayBudget {
 public:
  // Settings: steps of a run in play (the "script_steps" setting; see
  // PlayBudget.cpp for the measurement behind the default) and the
  // stops in a row that switch a script off.
  static int64_t stepsPerRun;
  static int32_t strikes;
  static constexpr int64_t kDefaultSteps = 50'000;
  // The fewest steps the setting may give a run: the game's own frame
  // scripts need some thousands.
  static constexpr int64_t kMinSteps = 10'000;

  // Loading has ended: runs take the in-play figure from now on.
  static void begin();
  // Back to the load figure (a reset of the engine, tests).
  static void end();
  static bool active() noexcept { return active_; }
  // The load figure: ScriptRunner::stepsPerRun, or what it held before play began.
  static int64_t loadSteps() noexcept;

  // Sets the in-play figure (values under kMinSteps or above the load
  // figure are brought inside), applied at once when play has begun.
  static void setSteps(int64_t steps);

  // Whether the script named `where` has been switched off. A `tree` tells
  // apart runs that one caller names alike (every structure's "onTick"):
  // runs of different parse trees are different scripts.
  static bool switchedOff(const rt::String& where, const void* tree = nullptr);
  // Forgets every count and switch-off (a new session, tests).
  static void clear();

  // A run in play that owns its budget, for the length of the guard: the
  // places that start such runs make one, and report its end with
  // `stopped` (its budget ran out: reported as described above, `reason`
  // being the limit's text with the figure) or `finished` (it ended within
  // it). While one is running, the limit reports of the event scripts
  // inside it are left to it.
  class Run {
   public:
    Run() noexcept {
      if (running_++ == 0 && blamed_) forgetBlame();
    }
    ~Run() {
      if (--running_ == 0 && blamed_) forgetBlame();
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
  };
  static bool running() noexcept { return running_ > 0; }
  static void stopped(const rt::String& where, const std::string& reason);
  // The same for a script told apart by its parse tree (see switchedOff).
  static void stopped(const rt::String& where, const std::string& reason, const void* tree);
  // Names the script where a budget ran out, as the stop passes through a
  // run nested in another (a condition asked inside a running script):
  // the innermost one named is the one `stopped` reports and counts, not
  // the run that owned the budget. Only while a Run is under way.
  static void blame(const rt::String& where);
  static bool blamed() noexcept { return blamed_; }
  static void finished(const rt::String& where, const void* tree = nullptr);
  // Some script has been stopped this session (only then is it worth
  // naming a finished run, or asking whether a script is switched off).
  static bool tracking() noexcept { return tracking_; }
  // A run that the game makes itself (not through ScriptRunner::run): with
  // the installed budget, or else one of its own of ScriptRunner's figure.
  // In play, a run of its own that its budget stops is reported and
  // counted as above, and a switched-off script is not run. `where()` names
  // the script (asked only when needed); `body()` runs it, and its other
  // failures pass to the caller. Gives whether the body ran to its end.
  template <class Where, class Body>
  static bool guard(Where&& where, Body&& body);
  // The text of a budget that ran out, with the figure of the current
  // runs ("Step budget exhausted (50000 steps per run)").
  static std::string reason(const std::exception& limit);

 private:
  PlayBudget() = delete;
  static void forgetBlame() noexcept;
  // Asked around every run in play, so kept where a call can read them
  // without one: play has begun; runs under way; a stop is being blamed
  // on a nested script; some script has been stopped this session.
  static inline bool active_ = false;
  static inline int32_t running_ = 0;
  static inline bool blamed_ = false;
  static inline bool tracking_ = false;
};

template <class Where, class Body>
bool PlayBudget::guard(Where&& where, Body&& body) {
  rt::RunBudget* outer = rt::RunBudget::current();
  const bool play = !outer && active();
  if (play && tracking() && switchedOff(where())) return false;
  rt::RunBudget own(ScriptRunner::stepsPerRun, ScriptRunner::memoryPerRun);
  rt::RunBudget::Use use(outer ? outer : &own);
  if (!play) {
    body();
    return true;
  }
  Run run;
  try {
    body();
  } catch (const rt::LimitExceeded& e) {
    stopped(where(), reason(e));
    return false;
  }
  if (tracking()) finished(where());
  return true;
}

}  // namespace ember
