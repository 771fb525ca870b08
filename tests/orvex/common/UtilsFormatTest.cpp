// Utils number formats (the display table, negatives written as sign and
// magnitude) and the two trace operations: their text, their frames and the
// position they report to the trace function.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvex/common/Utils.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

using orvex::common::Utils;
using rt::Dynamic;

// Named (not file-local) so that the stack symboliser can name the frame.
namespace orvex_trace_test {
// Kept out of line so that the throw has a frame of its own for the trace test to find by name.
[[gnu::noinline]] void throwFromHelper(const char* message) { rt::throwString(message); }
[[gnu::noinline]] void callThrower(const char* message) {
  throwFromHelper(message);
  asm volatile("");  // keeps this frame from becoming a tail call
}
}  // namespace orvex_trace_test

namespace {

struct Captured {
  std::string text;
  rt::PosInfos pos;
};
// The trace function is a plain function with no state of its own, so what it hears is kept in a
// global that SetUp empties.
std::vector<Captured> g_traces;

// The value is turned into text at once, so a later change to it cannot alter the record.
void captureTrace(const Dynamic& v, const rt::PosInfos& pos) { g_traces.push_back({v.toString().std(), pos}); }

// Puts captureTrace in place for the length of a test. setFunction gives back the function it
// replaces, and TearDown needs that to restore the earlier output for other tests.
class UtilsTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    g_traces.clear();
    previous_ = rt::Trace::setFunction(&captureTrace);
  }
  void TearDown() override { rt::Trace::setFunction(previous_); }
  rt::TraceFn previous_ = nullptr;
};

// The search resumes one character after each hit, so overlapping occurrences would count
// separately.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

