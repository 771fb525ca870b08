// The interpreter meeting game code: reflected objects and their escaped
// field names, method calls and the " has no function: " trace, "new" from
// class values, iterators written in C++, re-entrant runs, the depth limit,
// the operator table and function values kept by the game.

#include <gtest/gtest.h>

#include "ember/InterpTestSupport.hpp"
#include "ember/Interp.hpp"
#include "ember/OperatorFunction.hpp"
#include "ember/ScriptFunction.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace embertest {

// A small game object.
class EmberThing : public rt::Object {
 public:
  EmberThing() = default;
  explicit EmberThing(int32_t n) : n(n) {}
  int32_t n = 0;
  int32_t _win = 7;  // what scripts reach as "window"
  int32_t get_twice() const { return n * 2; }
  void set_twice(int32_t v) { n = v / 2; }
  int32_t add(int32_t a) {
    n += a;
    return n;
  }
  RT_CLASS(EmberThing)
};

// Counts down from n: an iterator written in C++.
class EmberCountdown : public rt::Object {
 public:
  explicit EmberCountdown(int32_t n) : n(n) {}
  int32_t n;
  bool hasNext() const { return n > 0; }
  int32_t next() { return n--; }
  RT_CLASS(EmberCountdown)
};

// An iterable: its iterator() gives an array's iterator.
class EmberBag : public rt::Object {
 public:
  rt::Ref<rt::Object> iterator() { return rt::make<rt::DynArray>(std::vector<rt::Dynamic>{"x", "y"})->iterator(); }
  RT_CLASS(EmberBag)
};

}  // namespace embertest

RT_REGISTER(embertest::EmberThing, "com.tamsinvoll.test.EmberThing", rt::Object)
void embertest::EmberThing::__reflect(rt::ClassBuilder<EmberThing>& b) {
  b.ctor<int32_t>()
      .field("n", &EmberThing::n)
      .field("_win", &EmberThing::_win)
      .property("twice", &EmberThing::get_twice, &EmberThing::set_twice)
      .method("add", &EmberThing::add);
}
RT_REGISTER(embertest::EmberCountdown, "com.tamsinvoll.test.EmberCountdown", rt::Object)
void embertest::EmberCountdown::__reflect(rt::ClassBuilder<EmberCountdown>& b) {
  b.method("hasNext", &EmberCountdown::hasNext).method("next", &EmberCountdown::next);
}
RT_REGISTER(embertest::EmberBag, "com.tamsinvoll.test.EmberBag", rt::Object)
void embertest::EmberBag::__reflect(rt::ClassBuilder<EmberBag>& b) { b.method("iterator", &EmberBag::iterator); }

namespace embertest {
namespace {

class InterpHost : public ::testing::Test {
 protected:
  void SetUp() override {
    in = rt::make<ember::Interp>();
    thing = rt::make<EmberThing>(3);
    in->variables->set("thing", rt::Dynamic(thing));
    in->variables->set("Thing", rt::Dynamic(EmberThing::__staticClass().value()));
    in->variables->set("game.Thing", rt::Dynamic(EmberThing::__staticClass().value()));
  }
  void TearDown() override { in->variables->clear(); }
  std::string go(const std::string& text) { return run(*in, text); }

