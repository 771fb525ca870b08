// The load's variables as event scripts see them: every new variable map
// starts with the names the mods' scripts set while loading, and each map is
// the script's own (a name it sets is seen by no other map, nor by the load's
// map), while the values themselves are the very same objects.
#include <gtest/gtest.h>

#include <string>

#include "ModTestSupport.hpp"
#include "orvexfl/events/EventHandler.hpp"

namespace {

using modtest::ModTest;
using orvexfl::adv::ModHandler;
using orvexfl::events::EventHandler;
using rt::String;

class ModVarsTest : public ModTest {
 protected:
  // Alpha and Beta both set "shared" (Beta loads last); Alpha also sets a
  // count, a list, and a name the loader gives itself ("getTile").
  void loadTwoMods() {
    write("a_alpha/mod.xml",
          "<mod><name>Alpha</name><init><set id='shared' value='\"alpha\"'/><set id='count' value='1'/>"
          "<set id='list' value='[]'/><set id='getTile' value='1'/></init></mod>");
    write("b_beta/mod.xml", "<mod><name>Beta</name><init><set id='shared' value='\"beta\"'/></init></mod>");
    useRoots({scratch()});
    ModHandler::loadData();
    ASSERT_TRUE(ModHandler::modEnabled(String("Beta"))) << tracedLine("Failed");
  }
  static std::string run(const std::string& script, const rt::Ref<rt::DynStringMap>& vars) {
    return EventHandler::_execute(String(script), vars).toString().std();
  }
};

TEST_F(ModVarsTest, EachScriptReadsTheModsVariablesAndKeepsItsWritesToItself) {
  loadTwoMods();
  struct Case {
    const char* script;  // run in the first map
    const char* check;   // then asked of every map
    const char* first;   // what the first map answers
    const char* others;  // what a map made before the run and one made after it answer
    const char* load;    // what the load's map answers
  };
  const Case cases[] = {
      // Reading a mod's variable.
      {"count + 1", "count", "1", "1", "1"},
      // Writing it: the script's own name from then on.
      {"count = 5", "count", "5", "1", "1"},
      // A value is the same object everywhere: a change inside it is seen by all.
      {"list.push('x')", "list.length", "1", "1", "1"},
      // Two mods set the same name: the last one loaded gave it.
      {"shared", "shared", "beta", "beta", "beta"},
      // A new name stays the script's own.
      {"fresh = 3", "exists('fresh')", "true", "false", "false"},
      // A mod's variable never hides one of the loader's own names.
      {"0", "getTile == 1", "false", "false", "true"},
  };
  for (const Case& c : cases) {
    rt::Ref<rt::DynStringMap> first = EventHandler::createVariables();
    rt::Ref<rt::DynStringMap> before = EventHandler::createVariables();
    run(c.script, first);
    rt::Ref<rt::DynStringMap> after = EventHandler::createVariables();
    EXPECT_EQ(run(c.check, first), c.first) << c.script;
    EXPECT_EQ(run(c.check, before), c.others) << c.script << " (a map made before)";
    EXPECT_EQ(run(c.check, after), c.others) << c.script << " (a map made after)";
    EXPECT_EQ(run(c.check, ModHandler::vars), c.load) << c.script << " (the load's map)";
  }
}

TEST_F(ModVarsTest, AVariableTheLoadGainsLaterIsSeenByMapsMadeAfterIt) {
  loadTwoMods();
  rt::Ref<rt::DynStringMap> before = EventHandler::createVariables();
  ModHandler::vars->set(String("late"), rt::Dynamic(7));
  rt::Ref<rt::DynStringMap> after = EventHandler::createVariables();
  EXPECT_EQ(run("exists('late')", before), "false");
  EXPECT_EQ(run("late * 2", after), "14");
  // A new load gives new maps its own variables only.
  write("b_beta/mod.xml", "<mod><name>Beta</name><init><set id='shared' value='\"again\"'/></init></mod>");
  ModHandler::loadData();
  rt::Ref<rt::DynStringMap> reloaded = EventHandler::createVariables();
  EXPECT_EQ(run("shared", reloaded), "again");
  EXPECT_EQ(run("exists('late')", reloaded), "false");
  EXPECT_EQ(run("late", after), "7");
}

TEST_F(ModVarsTest, ScriptsOfTheLoadSeeTheNamesSetBeforeThemAsTheyGo) {
  // Beta's init reads what Alpha set; a definition's script made while the
  // load runs sees the names set so far.
  write("a_alpha/mod.xml", "<mod><name>Alpha</name><init><set id='step' value='1'/></init></mod>");
  write("b_beta/mod.xml",
        "<mod><name>Beta</name><init><set id='seen' value='exists(\"step\") ? step + 1 : -1'/></init></mod>");
  useRoots({scratch()});
  ModHandler::loadData();
  EXPECT_EQ(var("seen"), "2");
  EXPECT_EQ(run("seen + step", EventHandler::createVariables()), "3");
}

}  // namespace
