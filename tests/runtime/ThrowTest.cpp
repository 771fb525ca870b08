// Stack traces name the functions they pass through, also those that the
// program does not export (file-local functions, and every function, since
// executables export no symbols), both for a captured trace and for the trace
// a thrown value carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/Throw.hpp"

namespace {

bool names(const std::vector<std::string>& frames, const std::string& part) {
  return std::any_of(frames.begin(), frames.end(), [&](const std::string& f) { return f.find(part) != std::string::npos; });
}

__attribute__((noinline)) std::vector<std::string> captureInFileLocalProbe() {
  std::vector<std::string> frames = rt::StackTrace::capture(0).describe();
  asm volatile("" ::: "memory");  // keeps the call from becoming a jump
  return frames;
}

__attribute__((noinline)) void throwFromFileLocalProbe() {
  rt::throwString("probe");
  asm volatile("");
}

}  // namespace

TEST(StackTrace, NamesFileLocalFunctionsOfTheProgram) {
  const std::vector<std::string> frames = captureInFileLocalProbe();
  ASSERT_FALSE(frames.empty());
  EXPECT_TRUE(names(frames, "captureInFileLocalProbe")) << ::testing::PrintToString(frames);
  // Names come out dotted, without parameter lists.
  for (const std::string& f : frames) EXPECT_EQ(f.find("::"), std::string::npos) << f;
}

TEST(StackTrace, AThrownValueCarriesTheTraceOfWhereItWasThrown) {
  try {
    throwFromFileLocalProbe();
    FAIL() << "nothing thrown";
  } catch (const rt::Throw& t) {
    const std::vector<std::string> frames = t.stack().describe();
    EXPECT_TRUE(names(frames, "throwFromFileLocalProbe")) << ::testing::PrintToString(frames);
    EXPECT_STREQ(t.what(), "probe");
  }
}
