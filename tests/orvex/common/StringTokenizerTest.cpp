// StringTokenizer: the searches, the token walk, the scan limit, positions
// outside the text, and positions counted in code points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvex/common/StringTokenizer.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"

using namespace rt;
using orvex::common::StringTokenizer;

namespace {

// Drains the tokenizer: advance() moves to the next token and gives false when none is left, and
// token() reads the current one. The tokenizer is taken by reference, so its walk state moves on
// for the caller too.
std::vector<std::string> tokens(StringTokenizer& t) {
  std::vector<std::string> out;
  while (t.advance()) out.push_back(t.token().std());
  return out;
}

}  // namespace

// The two searches end differently when they find nothing: nextNonDelim gives -1, while nextDelim
// gives the scan limit. That lets a caller use the result of nextDelim directly as the end of a
// token that runs to the end of the text.
TEST(StringTokenizerTest, Searches) {
  struct Case {
    const char* str;
    const char* delims;
    int32_t length;  // -1: the text's
    bool nonDelim;   // nextNonDelim, else nextDelim
    int32_t pos;
    int32_t expect;
  };
  // In "ab{cd}e" the braces sit at 2 and 5, so nextDelim gives 2 from 1 and 5 from 4. A start
  // position that already matches is returned as it is, as with nextNonDelim from 3. With limit 5
  // on "ab", positions 2 to 4 read as code 0, which is not in "{}", so nextDelim runs on to 5.
  const Case cases[] = {
      // ab{cd}e with "{}"
      {"ab{cd}e", "{}", -1, true, 0, 0},
      {"ab{cd}e", "{}", -1, false, 1, 2},
      {"ab{cd}e", "{}", -1, true, 3, 3},
      {"ab{cd}e", "{}", -1, false, 4, 5},
      {"ab{cd}e", "{}", -1, true, 6, 6},
      {"ab{cd}e", "{}", -1, false, 7, 7},
      {"ab{cd}e", "{}", -1, true, 8, -1},
      {"ab{{}}", "{}", -1, true, 2, -1},
      // the empty text
      {"", " ", -1, true, 0, -1},
      {"", " ", -1, false, 0, 0},
      // a scan limit shorter than the text
      {"a b c", " ", 3, false, 2, 3},
      {"a b c", " ", 3, true, 3, -1},
      // a limit beyond the text: the positions past it read as code 0
      {"ab", "{}", 5, false, 0, 5},
      {"ab", "{}", 5, true, 2, 2},
      {"ab", "{}", 2000000000, true, 1999999999, 1999999999},
      // positions before the text read as code 0 too
      {"a{b", "{", -1, true, -3, -3},
      {"a{b", "{", -1, false, -1000000000, 1},
  };
  for (const Case& c : cases) {
    StringTokenizer t(c.str, c.delims, c.length);
    // The searches take the delimiter set as an argument, so the tokenizer's own set has to be
    // passed in explicitly.
    int32_t got = c.nonDelim ? t.nextNonDelim(c.pos, t.delims) : t.nextDelim(c.pos, t.delims);
    EXPECT_EQ(got, c.expect) << c.str << (c.nonDelim ? " nextNonDelim(" : " nextDelim(") << c.pos << ")";
  }
}

TEST(StringTokenizerTest, CodeZeroAsADelimiter) {
  // The explicit length 1 is needed: read as a C string, the literal would end at its zero byte
  // and give an empty set.
  String zero(std::string_view("\0", 1));
  StringTokenizer t("ab", zero, 5);
  EXPECT_EQ(t.nextDelim(0, zero), 2);     // first position past the text
  // Positions 2, 3 and 4 read as code 0 and are delimiters here, so nothing else is left before
  // the limit of 5.
  EXPECT_EQ(t.nextNonDelim(2, zero), -1);
  // Positions -4 to -1 also read as code 0, so the first non-delimiter is the "a" at 0.
  EXPECT_EQ(t.nextNonDelim(-4, zero), 0);
  EXPECT_EQ(t.nextDelim(-4, zero), -4);
}

