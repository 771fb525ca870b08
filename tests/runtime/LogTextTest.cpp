// Outside text in a log line: it cannot end or forge a line, steer a
// terminal or hide characters, and a huge value is cut and counted.
#include "runtime/LogText.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rt::LogText;

TEST(LogTextTest, EscapesWhatWouldChangeTheLine) {
  struct Case {
    const char* what;
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"plain text", "quest_01", "quest_01"},
      {"a forged line", "x\nMessage Error: y", "x\\nMessage Error: y"},
      {"a carriage return and a tab", "a\rb\tc", "a\\rb\\tc"},
      {"a terminal escape", "\x1b[31mred", "\\x1B[31mred"},
      {"a NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7F"},
      {"a backslash", "a\\nb", "a\\\\nb"},
      {"letters of other scripts", "V\xD0\xBEle \xE6\x97\xA5", "V\xD0\xBEle \xE6\x97\xA5"},
      {"a C1 control", "a\xC2\x85" "b", "a\\u{0085}b"},
      {"a right-to-left override", "a\xE2\x80\xAE" "b", "a\\u{202E}b"},
      {"a zero-width space", "a\xE2\x80\x8B" "b", "a\\u{200B}b"},
      {"broken UTF-8", "a\xFF\xC3", "a\\xFF\\xC3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LogText::escape(c.in), c.out);
  }
}

TEST(LogTextTest, AHugeValueIsCutAndCounted) {
  const std::string huge(100000, 'q');
  EXPECT_EQ(LogText::escape(huge), std::string(LogText::kMaxShown, 'q') + "...(+" +
                                       std::to_string(huge.size() - LogText::kMaxShown) + " bytes)");
  EXPECT_EQ(LogText::escape("abcdef", 3), "abc...(+3 bytes)");
  // A character cut at the bound shows as its bytes.
  EXPECT_EQ(LogText::escape("a\xD0\xBE", 2), "a\\xD0...(+1 bytes)");
}

}  // namespace
