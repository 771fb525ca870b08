// Evaluation and the standard variable map of the event-script interpreter.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "orvexfl/adv/ModHandler.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/EventsTestSupport.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/WeakRef.hpp"
#include "runtime/Function.hpp"

namespace {

using eventstest::EventsTest;
using orvexfl::events::EventHandler;

using VariablesTest = EventsTest;

// _execute lets errors of the script reach the caller; eval, tested further down, traces them and
// gives null.
rt::Dynamic ex(const std::string& script, const rt::Ref<rt::DynStringMap>& vars) {
  return EventHandler::_execute(rt::String(script), vars);
}

TEST_F(VariablesTest, NothingToEvaluateGivesNull) {
  EXPECT_TRUE(EventHandler::_execute(rt::String(), vars).isNull());
  EXPECT_TRUE(ex("", vars).isNull());
  EXPECT_TRUE(ex("  \n\t ", vars).isNull());
}

TEST_F(VariablesTest, TextIsUnescapedBeforeParsing) {
  vars->set(rt::String("a"), rt::Dynamic(1));
  // Entities are turned back before parsing, so this is read as a < 2 and holds for a = 1.
  EXPECT_EQ(ex("a &lt; 2", vars), rt::Dynamic(true));
  EXPECT_EQ(ex("a &gt; 2 || a == 1 &amp;&amp; true", vars), rt::Dynamic(true));
  // The raw string hands over a backslash and an n as two characters; the result has a real line
  // break.
  EXPECT_EQ(ex(R"~("x\ny")~", vars), rt::Dynamic("x\ny"));
}

TEST_F(VariablesTest, EvaluationsNestAndAFailureRestoresTheOuterMap) {
  auto inner = EventHandler::createVariables();
  inner->set(rt::String("who"), rt::Dynamic("inner"));
  vars->set(rt::String("who"), rt::Dynamic("outer"));
  // While the script on the outer map runs, innerRun evaluates twice on another map, and the
  // second evaluation throws. The interpreter is shared, so the outer map has to be put back in
  // both cases; otherwise who would not read "outer" when the outer script goes on.
  vars->set(rt::String("innerRun"), rt::Dynamic(rt::nativeFunction([&](rt::Args) {
              EXPECT_EQ(ex("who", inner), rt::Dynamic("inner"));
              EXPECT_ANY_THROW(ex("who + nosuch", inner));
              return rt::Dynamic();
            })));
  EXPECT_EQ(ex("innerRun(); who", vars), rt::Dynamic("outer"));
  EXPECT_ANY_THROW(ex("1 +", vars));  // a syntax error reaches the caller
}

TEST_F(VariablesTest, EvalReportsAndGivesNull) {
  vars->set(rt::String("v"), rt::Dynamic(5));
  EXPECT_EQ(ex("eval('v * 2')", vars), rt::Dynamic(10));
  EXPECT_TRUE(ex("eval('nosuch')", vars).isNull());
  EXPECT_TRUE(traced("Script Error: "));
  EXPECT_TRUE(traced("\nnosuch"));
  EXPECT_TRUE(EventHandler::eval(vars, rt::String("1 +")).isNull());
}

TEST_F(VariablesTest, MapFunctionsStayBoundToTheirMap) {
  // exists asks for the key and not for a value, so an entry holding null counts.
  vars->set(rt::String("nothing"), rt::Dynamic());
  EXPECT_EQ(ex("exists('nothing')", vars), rt::Dynamic(true));
  EXPECT_EQ(ex("exists('absent')", vars), rt::Dynamic(false));
  // The functions carry their own map with them: called from a script on other, which has no entry
  // "nothing", they still answer for vars.
  auto other = rt::make<rt::DynStringMap>();
  other->set(rt::String("getVars"), vars->get(rt::String("getVars")));
  other->set(rt::String("exists"), vars->get(rt::String("exists")));
  EXPECT_EQ(ex("getVars()", other), rt::Dynamic(vars));
  EXPECT_EQ(ex("exists('nothing')", other), rt::Dynamic(true));
  EXPECT_TRUE(EventHandler::exists(vars, rt::String("nothing")));
  EXPECT_THROW(EventHandler::exists(nullptr, rt::String("x")), rt::Throw);
}

// A variable map and its bound functions make no cycle: the map dies with
// its last owner, with no cycle collection, and frees what it holds ("this").
// A function kept after its map is gone works on no map.
TEST_F(VariablesTest, AMapDiesWithItsLastOwner) {
  auto held = rt::make<platform::display::Sprite>();
  rt::WeakRef<platform::display::Sprite> heldWeak(held);
  rt::Dynamic getVars, exists;
  {
    auto v = EventHandler::createVariables();
    v->set(rt::String("this"), rt::Dynamic(held));
    getVars = v->get(rt::String("getVars"));
    exists = v->get(rt::String("exists"));
    EXPECT_EQ(rt::callFunction(getVars, {}), rt::Dynamic(v));
  }
  // The block above dropped the map; with this reference gone too, only a map still alive could
  // keep the sprite. getVars and exists are still held here, which shows that a bound function
  // does not keep its map.
  held = nullptr;
  EXPECT_FALSE(heldWeak.lock()) << "the map's value outlived the map";
  EXPECT_TRUE(rt::callFunction(getVars, {}).isNull());
  EXPECT_THROW(rt::callFunction(exists, {rt::Dynamic(rt::String("this"))}), rt::Throw);
}

TEST_F(VariablesTest, StandardEntries) {
  auto v = EventHandler::createVariables();
  std::vector<std::string> keys;
  for (const rt::String& k : v->keys()) keys.push_back(k.std());
  // The comparison covers the order of the keys as well as the names, so a new standard entry has
  // to be added here at its place.
  EXPECT_EQ(keys, (std::vector<std::string>{"null", "true", "false", "Math", "trace", "Std", "remove", "makeRect",
                                            "exists", "getVars", "setGlobal", "getGlobal", "eval", "Int", "Float",
                                            "String", "Array", "Bool", "log"}));
  struct Case {
    const char* script;
    rt::Dynamic expected;
  };
  // Worked out: floor(2.7) is 2 and max(1, 4) is 4, which gives 6; Std.int cuts 1.9 to 1, so 42
  // and 1 give 43.
  const Case cases[] = {
      {"Math.floor(2.7) + Math.max(1, 4)", rt::Dynamic(6)},
      {"Math.PI > 3.14 && Math.isNaN(Math.NaN)", rt::Dynamic(true)},
      {"Std.is(3, Int) && Std.is('a', String) && !Std.is(3, String)", rt::Dynamic(true)},
      {"Std.is([1], Array) && Std.is(true, Bool) && Std.is(1.5, Float)", rt::Dynamic(true)},
      {"Std.parseInt('42') + Std.int(1.9)", rt::Dynamic(43)},
      {"makeRect(1, 2, 3, 4).width", rt::Dynamic(3.0)},
  };
  for (const Case& c : cases) EXPECT_EQ(ex(c.script, v), c.expected) << c.script;
  auto parent = rt::make<platform::display::Sprite>();
  auto child = rt::make<platform::display::Sprite>();
  parent->addChild(child);
  v->set(rt::String("child"), rt::Dynamic(child));
  ex("remove(child)", v);
  EXPECT_EQ(parent->get_numChildren(), 0);
  ex("trace('hello'); log('to the console', false, 255)", v);
  EXPECT_TRUE(traced("hello"));
  EXPECT_TRUE(traced("to the console"));
}

TEST_F(VariablesTest, TheApplicationHookAddsItsVariables) {
  // The hook receives the new map as its argument and adds to it in place; its own result is null
  // here, and the standard entries stay beside what it added.
  EventHandler::additionalVars = rt::nativeFunction([](rt::Args a) {
    rt::arg(a, 0).as<rt::DynStringMap>()->set(rt::String("app"), rt::Dynamic(7));
    return rt::Dynamic();
  });
  auto v = EventHandler::createVariables();
  EXPECT_EQ(ex("app * 2", v), rt::Dynamic(14));
  EXPECT_EQ(ex("exists('app') && Math.abs(-1) == 1", v), rt::Dynamic(true));
}

// The loader's hook gives every map the same entries while the load's
// variables stay as they are: it runs once for the first map, the others are
// copies, each with its own map-bound functions. Another hook runs for every map.
TEST_F(VariablesTest, TheSharedHookRunsOnceWhileTheLoadsVariablesStay) {
  int calls = 0;
  auto hook = rt::nativeFunction([&calls](rt::Args a) {
    ++calls;
    rt::arg(a, 0).as<rt::DynStringMap>()->set(rt::String("app"), rt::Dynamic(7));
    return rt::Dynamic();
  });
  struct Case {
    bool shared;
    int callsForThreeMaps;
  };
  for (const Case c : {Case{true, 1}, Case{false, 3}}) {
    calls = 0;
    EventHandler::additionalVars = hook;
    // The entries are shared when both statics hold the same function. With null here, the hook
    // runs for each of the three maps.
    EventHandler::sharedAdditionalVars = c.shared ? hook : nullptr;
    auto a = EventHandler::createVariables();
    auto b = EventHandler::createVariables();
    auto d = EventHandler::createVariables();
    EXPECT_EQ(calls, c.callsForThreeMaps) << c.shared;
    // Whether copied or made anew, the maps stay apart: a's app becomes 1 while b still reads 7,
    // and eval in d works on d, where 7 + 1 gives 8. getVars must return the map it is called
    // from, not the first one made.
    a->set(rt::String("app"), rt::Dynamic(1));
    EXPECT_EQ(ex("app", b), rt::Dynamic(7)) << c.shared;
    EXPECT_EQ(ex("getVars()", b), rt::Dynamic(b)) << c.shared;
    EXPECT_EQ(ex("eval('app + 1')", d), rt::Dynamic(8)) << c.shared;
    EXPECT_EQ(ex("exists('mine')", d), rt::Dynamic(false)) << c.shared;
    d->set(rt::String("mine"), rt::Dynamic());
    EXPECT_EQ(ex("exists('mine')", d), rt::Dynamic(true)) << c.shared;
    EXPECT_EQ(ex("exists('mine')", b), rt::Dynamic(false)) << c.shared;
  }
  // A change of the load's variables makes the entries again.
  calls = 0;
  EventHandler::sharedAdditionalVars = hook;
  EventHandler::createVariables();
  // Replacing the load's variables makes the shared entries stale: the map before it and the first
  // map after it each run the hook, and the last one reuses the result, so there are two calls in
  // all.
  orvexfl::adv::ModHandler::vars = rt::make<rt::DynStringMap>();
  EventHandler::createVariables();
  EventHandler::createVariables();
  EXPECT_EQ(calls, 2);
}

// Maps made while the shared hook stands read one set of standard entries:
// a script that replaces or removes a standard name in its map changes only
// that map, the others read the entries, in their order, as before.
TEST_F(VariablesTest, AStandardNameAScriptChangesStaysInItsMap) {
  auto hook = rt::nativeFunction([](rt::Args a) {
    rt::arg(a, 0).as<rt::DynStringMap>()->set(rt::String("app"), rt::Dynamic(7));
    return rt::Dynamic();
  });
  EventHandler::additionalVars = hook;
  EventHandler::sharedAdditionalVars = hook;
  auto a = EventHandler::createVariables();
  auto b = EventHandler::createVariables();
  // Both maps must really read the shared entries through a layer, or the checks below would prove
  // nothing about sharing.
  ASSERT_TRUE(a->layered() && b->layered());
  const std::vector<rt::String> keys = b->keys();
  // The right side reads 7 from the shared entries, and the 8 is written to a alone.
  EXPECT_EQ(ex("app = app + 1; Math = 'mine'; app", a), rt::Dynamic(8));
  EXPECT_EQ(ex("app", a), rt::Dynamic(8));
  EXPECT_EQ(ex("app + Math.abs(-1)", b), rt::Dynamic(8));
  a->remove(rt::String("Std"));
  EXPECT_EQ(ex("exists('Std') || Math == 'mine'", a), rt::Dynamic(true));
  EXPECT_EQ(ex("exists('Std') && Math != 'mine'", b), rt::Dynamic(true));
  EXPECT_EQ(b->keys(), keys);
  // A map made after the changes also starts from the untouched entries.
  EXPECT_EQ(EventHandler::createVariables()->keys(), keys);
  EXPECT_EQ(ex("app", EventHandler::createVariables()), rt::Dynamic(7));
}

TEST_F(VariablesTest, GlobalsAreSharedButNoPlainVariables) {
  // Globals live in a store of their own: getGlobal finds 3 and the sum is 4, while exists looks
  // in the map and finds no g.
  ex("setGlobal('g', 3)", vars);
  EXPECT_EQ(ex("getGlobal('g') + 1", vars), rt::Dynamic(4));
  EXPECT_EQ(ex("exists('g')", vars), rt::Dynamic(false));
  EXPECT_EQ(EventHandler::getGlobals()->get(rt::String("g")), rt::Dynamic(3));
}

TEST_F(VariablesTest, ResourceHookAndStaticsByName) {
  // The default resolver just puts the folder in front of the id.
  EXPECT_EQ(EventHandler::resolve(rt::String("data/"), rt::String("a.xml")).std(), "data/a.xml");
  EXPECT_EQ(EventHandler::resolve(rt::String(""), rt::String("a.xml")).std(), "a.xml");
  rt::Dynamic cls(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.events.EventHandler")->value());
  rt::Dynamic hook = rt::Reflect::field(cls, rt::Atom("getResource"));
  EXPECT_EQ(rt::callFunction(hook, {rt::Dynamic("p/"), rt::Dynamic("q")}), rt::Dynamic("p/q"));
  // Setting the static by name replaces the hook that the C++ side uses as well: resolve then
  // answers "elsewhere" whatever folder and id it is given.
  rt::Reflect::setField(cls, rt::Atom("getResource"), rt::Dynamic(rt::nativeFunction([](rt::Args) {
                          return rt::Dynamic("elsewhere");
                        })));
  EXPECT_EQ(EventHandler::resolve(rt::String("p/"), rt::String("q")).std(), "elsewhere");
  for (const char* name : {"_execute", "eval", "exists", "getVars", "setGlobal", "getGlobal", "getGlobals", "makeRect",
                           "createVariables", "parse"})
    EXPECT_TRUE(rt::Reflect::field(cls, rt::Atom(name)).isFunction()) << name;
  EXPECT_EQ(rt::callFunction(rt::Reflect::field(cls, rt::Atom("_execute")), {rt::Dynamic("1 + 1"), rt::Dynamic(vars)}),
            rt::Dynamic(2));
  EXPECT_TRUE(rt::Reflect::field(cls, rt::Atom("interp")).isObject());
  EXPECT_TRUE(rt::Reflect::field(cls, rt::Atom("parser")).isObject());
}

}  // namespace
