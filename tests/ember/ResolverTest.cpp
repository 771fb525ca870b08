// The resolved run (`execute`) against the reflective evaluation (`expr` on
// the tree) on scripts that stress what the resolve step decides: which
// declarations are in force where, closures capturing cells in loops,
// nested functions and try/catch, conditional declarations, and the
// reflective surface seen by game code during a run.

#include <gtest/gtest.h>

#include "InterpTestSupport.hpp"
#include "ember/Interp.hpp"
#include "ember/Program.hpp"
#include "ember/ScriptFunction.hpp"
#include "runtime/Function.hpp"

namespace embertest {
namespace {

// The reflective evaluation of a whole script, as `execute` would set it up.
std::string reflective(ember::Interp& in, const std::string& text) {
  rt::Ref<ember::Expr> tree = parse(text);
  rt::Ref<ember::Scope> saved = in.locals;
  const int32_t depth = in.depth;
  in.locals = rt::make<ember::Scope>();
  in.depth = 0;
  std::string out;
  try {
    out = describe(in.exprReturn(tree.get()));
  } catch (...) {
    out = "throw:" + rt::currentExceptionValue().toString().std();
  }
  in.restore(0);
  in.locals = saved;
  in.depth = depth;
  return out;
}

struct Case {
  const char* script;
  const char* expected;
};

// Each script gives `expected` both ways, each on a fresh interpreter.
void expectBoth(const std::vector<Case>& cases) {
  TraceCapture quiet;
  for (const Case& c : cases) {
    auto a = rt::make<ember::Interp>();
    EXPECT_EQ(run(*a, c.script), c.expected) << "resolved: " << c.script;
    a->variables->clear();
    auto b = rt::make<ember::Interp>();
    EXPECT_EQ(reflective(*b, c.script), c.expected) << "reflective: " << c.script;
    b->variables->clear();
  }
}

TEST(EmberResolver, ClosuresKeepTheirValues) {
  expectBoth({
      // (The arrays are variables, not locals: closures of the reflective
      // evaluation hold every local in scope, so a local array holding them
      // would never be freed.)
      // A loop variable gets a fresh cell per pass; a var in the body too.
      {"fs = []; for (i in 0...3) fs.push(function() return i); [fs[0](), fs[1](), fs[2]()]", "Array:[0,1,2]"},
      {"fs = []; for (i in 0...3) { var j = i * 10; fs.push(function() return j); } fs[0]() + fs[2]() * 2",
       "Int:40"},
      // A while loop's variable is one cell shared by all passes.
      {"fs = []; var k = 0; while (k < 3) { fs.push(function() return k); k++; } var r = [fs[0](), fs[1]()]; r",
       "Array:[3,3]"},
      // Nested functions reach through levels and share writes.
      {"function mk() { var n = 0; return function() { return function() return ++n; }; } var f = mk()(); f(); f()",
       "Int:2"},
      {"function outer(a) { var inner = function(b) return a + b; a = 10; return inner(5); } outer(1)", "Int:15"},
      // Closures made in a try and in its catch.
      {"fs = []; try { var t = 'body'; fs.push(function() return t); throw 'x'; } catch (e: Dynamic) "
       "{ fs.push(function() return e); } var r = [fs[0](), fs[1]()]; r",
       "Array:[body,x]"},
      // A name no local when the function is made is a variable for it.
      {"var f = function() return later; var later = 3; later = 4; g = f; [f()]", "Array:[null]"},
      {"var f = function() return glob; glob = 7; f()", "Int:7"},
      // An inner function that shadows an outer name (one that calls itself
      // by name holds its own cell: see EmberCycleHooks).
      {"var x = 1; function f() { var x = 2; return function() return x; } var r = [f()(), x]; r", "Array:[2,1]"},
  });
}

TEST(EmberResolver, DeclarationsInForceFollowTheRun) {
  expectBoth({
      // A declaration that may not have run: the slot only while it is in force.
      {"x = 'global'; var c = false; if (c) var x = 'local'; x", "String:global"},
      {"x = 'global'; var c = true; if (c) var x = 'local'; x", "String:local"},
      // Before its declaration a name is still the outer one.
      {"x = 'global'; var r = []; { r.push(x); var x = 'inner'; r.push(x); } r.push(x); r",
       "Array:[global,inner,global]"},
      // A loop body without a block keeps declarations across passes.
      {"var n = 0; var r = []; while (n++ < 3) if (n == 1) var y = 'first'; else r.push(y); r",
       "Array:[first,first]"},
      // Repeated declarations of one name put the outer binding back.
      {"var i = 'o'; var r = []; for (i in 0...2) { var i = 'in'; r.push(i); } r.push(i); r", "Array:[in,in,o]"},
      {"var a = 1; { var a = 2; { var a = 3; } a; } a", "Int:1"},
      {"var a = 1; var a = a + 1; a", "Int:2"},
      // The initial value still sees the previous binding.
      {"var v = 5; { var v = v * 2; v; }", "Int:10"},
      // A declaration inside a compound assignment's right side.
      {"var x = 1; x += (var x = 10); x", "Int:10"},
      // Catch variables and loop variables end with their scope.
      {"try throw 1 catch (e: Dynamic) 0; e", "throw:EUnknownVariable(e)"},
      {"for (q in 0...2) {} q", "throw:EUnknownVariable(q)"},
      // A failure inside nested scopes leaves the outer ones as they were.
      {"var a = 'outer'; var r = try { var a = 'inner'; { var a = 'deeper'; throw a; } } catch (e: Dynamic) e; [a, r]",
       "Array:[outer,deeper]"},
  });
}

TEST(EmberResolver, SuppliedLocalsAreSharedWithTheCaller) {
  auto in = rt::make<ember::Interp>();
  auto scope = rt::make<ember::Scope>();
  auto hp = rt::make<ember::Cell>(rt::Dynamic(10));
  scope->put("hp", hp);
  // The cell is read and written in place, also by a closure made in the
  // run and called after it; names the script declares never enter it.
  rt::Dynamic f = in->execute(parse("hp -= 3; var tmp = hp; function() return hp += tmp"), scope);
  EXPECT_EQ(hp->r.toInt(), 7);
  EXPECT_EQ(scope->sizeDyn(), 1);
  EXPECT_EQ(rt::callFunction(f, {}).toInt(), 14);
  EXPECT_EQ(hp->r.toInt(), 14);
  // A cell the caller swaps in between runs is what the next run sees.
  auto other = rt::make<ember::Cell>(rt::Dynamic(1));
  scope->put("hp", other);
  EXPECT_EQ(run(*in, "hp * 2", scope), "Int:2");
  in->variables->clear();
}

TEST(EmberResolver, HostFunctionsSeeTheRunningLocals) {
  auto in = rt::make<ember::Interp>();
  ember::Interp* self = in.get();
  std::vector<std::string> seen;
  in->variables->set("look", rt::Dynamic(rt::nativeFunction([self, &seen](rt::Args) {
                       rt::Ref<ember::Scope> s = self->currentLocals();
                       std::string line;
                       for (const auto& e : s->entries())
                         line += e.name.str().std() + "=" + e.cell->r.toString().std() + " ";
                       rt::Dynamic byName = rt::Reflect::getProperty(rt::Dynamic(self), "locals");
                       line += "| " + std::to_string(byName.as<ember::Scope>()->sizeDyn());
                       rt::Dynamic declared = rt::Reflect::getProperty(rt::Dynamic(self), "declared");
                       line += " | " + declared.toString().std();
                       seen.push_back(line);
                       return rt::Dynamic();
                     })));
  auto scope = rt::make<ember::Scope>();
  scope->put("given", rt::make<ember::Cell>(rt::Dynamic(1)));
  EXPECT_EQ(run(*in, "var a = 2; look(); function f(p) { var q = p + 1; look(); return q; } f(5)", scope), "Int:6");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "given=1 a=2 | 2 | [{n: a, old: null}]");
  EXPECT_EQ(seen[1], "p=5 q=6 | 2 | [{n: a, old: null},{n: q, old: null}]");
  // Captured cells are the script's own: a host write is seen by the script.
  in->variables->set("poke", rt::Dynamic(rt::nativeFunction([self](rt::Args) {
                       rt::Reflect::setField(self->currentLocals()->getDyn("c"), "r", 42);
                       return rt::Dynamic();
                     })));
  EXPECT_EQ(run(*in, "var c = 0; var keep = function() return c; poke(); c"), "Int:42");
  in->variables->clear();
}

TEST(EmberResolver, ReentrantRunsRestoreTheOuterRun) {
  auto in = rt::make<ember::Interp>();
  ember::Interp* self = in.get();
  in->variables->set("nested", rt::Dynamic(rt::nativeFunction([self](rt::Args a) {
                       return self->execute(parse(rt::arg(a, 0).toString().std()));
                     })));
  EXPECT_EQ(run(*in,
                "function f(n) { var mine = n; var r = try nested('var mine = 0; throw mine') catch (e: Dynamic) e;"
                "  var inner = nested('var z = 5; z * 2'); return [mine, r, inner]; }"
                "var fs = []; for (i in 0...2) fs.push(f(i)); fs"),
            "Array:[[0,0,10],[1,0,10]]");
  EXPECT_EQ(in->depth, 0);
  EXPECT_EQ(in->declaredLength(), 0);
  EXPECT_EQ(in->saved(), 0u);
  EXPECT_EQ(in->currentLocals().get(), in->locals.get());
  in->variables->clear();
}

TEST(EmberResolver, RecursionToTheLimit) {
  auto in = rt::make<ember::Interp>();
  // Calls from execute: the first is depth 1; Limits::callDepth in all.
  EXPECT_EQ(run(*in, "function d(n) return if (n == 0) 'ok' else d(n - 1); d(998)"), "String:ok");
  EXPECT_EQ(run(*in, "d(999)"), "String:ok");
  EXPECT_EQ(run(*in, "d(1000)"), "throw:Stack overflow");
  EXPECT_EQ(run(*in, "function e(n) { var a = [n]; return if (n == 0) a else e(n - 1); } e(999)[0]"), "Int:0");
  EXPECT_EQ(in->depth, 0);
  EXPECT_EQ(run(*in, "d(3)"), "String:ok");
  in->variables->clear();
}

TEST(EmberResolver, ResolvedOncePerTree) {
  auto in = rt::make<ember::Interp>();
  auto other = rt::make<ember::Interp>();
  rt::Ref<ember::Expr> tree = parse("var s = 0; for (i in 0...4) s += i; s");
  EXPECT_FALSE(tree->program);
  EXPECT_EQ(in->execute(tree).toInt(), 6);
  rt::Object* program = tree->program.get();
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(in->execute(tree).toInt(), 6);
  EXPECT_EQ(other->execute(tree).toInt(), 6);
  EXPECT_EQ(tree->program.get(), program);
  in->variables->clear();
  other->variables->clear();
}

TEST(EmberResolver, ClosuresHoldOnlyTheCellsTheyUse) {
  auto in = rt::make<ember::Interp>();
  rt::Dynamic f = in->execute(
      parse("function mk() { var used = 1; var unused = [1, 2, 3]; var other = 'x'; return function() return used; } "
            "mk()"));
  auto sf = f.as<ember::ScriptFunction>();
  ASSERT_TRUE(sf);
  ASSERT_NE(sf->code(), nullptr);
  EXPECT_EQ(sf->captured()->keysDyn().size(), 1u);
  EXPECT_TRUE(sf->captured()->existsDyn("used"));
  // An inner function that does not call itself by name holds no cell of itself.
  rt::Dynamic g = in->execute(parse("function mk2() { function h() return 1; return h; } mk2()"));
  EXPECT_EQ(g.as<ember::ScriptFunction>()->captured()->sizeDyn(), 0);
  in->variables->clear();
}

TEST(EmberResolver, OperatorTableEntriesSeeTheRunningLocals) {
  auto in = rt::make<ember::Interp>();
  ember::Interp* self = in.get();
  // A replacement "+" that evaluates its operands reflectively.
  in->binops->setDyn("+", rt::Dynamic(rt::nativeFunction([self](rt::Args a) {
                       rt::Ref<ember::Expr> l = ember::Expr::fromValue(rt::arg(a, 0));
                       rt::Ref<ember::Expr> r = ember::Expr::fromValue(rt::arg(a, 1));
                       return rt::Dynamic(self->expr(l.get()).toInt() * 100 + self->expr(r.get()).toInt());
                     })));
  EXPECT_EQ(run(*in, "var a = 3; function f(b) return a + b; f(4)"), "Int:304");
  in->initOps();
  EXPECT_EQ(run(*in, "var a = 3; a + 4"), "Int:7");
  in->variables->clear();
}

TEST(EmberResolver, NumberFastPathsKeepTheLanguageRules) {
  expectBoth({
      // Remainders of whole floats: the floating remainder's sign and value.
      {"-7.0 % 2", "Int:-1"},
      {"7.5 % 2", "Float:1.5"},
      {"-6.0 % 3", "Int:0"},
      {"100000 % 300.0", "Int:100"},
      {"70000.0 % 65536", "Float:4464"},
      {"1e18 % 7", "Int:1"},
      {"6e18 % 7", "Int:6"},
      {"-1e18 % -7", "Int:-1"},
      {"5 % 0.0", "Float:NaN"},
      {"(1 / 0) % 2", "Float:NaN"},
      {"var n = 0 / 0.0; '' + (n < 1) + (n >= 1) + (n == n) + (n != n)", "String:falsefalsefalsetrue"},
      {"var a = 2.5; var b = 2; '' + (a > b) + (b <= a) + (a == 2.5) + (b != 2.0)", "String:truetruetruefalse"},
      // ++ and -- on slots, across the Int range of the float-storage rule.
      {"var i = 255; i++; i", "Float:256"},
      {"var j = 0; var k = ++j + j++; '' + k + ',' + j", "String:2,2"},
      {"var f = 0.5; f--; f", "Float:-0.5"},
      // += of a slot and a slot or constant.
      {"var s = 1.5; s += s; s", "Int:3"},
      {"var t = 'a'; t += 1; t", "String:a1"},
      // Operand order where one side assigns the other's slot.
      {"var x = 1; var y = x + (x = 7); y", "Int:8"},
      {"var x = 1; var y = (x = 7) + x; y", "Int:14"},
      {"var x = 2; x * 3 + (x = 10) % 4", "Int:8"},
      // Index reads and element stores on slots.
      {"var a = [1, 2, 3]; var i = 1; a[i] = 7; a[i] + a[2]", "Int:10"},
      {"var a = [1, 2]; a[0] = (a = [5, 6])[1]; a[0]", "Int:6"},
      // Range loops on a slot: continue, break, and return from inside.
      {"var s = 0; for (i in 0...10) { if (i == 3) continue; if (i == 8) break; s += i; } s", "Int:25"},
      {"function f() { for (i in 0...10) if (i == 4) return i * 10; return -1; } f()", "Int:40"},
      {"var i = 100; for (i in 0...3) {} i", "Int:100"},
  });
}

TEST(EmberResolver, VariableReadsFollowTheMap) {
  TraceCapture quiet;
  auto in = rt::make<ember::Interp>();
  rt::Ref<ember::Expr> tree = parse("g + 1");
  auto& vars = *in->variables;
  for (int i = 0; i < 10; ++i) vars.set(rt::String("v" + std::to_string(i)), rt::Dynamic(i));
  vars.set(rt::String("g"), rt::Dynamic(1));
  auto again = [&]() -> std::string {
    try {
      return describe(in->execute(tree));
    } catch (...) {
      return "throw:" + rt::currentExceptionValue().toString().std();
    }
  };
  EXPECT_EQ(again(), "Int:2");
  vars.set(rt::String("g"), rt::Dynamic(5));
  EXPECT_EQ(again(), "Int:6");
  // A new entry for the name, then a compaction that moves it.
  vars.remove(rt::String("g"));
  vars.set(rt::String("g"), rt::Dynamic(7));
  EXPECT_EQ(again(), "Int:8");
  for (int i = 0; i < 10; ++i) vars.remove(rt::String("v" + std::to_string(i)));
  vars.set(rt::String("w"), rt::Dynamic(0));
  EXPECT_EQ(again(), "Int:8");
  // Another key where the name's entry was.
  vars.clear();
  vars.set(rt::String("h"), rt::Dynamic(50));
  EXPECT_EQ(run(*in, "h + 1"), "Int:51");
  EXPECT_EQ(again(), "throw:EUnknownVariable(g)");
  // A key made at run time (not the interned text).
  std::string name = "g";
  vars.set(rt::String(name), rt::Dynamic(12));
  EXPECT_EQ(again(), "Int:13");
  // The map changing during the run: the entry is dropped and made again.
  vars.set(rt::String("bump"), rt::Dynamic(rt::nativeFunction([&vars](rt::Args) {
             rt::Dynamic g = *vars.find(rt::String("g"));
             vars.remove(rt::String("g"));
             vars.set(rt::String("pad"), rt::Dynamic(0));
             vars.set(rt::String("g"), rt::Dynamic(g.toInt() + 1));
             return rt::Dynamic();
           })));
  vars.set(rt::String("g"), rt::Dynamic(1));
  EXPECT_EQ(run(*in, "var s = 0; for (i in 0...3) { s += g; bump(); } s"), "Int:6");
  vars.clear();
}

TEST(EmberResolver, GameCodeCallsSurviveTheScriptDroppingTheFunction) {
  auto in = rt::make<ember::Interp>();
  ASSERT_EQ(run(*in, "function make() { var k = 5; return function(x) { cb = null; var t = [1, 2, 3]; return x + k + t.length; }; } "
                     "cb = make(); 0"),
            "Int:0");
  // Called through the map entry itself, which the function clears while it runs.
  const rt::Dynamic& entry = *in->variables->find(rt::String("cb"));
  rt::Dynamic arg(1);
  EXPECT_EQ(describe(rt::callFunction(entry, rt::Args(&arg, 1))), "Int:9");
  EXPECT_TRUE(in->variables->find(rt::String("cb"))->isNull());
  in->variables->clear();
}

}  // namespace
}  // namespace embertest
