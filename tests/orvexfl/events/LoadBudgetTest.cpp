// The run budgets of a data load: each mod's load is bounded on its own,
// all mods' loads together are bounded too, and the mods stopped are named.

#include "orvexfl/events/LoadBudget.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvexfl/adv/ModTestSupport.hpp"
#include "runtime/RunBudget.hpp"

namespace {

using orvexfl::events::LoadBudget;
using Names = std::vector<std::string>;

class LoadBudgetTest : public modtest::ModTest {
 protected:
  void SetUp() override {
    ModTest::SetUp();
    savedMod_ = LoadBudget::stepsPerMod;
    savedLoad_ = LoadBudget::stepsPerLoad;
    LoadBudget::stepsPerMod = 50'000;
    LoadBudget::stepsPerLoad = 120'000;
    useRoots({scratch()});
  }
  void TearDown() override {
    LoadBudget::stepsPerMod = savedMod_;
    LoadBudget::stepsPerLoad = savedLoad_;
    ModTest::TearDown();
  }
  // A mod folder `dir` named `name` whose "init" block is `init`.
  void mod(const std::string& dir, const std::string& name, const std::string& init) {
    write(dir + "/mod.xml", "<mod><name>" + name + "</name><init>" + init + "</init></mod>");
  }
  static std::string failed(const std::string& name, const std::string& error) {
    return "Failed to load mod: " + name + "\nFile: null\nError: " + error;
  }

 private:
  int64_t savedMod_ = 0, savedLoad_ = 0;
};

const std::string kLoop = "<set id=\"a\" value=\"while (true) {}\"/>";

// Every kind of runaway block stops at its own budget with the same
// message, a condition's as a value's; the mods after it still load.
TEST_F(LoadBudgetTest, EachModIsStoppedByItsOwnBudget) {
  LoadBudget::stepsPerLoad = -1;
  mod("a", "Value", kLoop);
  mod("b", "Condition", "<set id=\"b\" value=\"1\" if=\"{ while (true) {} true; }\"/>");
  mod("c", "Repeat", "<repeat count=\"2147483647\"><x/></repeat>");
  mod("d", "Failing", "<repeat count=\"2147483647\"><set id=\"d\" value=\"(\"/></repeat>");
  mod("e", "Fine", "<set id=\"fine\" value=\"true\"/>");
  ModHandler::loadData();
  for (const char* name : {"Value", "Condition", "Repeat", "Failing"}) {
    EXPECT_TRUE(traced(failed(name, "Step budget exhausted"))) << name;
    EXPECT_FALSE(ModHandler::modEnabled(rt::String(name))) << name;
    EXPECT_TRUE(ModHandler::getModInfo(rt::String(name))->error) << name;
  }
  EXPECT_EQ(tracedLine("Script Error: Step budget exhausted\n{ while"),
            "Script Error: Step budget exhausted\n{ while (true) {} true; }");
  EXPECT_TRUE(ModHandler::modEnabled(rt::String("Fine")));
  EXPECT_EQ(var("fine"), "true");
  EXPECT_EQ(countTraced("Load budget: stopped mods: Value, Condition, Repeat, Failing"), 1);
  // The failing script is written once in full (with its stack) and once
  // with its count: two lines, not one per pass.
  std::vector<std::string> failing;
  for (const std::string& l : modtest::traceLines())
    if (l.rfind("Script Error: ", 0) == 0 && l.find("\n(") != std::string::npos) failing.push_back(l);
  ASSERT_EQ(failing.size(), 2u);
  EXPECT_NE(failing[0].find("\n(\nCalled from"), std::string::npos) << failing[0];
  const size_t at = failing[1].find(" (x");
  ASSERT_NE(at, std::string::npos) << failing[1];
  EXPECT_EQ(failing[1].substr(0, at), failing[0].substr(0, failing[0].find('\n')));
  EXPECT_GT(std::stoll(failing[1].substr(at + 3)), 10) << failing[1];
  EXPECT_EQ(failing[1].substr(failing[1].find('\n')), "\n(");
}

// Once the mods together have spent the whole load's steps, every further
// mod stops at once, with the whole load's text; the core loaded first.
TEST_F(LoadBudgetTest, AllModsTogetherAreBounded) {
  for (const char* dir : {"a", "b", "c"}) mod(dir, std::string("Loop ") + dir, kLoop);
  mod("d", "Fine", "<set id=\"fine\" value=\"true\"/>");
  ModHandler::loadData();
  EXPECT_EQ(enableOrder(), (Names{"Test Core"}));
  EXPECT_TRUE(traced(failed("Loop a", "Step budget exhausted")));
  EXPECT_TRUE(traced(failed("Loop b", "Step budget exhausted")));
  EXPECT_TRUE(traced(failed("Loop c", LoadBudget::wholeLoadText())));
  EXPECT_TRUE(traced(failed("Fine", LoadBudget::wholeLoadText())));
  EXPECT_EQ(countTraced("Load budget: stopped mods: Loop a, Loop b, Loop c, Fine"), 1);
}

// A mod's budget is only the rest of an outer run's (a reload a script
// asks for), and what the load used is taken from it.
TEST_F(LoadBudgetTest, ALoadInsideABudgetedRunDrawsOnIt) {
  rt::RunBudget outer(30'000, -1);
  rt::RunBudget::Use use(&outer);
  {
    LoadBudget whole;
    LoadBudget::Mod one(rt::String("one"));
    EXPECT_EQ(one.budget().steps, 30'000);
    rt::RunBudget::chargeSteps(10'000);
  }
  EXPECT_EQ(outer.steps, 20'000);
  {
    LoadBudget whole;
    EXPECT_EQ(whole.stepsLeft(), 120'000);
    {
      LoadBudget::Mod two(rt::String("two"));
      EXPECT_THROW(rt::RunBudget::chargeSteps(25'000), rt::LimitExceeded);
    }
    EXPECT_EQ(outer.steps, 0);
    EXPECT_EQ(whole.stopped(), (std::vector<rt::String>{rt::String("two")}));
  }
}

}  // namespace
