#pragma once
// The one place where the game runs a script that comes from data, mods,
// saves or the network. Such a script must not freeze the game, exhaust its
// memory or stop it with a failure, so every run:
// - parses the text (parse trees are kept per source text, so a script met
//   again is not parsed again);
// - runs on the given interpreter under an rt::RunBudget of `stepsPerRun`
//   steps and `memoryPerRun` bytes (a run started inside another budgeted
//   run draws on the outer budget instead, so nesting cannot add to it);
// - on a parse failure, a script failure or a run past its budget, writes
//   one trace line naming the script's source and the reason, and gives
//   null; the interpreter's state is put back and it stays usable.
//
// Trace lines: "<source>: script failed: <failure>" and
// "<source>: script stopped: Step budget exhausted (<n> steps per run)" or
// "... Memory allowance exhausted (<n> bytes per run)". The source is what
// the caller knows of where the text came from: file and element
// ("data/items.xml, item 'lamp', onUse"), save slot or network event.
//
// Main thread only, like the interpreter.

#include <cstddef>
#include <cstdint>
#include <string>

#include "ember/Expr.hpp"
#include "ember/Interp.hpp"
#include "ember/Scope.hpp"
#include "runtime/Dynamic.hpp"

namespace ember {

class ScriptRunner {
 public:
  // Settings, read at the start of each run (defaults: 10,000,000 steps,
  // 256 MiB, 256 cached parse trees). Once loading has ended, stepsPerRun
  // holds the in-play figure (PlayBudget): a run in play that owns its
  // budget is one frame's, and a script that keeps spending all of it is
  // reported once and switched off.
  static int64_t stepsPerRun;
  static int64_t memoryPerRun;
  static size_t cachedTrees;

  // Parses and runs `script`; its value, or null after a failure (logged).
  static rt::Dynamic run(Interp& interp, const rt::String& script, const rt::String& source,
                         const rt::Ref<Scope>& locals = nullptr);
  // Runs a tree parsed before (see parse); the same bounds and reporting.
  static rt::Dynamic run(Interp& interp, const rt::Ref<Expr>& tree, const rt::String& source,
                         const rt::Ref<Scope>& locals = nullptr);
  // Runs a tree like run() but leaves the reporting to the caller: after a
  // failure `failure` holds the trace line run() would have written (empty
  // after a run that worked), and nothing is written.
  static rt::Dynamic tryRun(Interp& interp, const rt::Ref<Expr>& tree, const rt::String& source,
                            std::string& failure, const rt::Ref<Scope>& locals = nullptr);
  // The parse tree of a script, from the cache when it was parsed before;
  // a parse failure is thrown (run() logs it instead).
  static rt::Ref<Expr> parse(const rt::String& script);
  // The steps of a run outside play: stepsPerRun, or what it held before
  // play began (area generation makes a whole area in one run).
  static int64_t loadStepsPerRun();
  // Drops the cached parse trees.
  static void clearCache();
  // How many scripts parse() has parsed (not found in the cache) so far.
  static int64_t parses();

 private:
  ScriptRunner() = delete;
};

}  // namespace ember
