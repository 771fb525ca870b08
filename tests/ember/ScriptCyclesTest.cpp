// Scripts make cycles through their own values all the time: a named function sits in the variables and holds
// its interpreter, closures made in a loop share cells, a method stored on a record holds the record's scope, a
// listener closure sits on a dispatcher that the script's variables hold. None of it may outlive the run once
// cycles are collected, and whatever C++ still holds must survive a collection intact.
#include <gtest/gtest.h>

#include <string>

#include "ember/Interp.hpp"
#include "ember/Parser.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringMap.hpp"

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

}  // namespace
