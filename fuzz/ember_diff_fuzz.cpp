// libFuzzer target: any bytes as a script, run three times on fresh
// interpreters: as bytecode (`Interp.execute` with `useBytecode` on), on the
// resolved tree (`execute` with it off) and through the reflective
// evaluation of the tree (`Interp.exprReturn` over `locals`). All must give
// the same result (compared by text form and kind) or the same failure; a
// difference traps.
//
// Bounds as in ember_interp_fuzz: every run gets the same step budget (a
// run cut off by it is no finding, as the paths may spend steps on
// different work in text and array growth; nor is a run stopped by
// "Stack overflow" where another was not: below the call limit the native
// stack's headroom ends a deep recursion, and the paths take different
// amounts of native stack per script call, more still in the sanitizers'
// large frames), and inputs naming "resize" or "concat" are skipped. After each input the tree goes and the cycles the
// runs made are collected, as the game's frame loop collects them, so a long
// run stays in bounded memory and the leak check (on) finds only what no
// collection can free.
//
// Run: build/fuzz/fuzz_ember_diff_fuzz <copy of fuzz/corpus/ember> -max_total_time=60

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.hpp"
#include "runtime/RunBudget.hpp"
#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

// The sanitizer's allocator gives freed memory back to the system every
// second: without it, memory once used for blocks of one size is kept for
// good, so the process grows over a long run while what is live stays flat,
// and the size limit (-rss_limit_mb) would count memory nothing uses.
extern "C" const char* __asan_default_options() { return "allocator_release_to_os_interval_ms=1000"; }

namespace {


constexpr int64_t kSteps = 20000;
constexpr size_t kMaxInput = 4096;

// Kind and text form; functions, iterators and other objects without a
// stable text by kind only (their identity differs between the runs).
std::string outcome(const rt::Dynamic& v) {
  if (v.isObject()) {
    rt::Object* o = v.object();
    if (o->__kind() == rt::ObjKind::Function) return "function";
    rt::String cls = rt::Reflect::className(v);
    return "object:" + (cls.isNull() ? std::string("anon") : cls.std()) + ":" + v.toString().std();
  }
  return std::to_string(static_cast<int>(v.kind())) + ":" + v.toString().std();
}

struct Result {
  std::string text;
  bool budget = false;  // cut off by the step budget or the native stack's headroom
};

Result failure() {
  rt::Dynamic e = rt::currentExceptionValue();
  Result r;
  r.text = "throw:" + e.toString().std();
  r.budget = e.isString() && (e.toString().std() == "Step budget exhausted" || e.toString().std() == "Stack overflow");
  return r;
}

Result resolved(const rt::Ref<ember::Expr>& tree, bool bytecode) {
  auto in = rt::make<ember::Interp>();
  in->useBytecode = bytecode;
  rt::RunBudget budget(kSteps, -1);
  rt::RunBudget::Use use(&budget);
  Result r;
  try {
    r.text = outcome(in->execute(tree));
  } catch (...) {
    r = failure();
  }
  if (in->depth != 0 || in->declaredLength() != 0 || in->inTry || in->saved() != 0) __builtin_trap();
  in->variables->clear();
  return r;
}

Result reflective(const rt::Ref<ember::Expr>& tree) {
  auto in = rt::make<ember::Interp>();
  // The reflective path has no run entry of its own: the budget is installed
  // here, as a host that evaluates nodes itself must do.
  rt::RunBudget budget(kSteps, -1);
  rt::RunBudget::Use use(&budget);
  in->locals = rt::make<ember::Scope>();
  Result r;
  try {
    r.text = outcome(in->exprReturn(tree.get()));
  } catch (...) {
    r = failure();
  }
  in->restore(0);
  in->variables->clear();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::accept(size, kMaxInput)) return -1;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (text.find("resize") != std::string_view::npos || text.find("concat") != std::string_view::npos) return -1;

  static rt::Ref<ember::Parser> parser = rt::make<ember::Parser>();
  rt::Ref<ember::Expr> tree;
  try {
    tree = parser->parseString(rt::String(text));
  } catch (...) {
    (void)rt::currentExceptionValue().toString();
    return 0;
  }
  Result v = resolved(tree, true);
  Result a = resolved(tree, false);
  Result b = reflective(tree);
  tree = nullptr;
  rt::collectCycles();
  if (v.budget || a.budget || b.budget) return 0;
  if (v.text != a.text || a.text != b.text) {
    fprintf(stderr, "bytecode:   %s\nresolved:   %s\nreflective: %s\n", v.text.c_str(), a.text.c_str(),
            b.text.c_str());
    __builtin_trap();
  }
  return 0;
}
