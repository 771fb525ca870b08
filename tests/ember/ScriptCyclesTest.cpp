// Scripts make cycles through their own values all the time: a named function sits in the variables and holds
// its interpreter, closures made in a loop share cells, a method stored on a record holds the record's scope, a
// listener closure sits on a dispatcher that the script's variables hold. None of it may outlive the run once
// cycles are collected, and whatever C++ still holds must survive a collection intact.
#include <gtest/gtest.h>

#include <string>

#include "ember/Cell.hpp"
#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "ember/Scope.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/WeakRef.hpp"

namespace {

using rt::Dynamic;
using rt::Object;

// Runs a script on a fresh interpreter (with a dispatcher "d" among its variables) and drops everything but the
// result.
Dynamic run(const std::string& src) {
  auto parser = rt::make<ember::Parser>();
  auto interp = rt::make<ember::Interp>();
  interp->variables->set(rt::String("d"), Dynamic(rt::make<rt::EventDispatcher>()));
  return interp->execute(parser->parseString(rt::String(src)));
}

TEST(ScriptCycles, CyclesMadeByScriptsAreCollected) {
  if (!Object::censusEnabled()) GTEST_SKIP() << "needs the live-object census (debug builds)";
  const char* scripts[] = {
      "function f() { return 1; } f();",
      "var fs = []; for (i in 0...3) fs.push(function() return i); fs[2]();",
      "var o = {}; o.f = function() return 1; o.f();",
      "function fact(n) return n <= 1 ? 1 : n * fact(n - 1); fact(5);",
      "var a = []; a.push(a); var f = function() return a.length; f();",
      "var m = ['a' => 1]; m.set('me', m); 0;",
      "d.addEventListener('tick', function(e) return d); 0;",
      "var x = 0; function inc() { x++; return inc; } inc()()(); x;",
      // A cell that holds a number when its frame ends, and takes a closure
      // over itself afterwards.
      "function mk() { var c = 0; var g = function() return c; return function() { c = g; return 0; }; } "
      "var s = mk(); s();",
  };
  rt::collectCycles();
  for (const char* src : scripts) {
    SCOPED_TRACE(src);
    run(src);  // first run: anything created once and kept for good exists from here on
    rt::collectCycles();
    const int64_t before = Object::liveCount();
    Dynamic result = run(src);
    EXPECT_FALSE(result.isObject());
    rt::collectCycles();
    EXPECT_EQ(Object::liveCount(), before);
  }
}

TEST(ScriptCycles, ValuesStillHeldSurviveACollection) {
  Dynamic kept = run("var n = 40; function add(k) return n + k; var o = {f: add}; o.self = o; o;");
  rt::collectCycles();
  Dynamic f = rt::Reflect::field(kept, "f");
  ASSERT_TRUE(f.isObject());
  auto* fn = dynamic_cast<rt::Function*>(f.object());
  ASSERT_NE(fn, nullptr);
  const Dynamic two[] = {Dynamic(2)};
  EXPECT_EQ(fn->call(two).toInt(), 42);
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::field(kept, "self"), "f"), f);
}

// Every way of running a script leaves nothing behind once cycles are collected: the interpreter (which every
// function a script makes holds) is gone. Checked by a weak reference, so it holds in every build. The reflective
// path keeps its locals in scopes: a named inner function's captured scope holds the cell that holds the function.
TEST(ScriptCycles, InterpretersGoOnEveryPath) {
  const char* scripts[] = {
      "function o(n) { function sq(k) return k * k; return sq(n) + sq(n + 1); } o(6)",
      "function o() { function down(k) return k > 0 ? down(k - 1) : 0; return down(3); } o()",
      "function fact(n) return n <= 1 ? 1 : n * fact(n - 1); fact(5)",
      "var fs = []; for (i in 0...3) fs.push(function() return i); fs[2]()",
      "var o = {}; o.f = function() return o; o.f(); 0",
      // A closure that dies while its cell holds a number drops its count on the cell without the candidate
      // test; the cell then takes a closure over itself, and the cycle still goes.
      "function mk() { var c = 0; var g = function() return c; g(); g = null; c = function() return c; return 0; } "
      "mk()",
  };
  enum Path { Bytecode, Tree, Reflective };
  auto parser = rt::make<ember::Parser>();
  for (const char* src : scripts) {
    for (Path path : {Bytecode, Tree, Reflective}) {
      SCOPED_TRACE(std::string(src) + " on path " + std::to_string(path));
      rt::WeakRef<ember::Interp> gone;
      {
        auto tree = parser->parseString(rt::String(src));
        auto interp = rt::make<ember::Interp>();
        gone = interp;
        if (path == Reflective) {
          interp->locals = rt::make<ember::Scope>();
          EXPECT_FALSE(interp->exprReturn(tree.get()).isObject());
          interp->restore(0);
        } else {
          interp->useBytecode = path == Bytecode;
          EXPECT_FALSE(interp->execute(tree).isObject());
        }
      }
      rt::collectCycles();
      EXPECT_FALSE(gone.lock());
    }
  }
}

TEST(ScriptCycles, AScopeHoldingItselfThroughACellGoes) {
  rt::WeakRef<ember::Scope> gone;
  {
    auto scope = rt::make<ember::Scope>();
    scope->put(rt::Atom("self"), rt::make<ember::Cell>(Dynamic(scope)));
    gone = scope;
  }
  rt::collectCycles();
  EXPECT_FALSE(gone.lock());
}

}  // namespace
