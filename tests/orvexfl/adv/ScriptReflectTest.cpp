// The "Reflect" that scripts get escapes every name it is given, as the
// interpreter's own field access does.
#include <gtest/gtest.h>

#include "ModTestSupport.hpp"
#include "orvexfl/adv/ScriptReflect.hpp"
#include "runtime/Anon.hpp"

namespace {

using modtest::ModTest;
using orvexfl::adv::ScriptReflect;
using rt::Dynamic;
using rt::String;

// Runs small scripts against one record to show that the Reflect object they see translates names
// just as dotted access does. The record is filled from C++ under the escaped names, and the
// scripts then use either spelling. run() binds the same record as o on every call, so a change
// made by one script is still there for the next.
class ScriptReflectTest : public ModTest {
 protected:
  Dynamic run(const char* script) {
    vars->set(String("o"), Dynamic(record));
    return orvexfl::events::EventHandler::_execute(String(script), vars);
  }
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  rt::Ref<rt::Anon> record = rt::make<rt::Anon>();
};

TEST_F(ScriptReflectTest, VariableMapsHoldTheFacade) {
  ModHandler::addVars(vars);
  EXPECT_EQ(vars->get(String("Reflect")), ScriptReflect::value());
  EXPECT_EQ(orvexfl::events::EventHandler::createVariables()->get(String("Reflect")), ScriptReflect::value());
}

TEST_F(ScriptReflectTest, NamesAreEscapedLikeFieldAccess) {
  ModHandler::addVars(vars);
  // These are the stored forms: a leading __ becomes uu, window becomes _win and application
  // becomes _app. Looking up '__secret' therefore has to find uusecret.
  record->set(rt::Atom("uusecret"), Dynamic(1));
  record->set(rt::Atom("_win"), Dynamic(2));
  record->set(rt::Atom("_app"), Dynamic(3));
  record->set(rt::Atom("uuf"), Dynamic(rt::nativeFunction([](rt::Args a) { return Dynamic(rt::arg(a, 0).toInt() * 10); })));
  struct Case {
    const char* script;
    const char* value;
  };
  // Order matters, since the cases share the record: window is read as 2 before a later case sets
  // it to 7, and __new must be created before it is deleted. The copy case writes 9 to the copy
  // and still reads 1 from the original.
  for (const Case& c : {
           Case{"Reflect.field(o, '__secret')", "1"},
           Case{"Reflect.getProperty(o, 'window')", "2"},
           Case{"Reflect.field(o, 'application')", "3"},
           Case{"Reflect.hasField(o, '__secret')", "true"},
           Case{"Reflect.field(o, 'uusecret') == o.__secret", "true"},
           Case{"Reflect.callMethod(o, '__f', [4])", "40"},
           Case{"Reflect.callMethod(o, o.__f, [5])", "50"},
           Case{"Reflect.isFunction(o.__f)", "true"},
           Case{"Reflect.setField(o, 'window', 7); o._win", "7"},
           Case{"Reflect.setProperty(o, '__new', 8); o.uunew", "8"},
           Case{"Reflect.deleteField(o, '__new'); Reflect.hasField(o, 'uunew')", "false"},
           Case{"var c = Reflect.copy(o); c.uusecret = 9; o.uusecret", "1"},
           Case{"Reflect.fields(o).indexOf('uusecret') >= 0", "true"},
       }) {
    EXPECT_EQ(run(c.script).toString().std(), c.value) << c.script;
  }
}

}  // namespace
