// libFuzzer target: any bytes as a script, parsed and run. The engine must
// answer every input with a value or a thrown script error, never a crash.
//
// Bounds, so that every input ends quickly and in little memory:
// - the interpreter runs with a step budget (Interp::stepBudget) inside a
//   memory allowance (rt::RunBudget): loops, calls, built-in operations and
//   growing strings and arrays use them up, and a run past either is cut off
//   with a failure no script "try" can catch;
// - scripts build reference cycles (an array holding itself, a named inner
//   function capturing itself, every function holding its interpreter):
//   after each input the tree goes and they are collected, as the game's
//   frame loop collects them, so a long run stays in bounded memory and the
//   leak check (on) finds only what no collection can free.
//
// Built by the `fuzz` preset (clang, every target with fuzzer-no-link and
// the sanitizers). Run: build/fuzz/fuzz_ember_interp_fuzz fuzz/corpus/ember
// -max_total_time=60 (CI runs it for a bounded time; longer runs by hand).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.hpp"
#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

// The sanitizer's allocator gives freed memory back to the system every
// second: without it, memory once used for blocks of one size is kept for
// good, so the process grows over a long run while what is live stays flat,
// and the size limit (-rss_limit_mb) would count memory nothing uses.
extern "C" const char* __asan_default_options() { return "allocator_release_to_os_interval_ms=1000"; }

namespace {


constexpr int64_t kSteps = 20000;
constexpr int64_t kMemory = int64_t{64} << 20;
constexpr size_t kMaxInput = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, kMaxInput)) return -1;
  std::string_view text(reinterpret_cast<const char*>(data), size);

  static rt::Ref<ember::Parser> parser = rt::make<ember::Parser>();
  rt::Ref<ember::Expr> tree;
  try {
    tree = parser->parseString(rt::String(text));
  } catch (...) {
    (void)rt::currentExceptionValue().toString();
    return 0;
  }
  auto interp = rt::make<ember::Interp>();
  auto runOnce = [&] {
    rt::RunBudget memory(-1, kMemory);
    rt::RunBudget::Use use(&memory);
    interp->stepBudget = kSteps;
    try {
      rt::Dynamic v = interp->execute(tree);
      (void)v.toString();
    } catch (...) {
      (void)rt::currentExceptionValue().toString();
    }
  };
  runOnce();
  // Every failure puts the interpreter back as it was.
  if (interp->depth != 0 || interp->declaredLength() != 0 || interp->inTry) __builtin_trap();
  // A second run of the same tree on the same interpreter must work as well.
  runOnce();
  interp->variables->clear();
  interp = nullptr;
  tree = nullptr;
  rt::collectCycles();
  return 0;
}