  rt::Ref<ember::Interp> in;
  rt::Ref<EmberThing> thing;
};

TEST_F(InterpHost, FieldsOfAGameObjectGoThroughTheEscaping) {
  EXPECT_EQ(go("thing.window"), "Int:7");
  EXPECT_EQ(go("thing.window = 9"), "Int:9");
  EXPECT_EQ(thing->_win, 9);
  EXPECT_EQ(go("thing.window += 1; thing.window"), "Int:10");
  EXPECT_EQ(go("thing.n"), "Int:3");
  EXPECT_EQ(go("thing.twice"), "Int:6");
  EXPECT_EQ(go("thing.twice = 10; thing.n"), "Int:5");
  EXPECT_EQ(go("thing.missing"), "null");
  EXPECT_EQ(go("thing.missing = 1"), "throw:Invalid field:missing");
  EXPECT_EQ(go("thing.application = 1"), "throw:Invalid field:_app");
}

TEST_F(InterpHost, MethodCalls) {
  TraceCapture trace;
  EXPECT_EQ(go("thing.add(2)"), "Int:5");
  EXPECT_EQ(go("var f = thing.add; f(10)"), "Int:15");
  EXPECT_TRUE(trace.lines().empty());
  EXPECT_EQ(go("thing.nope(1)"), "null");
  EXPECT_EQ(go("({a: 1}).nope()"), "null");
  EXPECT_EQ(go("var o = {f: null}; o.f()"), "null");
  EXPECT_EQ(TraceCapture::joined(),
            "com.tamsinvoll.test.EmberThing has no function: nope|null has no function: nope|null has no function: f");
  trace.lines().clear();
  EXPECT_EQ(go("var n = null; n.add(1)"), "throw:EInvalidAccess(add)");
  EXPECT_EQ(go("var n = null; n()"), "null");
  EXPECT_TRUE(trace.lines().empty());
}

TEST_F(InterpHost, NewOnlyFromClassValuesAmongTheNames) {
  EXPECT_EQ(go("new Thing(4).n"), "Int:4");
  EXPECT_EQ(go("new game.Thing(6).twice"), "Int:12");
  EXPECT_EQ(go("new Nope()"), "throw:EUnknownVariable(Nope)");
  // A registered class is not reachable by its name alone.
  EXPECT_EQ(go("new Object()"), "throw:EUnknownVariable(Object)");
  EXPECT_EQ(go("var k = 5; new k()"), "null");
  EXPECT_EQ(go("var log = []; function a(x) { log.push(x); return x; } new Thing(a(1) + a(2)).n + log.join('')"),
            "String:312");
}

TEST_F(InterpHost, IteratorsWrittenInCpp) {
  in->variables->set("countdown", rt::Dynamic(rt::make<EmberCountdown>(3)));
  in->variables->set("bag", rt::Dynamic(rt::make<EmberBag>()));
  EXPECT_EQ(go("var s = []; for (x in countdown) s.push(x); s"), "Array:[3,2,1]");
  EXPECT_EQ(go("var s = []; for (x in bag) s.push(x); s"), "Array:[x,y]");
  EXPECT_EQ(go("for (x in thing) 1"), "throw:EInvalidIterator(com.tamsinvoll.test.EmberThing)");
  rt::Dynamic it = in->makeIterator(rt::Dynamic(rt::make<rt::DynArray>(std::vector<rt::Dynamic>{1})));
  EXPECT_TRUE(rt::Reflect::callField(it, "hasNext", {}).toBool());
}

TEST_F(InterpHost, ReentrantExecute) {
  ember::Interp* self = in.get();
  auto nested = rt::nativeFunction([self](rt::Args a) { return self->execute(parse(rt::arg(a, 0).toString().std())); });
  auto probe = rt::nativeFunction([self](rt::Args) { return rt::Dynamic(self->depth); });
  in->variables->set("nested", rt::Dynamic(nested));
  in->variables->set("probe", rt::Dynamic(probe));
  EXPECT_EQ(go("var outer = 1; var r = nested('var inner = 2; inner + 40'); [outer, r]"), "Array:[1,42]");
  EXPECT_EQ(go("var outer = 1; nested('outer')"), "throw:EUnknownVariable(outer)");
  EXPECT_EQ(go("var outer = 1; var r = try nested('var q = 1; boom') catch (e: Dynamic) '' + e; [outer, r]"),
            "Array:[1,EUnknownVariable(boom)]");
  EXPECT_EQ(go("function f() return [probe(), nested('probe()'), probe()]; f()"), "Array:[1,0,1]");
  EXPECT_EQ(in->depth, 0);
  EXPECT_EQ(in->declaredLength(), 0);
  EXPECT_FALSE(in->inTry);
}

TEST_F(InterpHost, DepthLimit) {
  TraceCapture trace;
  EXPECT_EQ(go("function f(n) return f(n + 1); f(0)"), "throw:Stack overflow");
  EXPECT_EQ(go("try f(0) catch (e: Dynamic) e"), "String:Stack overflow");
  // The failure unwinds: no function on the way logs it.
  EXPECT_TRUE(trace.lines().empty()) << TraceCapture::joined();
  EXPECT_EQ(in->depth, 0);
  EXPECT_EQ(go("function g(n) return if (n == 0) 'bottom' else g(n - 1); g(400)"), "String:bottom");
  // Called back by the game, the function fails the same way.
  rt::Dynamic f = in->variables->get("f");
  try {
    rt::callFunction(f, {rt::Dynamic(0)});
    ADD_FAILURE() << "no failure";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "Stack overflow");
  }
  // Recursion through a game function, and through nested runs.
  ember::Interp* self = in.get();
  in->variables->set(
      "viaHost",
      rt::Dynamic(rt::nativeFunction([self](rt::Args a) { return rt::callFunction(self->variables->get("h"), a); })));
  in->variables->set("nested", rt::Dynamic(rt::nativeFunction([self](rt::Args a) {
                       return self->execute(parse(rt::arg(a, 0).toString().std()));
                     })));
  EXPECT_EQ(go("function h(n) return viaHost(n + 1); h(0)"), "throw:Stack overflow");
  EXPECT_EQ(go("function k() return nested('k()'); k()"), "throw:Stack overflow");
  EXPECT_TRUE(trace.lines().empty()) << TraceCapture::joined();
  // A script throwing the same text makes an ordinary failure.
  EXPECT_EQ(go("function t() throw 'Stack overflow'; [t()]"), "Array:[null]");
  EXPECT_EQ(trace.lines().size(), 1u);
  EXPECT_EQ(go("1 + 1"), "Int:2");
}

TEST_F(InterpHost, StepBudgetEndsEndlessRuns) {
  in->stepBudget = 10000;
  EXPECT_EQ(go("while (true) {}"), "throw:Step budget exhausted");
  in->stepBudget = 10000;
  EXPECT_EQ(go("while (true) try { while (true) {} } catch (e: Dynamic) {}"), "throw:Step budget exhausted");
  in->stepBudget = 10000;
  EXPECT_EQ(go("var s = 'ab'; while (true) s = s + s"), "throw:Step budget exhausted");
  in->stepBudget = 10000;
  EXPECT_EQ(go("var a = []; a[2000000000] = 1"), "throw:Step budget exhausted");
  in->stepBudget = 10000;
  EXPECT_EQ(go("var n = 0; for (i in 0...100) n++; n"), "Int:100");
  in->stepBudget = -1;
}

TEST_F(InterpHost, FunctionValuesKeptByTheGame) {
  TraceCapture trace;
  rt::Dynamic onTick = in->execute(parse("var total = 0; function onTick(d) { total += d; return total; } onTick"));
  ASSERT_TRUE(onTick.isFunction());
  EXPECT_EQ(rt::callFunction(onTick, {rt::Dynamic(5)}).toInt(), 5);
  EXPECT_EQ(rt::callFunction(onTick, {rt::Dynamic(6)}).toInt(), 11);
  // Too few arguments fail before the call starts.
  try {
    rt::callFunction(onTick, {});
    ADD_FAILURE() << "no failure";
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString().std(), "Invalid number of parameters. Got 0, required 1 for function 'onTick'");
  }
  // Outside any script try a failure inside is logged and the call yields null.
  rt::Dynamic bad = in->execute(parse("function bad() return nope; bad"));
  EXPECT_TRUE(rt::callFunction(bad, {}).isNull());
  ASSERT_EQ(trace.lines().size(), 1u);
  EXPECT_EQ(trace.lines()[0].text.rfind("EUnknownVariable(nope)", 0), 0u);
}

