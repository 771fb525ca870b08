#pragma once
// The script comparison's own process: `cragmere_bench --ember-child=NAME
// [--tree]` runs one workload of EmberBench in a fresh process and prints the
// processor seconds of its timed run, so that the script interpreter and Lua
// are each timed in processes of their own, taken in turns.

namespace emberbench {

// When argv asks for a child run, runs it and gives the exit status (0 when
// the workload ran and did its work); otherwise gives -1.
int runChildIfAsked(int argc, char** argv);

}  // namespace emberbench