// addCommas rounds to two decimals first and drops them if they are zero: 999.999 becomes "1,000"
// and 0.004 becomes "0", while 12.3 keeps "12.30". digits4 divides by its second argument and cuts
// its one decimal off without rounding: 99950 / 1000 is 99.95 and gives "99.9". From 100 on it
// shows whole units, as in "150".
TEST(UtilsFormat, DisplayTable) {
  struct Case {
    rt::String got;
    const char* want;
  };
  // largeNumberFormat shortens values below 10000 only when they are exact thousands: 2000 gives
  // "2K" but 1500 stays "1500". The unit is chosen before rounding, so 999999 gives "1000K" and
  // not "1M". Negative input is left unshortened. largeNumberFormat2 does shorten negatives, and
  // starts at a magnitude of a million: 1234567 / 1000 is 1234.567 and gives "1,235K".
  const std::vector<Case> cases = {
      {Utils::addCommas(0), "0"},
      {Utils::addCommas(12.3), "12.30"},
      {Utils::addCommas(999.999), "1,000"},
      {Utils::addCommas(1000), "1,000"},
      {Utils::addCommas(1234567.891), "1,234,567.89"},
      {Utils::addCommas(1000000000), "1,000,000,000"},
      {Utils::addCommas(0.05), "0.05"},
      {Utils::addCommas(0.004), "0"},
      {Utils::addCommas(-1234.5), "-1,234.50"},
      {Utils::addCommas(-0.001), "-0"},
      {Utils::addCommas(2147483647), "2,147,483,647"},
      {Utils::digits4(12345, 1000), "12.3"},
      {Utils::digits4(99950, 1000), "99.9"},
      {Utils::digits4(150000, 1000), "150"},
      {Utils::digits4(1000, 1000), "1"},
      {Utils::largeNumberFormat(999), "999"},
      {Utils::largeNumberFormat(1000), "1K"},
      {Utils::largeNumberFormat(1500), "1500"},
      {Utils::largeNumberFormat(2000), "2K"},
      {Utils::largeNumberFormat(9999), "9999"},
      {Utils::largeNumberFormat(10000), "10K"},
      {Utils::largeNumberFormat(12345), "12.3K"},
      {Utils::largeNumberFormat(99999), "99.9K"},
      {Utils::largeNumberFormat(150500), "151K"},
      {Utils::largeNumberFormat(999999), "1000K"},
      {Utils::largeNumberFormat(1000000), "1M"},
      {Utils::largeNumberFormat(1234567), "1.2M"},
      {Utils::largeNumberFormat(123456789), "123M"},
      {Utils::largeNumberFormat(-5000), "-5000"},
      {Utils::largeNumberFormat2(999999), "999,999"},
      {Utils::largeNumberFormat2(1000000), "1,000K"},
      {Utils::largeNumberFormat2(1234567), "1,235K"},
      {Utils::largeNumberFormat2(-2000000), "-2,000K"},
      {Utils::largeNumberFormat2(-1500), "-1,500"},
      {Utils::oneDecimal(3.14), "3.1"},
      {Utils::oneDecimal(3), "3"},
      {Utils::oneDecimal(0.04), "0"},
      {Utils::oneDecimal(2.96), "3"},
      {Utils::oneDecimal(12.25), "12.3"},
      {Utils::twoDigits(5), "05"},
      {Utils::twoDigits(0), "00"},
      {Utils::twoDigits(42), "42"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got.std(), c.want);
}

// The sign is split off first and the magnitude then formatted like a positive number: -2.96 has
// magnitude 2.96, which rounds to 3 and gives "-3".
TEST(UtilsFormat, NegativesAreSignAndMagnitude) {
  struct Case {
    rt::String got;
    const char* want;
  };
  // Negative zero is not less than zero, so it prints without a sign, while -0.04 keeps its sign
  // although its magnitude rounds to 0. The magnitude of INT32_MIN is 2147483648, one more than an
  // int32_t can hold, so it cannot be had by plain 32-bit negation.
  const std::vector<Case> cases = {
      {Utils::oneDecimal(-3.14), "-3.1"},  // not floor(-3.14) = -4 with .9
      {Utils::oneDecimal(-3), "-3"},
      {Utils::oneDecimal(-2.96), "-3"},
      {Utils::oneDecimal(-12.25), "-12.3"},
      {Utils::oneDecimal(-0.04), "-0"},  // like addCommas, the sign follows the input
      {Utils::oneDecimal(-0.0), "0"},
      {Utils::twoDigits(-5), "-05"},
      {Utils::twoDigits(-10), "-10"},
      {Utils::twoDigits(-123), "-123"},
      {Utils::twoDigits(INT32_MIN), "-2147483648"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got.std(), c.want);
}

TEST_F(UtilsTrace, ExceptionTraceRunsFromTheThrowToTheHandler) {
  try {
    orvex_trace_test::callThrower("boom");
  } catch (const rt::Throw& t) {
    // The call must be made inside the catch block, because the frames it prints belong to the
    // exception being handled.
    Utils::printExceptionTrace("Script Error: " + t.value().toString());
  }
  ASSERT_EQ(g_traces.size(), 1u);
  const Captured& c = g_traces[0];
  // rfind with position 0 can match only at the start of the text, so this is a prefix check.
  EXPECT_EQ(c.text.rfind("Script Error: boom\nCalled from ", 0), 0u) << c.text;
  const size_t helper = c.text.find("\nCalled from orvex_trace_test.throwFromHelper");
  const size_t caller = c.text.find("\nCalled from orvex_trace_test.callThrower");
  const size_t handler = c.text.find("\nCalled from UtilsTrace_ExceptionTraceRunsFromTheThrowToTheHandler_Test.TestBody");
  // These three are assertions that end the test, because the offsets are compared below and
  // handler + 1 serves as a start offset; npos + 1 would wrap to 0.
  ASSERT_NE(helper, std::string::npos) << c.text;
  ASSERT_NE(caller, std::string::npos) << c.text;
  ASSERT_NE(handler, std::string::npos) << c.text;
  EXPECT_LT(helper, caller);  // innermost first
  EXPECT_LT(caller, handler);
  // Nothing below the handler: the handler is the last frame (optimised
  // builds, whose catch blocks may sit under a symbol the symboliser cannot
  // name, may keep the one frame below it).
  EXPECT_LE(count(c.text.substr(handler + 1), "\nCalled from "), 1u) << c.text;
  // The frame of the test framework that called TestBody lies below the handler and must not show.
  EXPECT_EQ(c.text.find("testing.Test.Run"), std::string::npos) << c.text;
#ifndef __OPTIMIZE__
  EXPECT_EQ(c.text.find("\nCalled from ", handler + 1), std::string::npos) << c.text;
#endif
  // Every line break starts a frame line.
  EXPECT_EQ(count(c.text, "\n"), count(c.text, "\nCalled from "));

  // The reported position names the Utils operation itself and not the place of the call in this
  // test.
  EXPECT_EQ(c.pos.fileName, "Utils");
  EXPECT_EQ(c.pos.lineNumber, 120);
  EXPECT_EQ(c.pos.className, "com.tamsinvoll.orvex.common.Utils");
  EXPECT_EQ(c.pos.methodName, "printExceptionTrace");
}

TEST_F(UtilsTrace, ExceptionTraceWithoutRecordedFramesIsTheMessageAlone) {
  Utils::printExceptionTrace("outside any handler");
  try {
    // A standard exception thrown directly carries no recorded script frames, so only its message
    // is left to print.
    throw std::runtime_error("plain");
  } catch (...) {
    Utils::printExceptionTrace(rt::currentExceptionValue());
  }
  ASSERT_EQ(g_traces.size(), 2u);
  EXPECT_EQ(g_traces[0].text, "outside any handler");
  EXPECT_EQ(g_traces[1].text, "plain");
}

TEST_F(UtilsTrace, StackTraceOfTheCurrentCall) {
  Utils::printStackTrace(Dynamic(42));
  // A null value is printed as the word "null" and still gets its frames.
  Utils::printStackTrace(Dynamic());
  ASSERT_EQ(g_traces.size(), 2u);
  const Captured& c = g_traces[0];
  EXPECT_EQ(c.text.rfind("42\nCalled from UtilsTrace_StackTraceOfTheCurrentCall_Test.TestBody", 0), 0u) << c.text;
  EXPECT_EQ(c.text.find("printStackTrace"), std::string::npos) << c.text;  // its own frame is left out
  EXPECT_EQ(c.pos.fileName, "Utils");
  EXPECT_EQ(c.pos.lineNumber, 119);
  EXPECT_EQ(c.pos.methodName, "printStackTrace");
  EXPECT_EQ(g_traces[1].text.rfind("null\nCalled from ", 0), 0u);
}

TEST_F(UtilsTrace, ReachableByNameAndFailuresOfTheTraceFunctionPassThrough) {
  Dynamic cls = Dynamic(rt::ClassInfo::byName("com.tamsinvoll.orvex.common.Utils")->value());
  rt::Reflect::callField(cls, "printExceptionTrace", {Dynamic("by name")});
  ASSERT_EQ(g_traces.size(), 1u);
  EXPECT_EQ(g_traces[0].text, "by name");

  // A lambda without captures converts to the plain function pointer that setFunction takes.
  // TearDown restores the saved function, so the replacement needs no undoing here.
  rt::Trace::setFunction([](const Dynamic&, const rt::PosInfos&) { rt::throwString("console failed"); });
  EXPECT_THROW(Utils::printStackTrace("x"), rt::Throw);
}

}  // namespace