TEST_F(InterpHost, OperatorTableIsHonoured) {
  // An entry the game replaces is what the operator does.
  in->binops->setDyn(
      "+", rt::Dynamic(rt::nativeFunction([](rt::Args a) {
        return rt::Dynamic(rt::String("plus ") + rt::arg(a, 0).toString() + " " + rt::arg(a, 1).toString());
      })));
  EXPECT_EQ(go("1 + 2"), "String:plus EConst(CInt(1)) EConst(CInt(2))");
  EXPECT_EQ(go("3 * 4"), "Int:12");
  in->binops->removeDyn("*");
  EXPECT_EQ(go("3 * 4"), "throw:EInvalidOp(*)");
  in->initOps();
  EXPECT_EQ(go("1 + 2"), "Int:3");
  // A custom compound operator.
  in->assignOp("+=", rt::Dynamic(rt::nativeFunction(
                         [](rt::Args a) { return rt::Dynamic(rt::arg(a, 0).toInt() * rt::arg(a, 1).toInt()); })));
  EXPECT_EQ(go("var x = 3; x += 4; x"), "Int:12");
  in->initOps();
  // The table's functions take the operand nodes.
  rt::Dynamic times = in->binops->get("*");
  rt::Dynamic l(parse("6")), r(parse("7"));
  EXPECT_EQ(rt::callFunction(times, {l, r}).toInt(), 42);
}

