#pragma once
// The check each benchmark makes once that the work its name promises was
// done (a parse produced the tree, a load the area, a draw children on the
// stage): run outside the timed part, before the loop or after it, so that a
// benchmark that silently does nothing reports an error instead of a time.

#include <benchmark/benchmark.h>

namespace bench {

// Marks the run as failed with `what` when `happened` is false (the first
// failure is the one reported); gives `happened`. Called before the loop, a
// failure also keeps the loop from running.
inline bool require(benchmark::State& state, bool happened, const char* what) {
  if (!happened && !state.error_occurred()) state.SkipWithError(what);
  return happened;
}

}  // namespace bench
