#include "ember/PlayBudget.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterpTestSupport.hpp"
#include "ember/ScriptRunner.hpp"
#include "runtime/RunBudget.hpp"

namespace {

using embertest::TraceCapture;

// A load figure above the in-play one, so the tests see which one a run took.
class PlayBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSteps_ = ember::ScriptRunner::stepsPerRun;
    ember::ScriptRunner::stepsPerRun = 300'000;
    in = rt::make<ember::Interp>();
    in->variables->set(rt::String("n"), rt::Dynamic(0));
  }
  void TearDown() override {
    ember::PlayBudget::end();
    ember::PlayBudget::clear();
    in->variables->clear();
    ember::ScriptRunner::stepsPerRun = savedSteps_;
    ember::ScriptRunner::clearCache();
  }
  rt::Dynamic run(const std::string& script, const char* source = "mod Wolves, data/mods/wolves/, enemy 'wolf' > inRange") {
    return ember::ScriptRunner::run(*in, rt::String(script), rt::String(source));
  }
  int64_t n() { return in->variables->get(rt::String("n")).toInt(); }

  rt::Ref<ember::Interp> in;

 private:
  int64_t savedSteps_ = 0;
};

const std::string kWhere = "mod Wolves, data/mods/wolves/, enemy 'wolf' > inRange: ";
const std::string kInPlayStop =
    "script stopped: Step budget exhausted (" + std::to_string(ember::PlayBudget::kDefaultSteps) + " steps per run)";

TEST_F(PlayBudgetTest, InPlayARunTakesTheFrameFigureAndTheLoadFigureComesBack) {
  ember::PlayBudget::begin();
  EXPECT_EQ(ember::ScriptRunner::stepsPerRun, ember::PlayBudget::kDefaultSteps);
  EXPECT_EQ(ember::ScriptRunner::loadStepsPerRun(), 300'000);  // what area generation takes
  TraceCapture trace;
  EXPECT_TRUE(run("while (true) n++").isNull());
  // One pass charges a step or two: the run ended within the frame figure,
  // far below the load figure.
  EXPECT_GT(n(), ember::PlayBudget::kDefaultSteps * 3 / 10);
  EXPECT_LE(n(), ember::PlayBudget::kDefaultSteps);
  ASSERT_EQ(trace.lines().size(), 1u) << TraceCapture::joined();
  EXPECT_EQ(trace.lines()[0].text, kWhere + kInPlayStop);
  ember::PlayBudget::end();
  EXPECT_EQ(ember::ScriptRunner::stepsPerRun, 300'000);
}

// A script stopped again and again is reported once and, at the third stop
// in a row, switched off with one line; its runs are skipped from then on.
// Outside play every stop is reported and nothing is switched off.
TEST_F(PlayBudgetTest, AScriptStoppedInARowIsReportedOnceThenSwitchedOff) {
  const struct {
    bool play;
    int runs;
    int64_t ran;  // runs that started
    std::vector<std::string> lines;
  } cases[] = {
      {true, 5, 3,
       {kWhere + kInPlayStop,
        kWhere + "switched off for this session: it ran out of its budget 3 times in a row"}},
      {false, 4, 4, std::vector<std::string>(4, kWhere + "script stopped: Step budget exhausted (300000 steps per run)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.play ? "in play" : "loading");
    ember::PlayBudget::clear();
    if (c.play) ember::PlayBudget::begin();
    in->variables->set(rt::String("n"), rt::Dynamic(0));
    TraceCapture trace;
    for (int i = 0; i < c.runs; ++i) EXPECT_TRUE(run("n++; while (true) {}").isNull());
    EXPECT_EQ(n(), c.ran);
    std::vector<std::string> lines;
    for (const auto& l : trace.lines()) lines.push_back(l.text);
    EXPECT_EQ(lines, c.lines);
    // Other scripts are not touched, under another name or the same one.
    EXPECT_EQ(run("n + 1", "mod Wolves, data/mods/wolves/, enemy 'fox' > inRange").toInt(), c.ran + 1);
    EXPECT_EQ(run("n + 2").toInt(), c.ran + 2);
    ember::PlayBudget::end();
  }
}

// Only stops in a row count: a run that ends within its budget clears them.
TEST_F(PlayBudgetTest, ARunThatEndsInTimeClearsTheCount) {
  ember::PlayBudget::begin();
  TraceCapture trace;
  // Runs 3 and 6 end; the others are stopped, never three in a row.
  for (int i = 0; i < 7; ++i) run("n++; if (n % 3 != 0) while (true) {}");
  EXPECT_EQ(n(), 7);
  ASSERT_EQ(trace.lines().size(), 1u) << TraceCapture::joined();
}

// The figure is a setting kept inside its bounds; set in play, it applies at once.
TEST_F(PlayBudgetTest, TheSettingIsBoundedAndAppliesInPlay) {
  const struct {
    int64_t given, taken;
  } cases[] = {{50'000, 50'000}, {0, ember::PlayBudget::kMinSteps}, {-5, ember::PlayBudget::kMinSteps},
               {int64_t{1} << 40, 300'000}};
  for (const auto& c : cases) {
    ember::PlayBudget::setSteps(c.given);
    EXPECT_EQ(ember::PlayBudget::stepsPerRun, c.taken) << c.given;
    ember::PlayBudget::begin();
    EXPECT_EQ(ember::ScriptRunner::stepsPerRun, c.taken) << c.given;
    ember::PlayBudget::setSteps(20'000);
    EXPECT_EQ(ember::ScriptRunner::stepsPerRun, 20'000) << c.given;
    ember::PlayBudget::end();
  }
  ember::PlayBudget::setSteps(ember::PlayBudget::kDefaultSteps);
}


// The game's own runs (an object's frame script) share the same reports
// and switch-off through guard; with a budget installed they draw on it
// and leave the stop to its owner.
TEST_F(PlayBudgetTest, GuardedRunsAreStoppedReportedAndSwitchedOffAlike) {
  rt::Ref<ember::Expr> spin = ember::ScriptRunner::parse(rt::String("n++; while (true) {}"));
  int asked = 0;
  auto where = [&] {
    ++asked;
    return rt::String("mod Wolves, data/mods/wolves/, object 'totem' > onFrame");
  };
  ember::PlayBudget::begin();
  TraceCapture trace;
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(ember::PlayBudget::guard(where, [&] { in->execute(spin); }));
  EXPECT_EQ(n(), 3);
  ASSERT_EQ(trace.lines().size(), 2u) << TraceCapture::joined();
  EXPECT_EQ(trace.lines()[1].text,
            "mod Wolves, data/mods/wolves/, object 'totem' > onFrame: switched off for this session: it ran out of "
            "its budget 3 times in a row");
  // A quiet run asks for no name while nothing has been stopped.
  ember::PlayBudget::clear();
  asked = 0;
  EXPECT_TRUE(ember::PlayBudget::guard(where, [&] { in->execute(ember::ScriptRunner::parse(rt::String("n + 1"))); }));
  EXPECT_EQ(asked, 0);
  // Inside an installed budget the stop passes to its owner.
  rt::RunBudget outer(1000, -1);
  rt::RunBudget::Use use(&outer);
  EXPECT_THROW(ember::PlayBudget::guard(where, [&] { in->execute(spin); }), rt::LimitExceeded);
}

}  // namespace
