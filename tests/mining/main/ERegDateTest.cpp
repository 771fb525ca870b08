// The scripts' regular expressions and dates, reached as scripts reach them
// (`new EReg(...)`, `Date.now()`): matching and groups, replace and split,
// bad patterns and runaway matches as script errors, and the date fields.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "mining/main/Date.hpp"
#include "mining/main/EReg.hpp"
#include "mining/MainFixture.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Trace.hpp"

using orvexfl::events::EventHandler;

namespace {

// Runs short scripts through EventHandler::eval and compares the text of what they return, or
// searches the errors they report for a reason. SetUp starts the game and makes one variable
// table, vars, which both eval and failure use. While failure runs a script, capture takes the
// place of the trace function and gathers the lines in the static list behind errors(). The last
// test also builds dates directly in C++.
class ERegDateTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    vars = EventHandler::createVariables();
  }
  void TearDown() override {
    vars = nullptr;
    MainFixture::TearDown();
  }
  std::string eval(const std::string& script) { return EventHandler::eval(vars, rt::String(script)).toString().std(); }
  // The script errors reported while the script runs ("" when none).
  std::string failure(const std::string& script) {
    // The list is static and outlives each call, so lines of an earlier script would otherwise
    // count against this one.
    errors().clear();
    rt::TraceFn previous = rt::Trace::setFunction(&capture);
    try {
      EventHandler::eval(vars, rt::String(script));
    } catch (...) {
      // Catching everything lets the previous trace function be put back below, and the marker
      // makes an escaped exception count as a failure too.
      errors().push_back("thrown");
    }
    rt::Trace::setFunction(previous);
    std::string all;
    // Ordinary trace output is dropped, so a script that merely traces still gives "".
    for (const std::string& e : errors())
      if (e.find("Script Error") != std::string::npos || e == "thrown") all += e + "\n";
    return all;
  }
  static std::vector<std::string>& errors() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void capture(const rt::Dynamic& v, const rt::PosInfos&) { errors().push_back(v.toString().std()); }
  rt::Ref<rt::DynStringMap> vars;
};

TEST_F(ERegDateTest, ScriptsMatchReadGroupsReplaceAndSplit) {
  struct Case {
    const char* script;
    const char* result;
  };
  // Backslashes pass two levels of escaping: four in the C++ source are two in the script's string
  // literal and one in the pattern, giving \w. Without the g flag only the first match is replaced
  // or split at, hence "f0o boo" and "a|b,c". In '$2:$1 $$' the groups swap and $$ is a literal
  // dollar, so a=1 becomes "1:a $".
  const Case cases[] = {
      {"new EReg('(\\\\w+)@(\\\\w+)', '').match('mail ann@cave now')", "true"},
      {"new EReg('x', '').match('abc')", "false"},
      {"new EReg('ABC', 'i').match('xabcx')", "true"},
      {"{ var r = new EReg('(\\\\w+)@(\\\\w+)', ''); r.match('mail ann@cave now'); r.matched(2); }", "cave"},
      {"{ var r = new EReg('(\\\\w+)@(\\\\w+)', ''); r.match('mail ann@cave now'); r.matched(0); }", "ann@cave"},
      {"{ var r = new EReg('@', ''); r.match('ann@cave'); r.matchedLeft() + '|' + r.matchedRight(); }", "ann|cave"},
      {"{ var r = new EReg('(a)|(b)', ''); r.match('b'); r.matched(1) == null; }", "true"},
      {"new EReg('o', '').replace('foo boo', '0')", "f0o boo"},
      {"new EReg('o', 'g').replace('foo boo', '0')", "f00 b00"},
      {"new EReg('(\\\\w+)=(\\\\w+)', 'g').replace('a=1 b=2', '$2:$1 $$')", "1:a $ 2:b $"},
      {"new EReg(',', 'g').split('a,b,,c').join('|')", "a|b||c"},
      {"new EReg(',', '').split('a,b,c').join('|')", "a|b,c"},
      {"new EReg('\\\\s*;\\\\s*', 'g').split('x ; y;z').length", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The script runs twice, once for its errors and once for its value; each run builds its own
    // EReg, so no match state carries over.
    EXPECT_EQ(failure(c.script), "");
    EXPECT_EQ(eval(c.script), c.result);
  }
}

TEST_F(ERegDateTest, BadPatternsAndRunawayMatchesAreScriptErrors) {
  struct Case {
    const char* script;
    const char* reason;
  };
  const Case cases[] = {
      {"new EReg('(unclosed', '')", "bad pattern"},
      {"new EReg('a', 'q')", "unknown flag"},
      {"{ var r = new EReg('a', ''); r.match('b'); r.matched(0); }", "no match"},
      {"{ var r = new EReg('a', ''); r.match('a'); r.matched(4); }", "no group"},
      // Catastrophic backtracking stops at the match limit.
      {"new EReg('^(a+)+$', '').match('aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!')", "too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string e = failure(c.script);
    // A script that reports nothing gives an empty e, which fails here as well.
    EXPECT_NE(e.find(c.reason), std::string::npos) << e;
  }
}

TEST_F(ERegDateTest, DatesGiveTheLocalFieldsAndTheirText) {
  // Months count from 0, so 11 is December and prints as 12 in the text below.
  auto d = rt::make<mining::main::Date>(2026, 11, 31, 23, 59, 58);
  EXPECT_EQ(d->getFullYear(), 2026);
  EXPECT_EQ(d->getMonth(), 11);
  EXPECT_EQ(d->getDate(), 31);
  // Days of the week count from 0 for Sunday.
  EXPECT_EQ(d->getDay(), 4);  // a Thursday
  EXPECT_EQ(d->getHours(), 23);
  EXPECT_EQ(d->getMinutes(), 59);
  EXPECT_EQ(d->getSeconds(), 58);
  EXPECT_EQ(d->toString().std(), "2026-12-31 23:59:58");
  // One second on is the next year.
  auto next = mining::main::Date::fromTime(d->getTime() + 2000);
  // getTime is in milliseconds: 2000 more takes 23:59:58 to midnight, carrying through every field
  // up to the year.
  EXPECT_EQ(next->toString().std(), "2027-01-01 00:00:00");
  // A time far outside the range of dates yields this text instead of an exception.
  EXPECT_EQ(mining::main::Date::fromTime(1e300)->toString().std(), "Invalid Date");
  // Scripts make them and read now.
  EXPECT_EQ(eval("new Date(2000, 1, 29, 12, 0, 0).toString()"), "2000-02-29 12:00:00");
  // Read before the script runs and cut to whole milliseconds, so the script's time cannot come
  // out smaller unless the clock is set back.
  const double before = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
  const double now = std::stod(eval("Date.now().getTime()"));
  EXPECT_GE(now, before);
  // A minute of slack, in milliseconds, keeps a slow machine from failing the test.
  EXPECT_LT(now - before, 60000);
}

}  // namespace