// Runs of delimiters, and those at either end of the text, give no empty tokens, so a text of
// delimiters alone gives none.
TEST(StringTokenizerTest, TokenWalk) {
  struct Case {
    const char* str;
    const char* delims;  // null: the default
    std::vector<std::string> expect;
  };
  // The last row splits its literal because a hex escape takes in the hex digits that follow it,
  // and the letters "b" and "c" would count as such digits.
  const Case cases[] = {
      {"  a  b", nullptr, {"a", "b"}},
      {"one\ttwo\r\nthree ", nullptr, {"one", "two", "three"}},
      {"ab{cd}e", "{}", {"ab", "cd", "e"}},
      {"{x}", "{}", {"x"}},
      {"   ", nullptr, {}},
      {"", nullptr, {}},
      // positions and codes are code points
      {"\xC3\xA9t\xC3\xA9{\xC3\xBC}x", "{}", {"\xC3\xA9t\xC3\xA9", "\xC3\xBC", "x"}},
      {"a\xC2\xB7" "b\xC2\xB7\xC2\xB7" "c", "\xC2\xB7", {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    // A null String as the delimiter argument selects the default set.
    StringTokenizer t(c.str, c.delims ? String(c.delims) : String());
    EXPECT_EQ(tokens(t), c.expect) << c.str;
  }
  // This text has 7 code points in 10 bytes. The opening brace is at code point 3 but at byte 5,
  // so a count in bytes would fail the checks below.
  StringTokenizer u("\xC3\xA9t\xC3\xA9{\xC3\xBC}x", "{}");
  EXPECT_EQ(u.length, 7);
  EXPECT_EQ(u.nextDelim(1, u.delims), 3);
  EXPECT_EQ(u.nextNonDelim(4, u.delims), 4);
}

TEST(StringTokenizerTest, IsDelim) {
  StringTokenizer t("x");
  EXPECT_EQ(t.delims.std(), " \t\n\r");
  EXPECT_TRUE(t.isDelim(32, " \t\n\r"));
  EXPECT_TRUE(t.isDelim(13, " \t\n\r"));
  EXPECT_FALSE(t.isDelim(65, ""));
  // A null set holds no delimiters and is not an error.
  EXPECT_FALSE(t.isDelim(65, String()));
  // 0xB7 is the code point of a character stored as two bytes, C2 B7, so the set must be decoded
  // before comparing.
  EXPECT_TRUE(t.isDelim(0xB7, "a\xC2\xB7"));
  // 0xB7 + 128 is 311, a different code point, and must not match.
  EXPECT_FALSE(t.isDelim(0xB7 + 128, "a\xC2\xB7"));
}

TEST(StringTokenizerTest, ReachableByName) {
  const ClassInfo* ci = ClassInfo::byName("com.tamsinvoll.orvex.common.StringTokenizer");
  ASSERT_NE(ci, nullptr);
  Dynamic t = ci->create(std::vector<Dynamic>{"a b"});
  EXPECT_EQ(Reflect::field(t, "length"), Dynamic(3));
  EXPECT_EQ(Reflect::field(t, "delims"), Dynamic(" \t\n\r"));
  EXPECT_EQ(Reflect::field(t, "token_end"), Dynamic(-1));
  // A null second argument keeps its place, so that the limit can be given as the third.
  Dynamic limited = ci->create(std::vector<Dynamic>{"a b c", Dynamic(), 3});
  EXPECT_EQ(Reflect::field(limited, "length"), Dynamic(3));
  // A negative limit falls back to the length of the text, here 3.
  EXPECT_EQ(Reflect::field(ci->create(std::vector<Dynamic>{"abc", "{", -2}), "length"), Dynamic(3));
  std::vector<String> names = Reflect::fields(t);
  std::vector<std::string> plain;
  for (const String& n : names) plain.push_back(n.std());
  // The comparison is of whole vectors, so the order of the field names counts as well.
  EXPECT_EQ(plain, (std::vector<std::string>{"token_start", "token_end", "str", "delims", "length"}));
  // The searches as function values.
  Dynamic next = Reflect::field(t, "nextDelim");
  // A method read as a field stays bound to its object: the call searches "a b" from 0 and finds
  // the space at 1.
  EXPECT_EQ(callFunction(next, {0, " "}), Dynamic(1));
  Reflect::setField(t, "token_start", 2);
  EXPECT_EQ(Reflect::field(t, "token_start"), Dynamic(2));
}