// The operators run directly only while binops is the table initOps made
// last, unchanged since: an older table, one changed while it was not the
// running one, or one changed after its interpreter has gone, is asked (or
// changed) without touching the interpreter that made it.
TEST_F(InterpHost, OperatorTableCheckFollowsTheTable) {
  rt::Dynamic asked(rt::nativeFunction([](rt::Args) { return rt::Dynamic(rt::String("asked")); }));
  for (bool bytecode : {true, false}) {
    in->useBytecode = bytecode;
    in->initOps();
    rt::Ref<rt::DynStringMap> older = in->binops;
    in->initOps();
    rt::Ref<rt::DynStringMap> made = in->binops;
    older->setDyn("+", asked);
    EXPECT_EQ(go("1 + 2"), "Int:3") << bytecode;
    in->binops = older;
    EXPECT_EQ(go("1 + 2"), "String:asked") << bytecode;
    made->setDyn("-", asked);
    in->binops = made;
    EXPECT_EQ(go("1 + 2"), "Int:3") << bytecode;
    EXPECT_EQ(go("3 - 2"), "String:asked") << bytecode;
    // Put back as it was: still changed.
    made->setDyn("-", older->get("-"));
    EXPECT_EQ(go("var a = 3; a - 2"), "Int:1") << bytecode;
    made->removeDyn("*");
    EXPECT_EQ(go("3 * 4"), "throw:EInvalidOp(*)") << bytecode;
    in->initOps();
    EXPECT_EQ(go("[1 + 2, 3 - 2, 3 * 4].join(',')"), "String:3,1,12") << bytecode;
  }
  // A table kept past its interpreter's end, and one its interpreter let go
  // of for the collector, change on their own.
  auto gone = rt::make<ember::Interp>();
  rt::Ref<rt::DynStringMap> kept = gone->binops;
  rt::WeakRef<ember::Interp> weak(gone);
  gone->variables->clear();
  gone = nullptr;
  ASSERT_FALSE(weak.lock());
  kept->setDyn("+", asked);
  EXPECT_EQ(rt::callFunction(kept->get("+"), {}).toString().std(), "asked");
  auto other = rt::make<ember::Interp>();
  rt::Ref<rt::DynStringMap> dropped = other->binops;
  other->__clearRefs();
  dropped->setDyn("+", asked);
  other->binops = dropped;
  other->variables = rt::make<rt::DynStringMap>();
  EXPECT_EQ(run(*other, "1 + 2"), "String:asked");
  other->binops = nullptr;
}

TEST_F(InterpHost, CellsAnswerByName) {
  auto c = rt::make<ember::Cell>(rt::Dynamic(1));
  rt::Dynamic d(c);
  EXPECT_EQ(rt::Reflect::field(d, "r").toInt(), 1);
  rt::Reflect::setField(d, "r", 2);
  EXPECT_EQ(c->r.toInt(), 2);
  EXPECT_TRUE(rt::Reflect::hasField(d, "r"));
  EXPECT_TRUE(rt::Reflect::field(d, "other").isNull());
  EXPECT_TRUE(rt::Reflect::className(d).isNull());
  EXPECT_EQ(d.toString().std(), "{r: 2}");
  // The locals of a script are cells.
  auto scope = rt::make<ember::Scope>();
  EXPECT_EQ(go("var a = 5; function get() return a; get"), "Function:<function>");
  auto leak = in->variables->get("get").as<ember::ScriptFunction>();
  ASSERT_TRUE(leak);
  rt::Dynamic cell = leak->captured()->getDyn("a");
  EXPECT_EQ(rt::Reflect::field(cell, "r").toInt(), 5);
}

TEST_F(InterpHost, NothingLeaksOnceNamesAreCleared) {
  // (fs is no local: closures capturing a local that holds them would keep
  // each other alive, as documented.)
  const std::string script =
      "function f(n) return if (n < 2) n else f(n - 1) + f(n - 2); fs = []; for (i in 0...5) fs.push(function() return "
      "f(i));"
      "var m = [1 => fs]; var o = {a: [for (x in 0...3) x]}; try throw o catch (e: Dynamic) e; fs[4]()";
  auto once = [&] {
    auto own = rt::make<ember::Interp>();
    EXPECT_EQ(run(*own, script), "Int:3");
    own->variables->clear();
  };
  once();  // objects made once per process (the parser, shared nodes) come first
  const int64_t before = rt::Object::liveCount();
  once();
  EXPECT_EQ(rt::Object::liveCount(), before);
}

}  // namespace
}  // namespace embertest
