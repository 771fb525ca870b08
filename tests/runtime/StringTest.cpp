// Strings count code points: lengths and indices of non-ASCII text, the
// edge cases of substr/substring/indexOf/split, and the number parsers.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "runtime/String.hpp"
#include "runtime/io/Utf8.hpp"

using namespace rt;

namespace {

// a (1 byte), ñ (2), b (1), € (3), 😀 (4)
const char* const kMixed = "a\xC3\xB1" "b\xE2\x82\xAC\xF0\x9F\x98\x80";
const char* const kN = "\xC3\xB1";
const char* const kEuro = "\xE2\x82\xAC";
const char* const kSmile = "\xF0\x9F\x98\x80";

// Passing the parts separately keeps a hex escape from running into the next letter: "\xB1b" in
// one literal would be read as a single escape.
std::string cat(std::initializer_list<const char*> parts) {
  std::string s;
  for (const char* p : parts) s += p;
  return s;
}

// Converting to std::string lets EXPECT_EQ compare whole lists of parts by their bytes and print
// them when they differ.
std::vector<std::string> texts(const std::vector<String>& v) {
  std::vector<std::string> out;
  for (const String& s : v) out.push_back(s.std());
  return out;
}

}  // namespace

TEST(StringCodePoints, LengthAndCharacters) {
  String s(kMixed);
  EXPECT_EQ(s.length(), 5);
  // The bytes add up as 1 + 2 + 1 + 3 + 4 = 11 for five characters, so a length taken from the
  // byte count would show here.
  EXPECT_EQ(s.byteLength(), 11u);
  EXPECT_FALSE(s.isAscii());
  const std::vector<std::pair<std::string, int32_t>> chars = {
      {"a", 97}, {kN, 0xF1}, {"b", 98}, {kEuro, 0x20AC}, {kSmile, 0x1F600}};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s.charAt(i).std(), chars[static_cast<size_t>(i)].first) << i;
    EXPECT_EQ(s.charCodeAt(i), chars[static_cast<size_t>(i)].second) << i;
    EXPECT_EQ(String::fromCharCode(chars[static_cast<size_t>(i)].second).std(), chars[static_cast<size_t>(i)].first);
  }
  // Index 5 is the first one past the end. The 0 from charCodeAt is also the code of a NUL
  // character, so only charCodeAtOpt can tell a caller that there is no character.
  for (int32_t outside : {-1, 5, 100}) {
    EXPECT_EQ(s.charAt(outside).std(), "") << outside;
    EXPECT_EQ(s.charCodeAt(outside), 0) << outside;
    EXPECT_FALSE(s.charCodeAtOpt(outside).has_value()) << outside;
  }
  // Never invalid UTF-8: surrogates and values outside Unicode give U+FFFD.
  for (int32_t cp : {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x110000, 0x7FFFFFFF, -1}) {
    // EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(String::fromCharCode(cp).std(), "\xEF\xBF\xBD") << std::hex << cp;
    EXPECT_TRUE(io::Utf8::isValid(String::fromCharCode(cp).view()));
  }
  // U+D7FF and U+E000 are the direct neighbours of the surrogate range and U+10FFFF is the last
  // code point, so the replacement must stop exactly short of these three.
  EXPECT_EQ(String::fromCharCode(0xD7FF).std(), "\xED\x9F\xBF");
  EXPECT_EQ(String::fromCharCode(0xE000).std(), "\xEE\x80\x80");
  EXPECT_EQ(String::fromCharCode(0x10FFFF).std(), "\xF4\x8F\xBF\xBF");
}

TEST(StringCodePoints, SubstrTable) {
  String s(kMixed);
  // A missing len means "to the end", which is different from a len of 0.
  struct Case {
    int32_t pos;
    std::optional<int32_t> len;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0, std::nullopt, kMixed},
      {1, std::nullopt, cat({kN, "b", kEuro, kSmile})},
      {1, 2, cat({kN, "b"})},
      {-2, std::nullopt, cat({kEuro, kSmile})},  // from the end
      {-2, 1, kEuro},
      {-10, 2, cat({"a", kN})},  // before the start counts from 0
      {1, -1, cat({kN, "b", kEuro})},  // negative length: counted back from the end
      {3, -3, ""},
      {2, 100, cat({"b", kEuro, kSmile})},
      {5, std::nullopt, ""},
      {9, 1, ""},
      {0, 0, ""},
  };
  // A negative pos has the length added: -2 becomes 5 - 2 = 3, the euro sign. A negative len sets
  // the end the same way: (1, -1) ends before index 4 and gives three characters, while (3, -3)
  // would end at 2, before its start, and gives nothing. The -999 only marks a missing length in
  // the failure text.
  for (const Case& c : cases)
    EXPECT_EQ(s.substr(c.pos, c.len).std(), c.expected) << "substr(" << c.pos << ", " << c.len.value_or(-999) << ")";
}

TEST(StringCodePoints, SubstringTable) {
  String s(kMixed);
  // Unlike substr, the second number is an end index (exclusive), and negative values are not
  // counted from the end.
  struct Case {
    int32_t start;
    std::optional<int32_t> end;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {1, 3, cat({kN, "b"})},
      {3, 1, cat({kN, "b"})},  // swapped arguments
      {-1, 2, cat({"a", kN})},  // negative as 0
      {2, std::nullopt, cat({"b", kEuro, kSmile})},
      {4, 100, kSmile},  // end clamped
      {2, 2, ""},
      {10, -5, kMixed},  // both clamped, then swapped
      {5, std::nullopt, ""},
  };
  // Clamping comes before swapping: (10, -5) becomes (5, 0), then (0, 5), which is the whole text.
  // Swapping without clamping would leave indices outside the string.
  for (const Case& c : cases)
    EXPECT_EQ(s.substring(c.start, c.end).std(), c.expected)
        << "substring(" << c.start << ", " << c.end.value_or(-999) << ")";
}

TEST(StringCodePoints, IndexOfTable) {
  // The second "b" is character 7 but byte 14, so a search that returned byte offsets would fail
  // the table.
  String s(cat({kMixed, "a", kN, "b"}));  // a ñ b € 😀 a ñ b
  ASSERT_EQ(s.length(), 8);
  // For indexOf, start is the lowest index where a match may begin; for lastIndexOf it is the
  // highest. So "b" searched backwards from 6 skips the match at 7 and finds 2, and from 7 it
  // finds 7.
  struct Case {
    std::string needle;
    int32_t start;
    bool last;
    int32_t expected;
  };
  const std::vector<Case> cases = {
      {"b", 0, false, 2},
      {"b", 3, false, 7},
      {kN, 2, false, 6},
      {kSmile, 0, false, 4},
      {"x", 0, false, -1},
      {"b", -5, false, 2},  // negative start searches from 0
      {"a", 100, false, -1},
      {"", 3, false, 3},
      {"", 100, false, 8},
      {"b", INT32_MAX, true, 7},
      {"b", 6, true, 2},
      {"b", 7, true, 7},
      {cat({kSmile, "a"}), INT32_MAX, true, 4},
      {"a", 0, true, 0},
      {"a", -1, true, -1},  // before the start: nothing
      {"x", INT32_MAX, true, -1},
      {"", INT32_MAX, true, 8},
  };
  // An empty needle matches at the start index itself, limited to the length: 3 gives 3, while 100
  // and INT32_MAX give 8.
  for (const Case& c : cases) {
    int32_t got = c.last ? s.lastIndexOf(String(c.needle), c.start) : s.indexOf(String(c.needle), c.start);
    EXPECT_EQ(got, c.expected) << (c.last ? "lastIndexOf(" : "indexOf(") << c.needle << ", " << c.start << ")";
  }
  EXPECT_TRUE(s.contains(String(kEuro)));
  EXPECT_FALSE(s.contains(String("z")));
}

TEST(StringCodePoints, SplitTable) {
  // With a non-empty separator, n matches give n + 1 parts, so "" split by "," is still one empty
  // part. An empty separator gives one part per character, so "" then gives no parts.
  struct Case {
    std::string text, sep;
    std::vector<std::string> parts;
  };
  const std::vector<Case> cases = {
      {"a,b,,c", ",", {"a", "b", "", "c"}},
      {",a,", ",", {"", "a", ""}},  // leading and trailing separators give empty parts
      {"abc", "abc", {"", ""}},
      {"a::b::", "::", {"a", "b", ""}},
      {"abc", ",", {"abc"}},
      {"", ",", {""}},
      {cat({"a", kN, kEuro}), "", {"a", kN, kEuro}},  // empty separator: characters
      {"", "", {}},
      {cat({"a", kEuro, kEuro, "b", kEuro}), kEuro, {"a", "", "b", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(String(c.text).split(String(c.sep))), c.parts) << c.text << " / " << c.sep;
}

TEST(StringText, ReplaceCaseAndTrim) {
  // An empty "from" puts "to" between neighbouring characters, not at either end, so a text of
  // three characters gets two insertions and an empty text gets none.
  struct Case {
    std::string text, from, to, expected;
  };
  const std::vector<Case> replaces = {
      {cat({"a", kN, "ba", kN}), kN, "N", "aNbaN"},
      {"aaa", "aa", "b", "ba"},  // left to right, no overlaps
      {"abc", "x", "y", "abc"},
      {"a-b-c", "-", "", "abc"},
      {cat({"ab", kEuro}), "", "-", cat({"a-b-", kEuro})},
      {"", "", "-", ""},
  };
  // In "aaa" the match at 0 uses up two letters and the search goes on at index 2, where a single
  // "a" is left. That gives "ba", not "ab".
  for (const Case& c : replaces)
    EXPECT_EQ(String(c.text).replace(String(c.from), String(c.to)).std(), c.expected) << c.text;

  String mixed(cat({"a", kN, "Bz", kEuro}));
  EXPECT_EQ(mixed.toUpperCase().std(), cat({"A", kN, "BZ", kEuro})) << "ASCII letters only";
  EXPECT_EQ(mixed.toLowerCase().std(), cat({"a", kN, "bz", kEuro}));

  // The padding holds codes 9 to 13 and the space, the full set that trimming removes; the space
  // between x and y must survive.
  String padded(" \t\n\v\f\r x y \r\n");
  EXPECT_EQ(padded.trim().std(), "x y");
  EXPECT_EQ(padded.ltrim().std(), "x y \r\n");
  EXPECT_EQ(padded.rtrim().std(), " \t\n\v\f\r x y");
  EXPECT_EQ(String("   ").trim().std(), "");
  // The letter x is not a hex digit, so it ends the \x08 escape and stays a character of its own.
  EXPECT_EQ(String("\x08x\x0E").trim().std(), "\x08x\x0E") << "8 and 14 are not white space";
  EXPECT_EQ(String("\xC2\xA0x").trim().std(), "\xC2\xA0x") << "no-break space stays";
}

TEST(StringText, NullAndEmpty) {
  // A default-constructed String is null. It has length 0 like "", yet the two are not equal, so a
  // length test cannot stand in for isNull().
  String null;
  String empty("");
  EXPECT_TRUE(null.isNull());
  EXPECT_FALSE(empty.isNull());
  EXPECT_TRUE(null == String());
  EXPECT_FALSE(null == empty);
  EXPECT_EQ(null.length(), 0);
  // Null behaves as "" in the code-point operations.
  EXPECT_EQ(null.indexOf(String("")), 0);
  EXPECT_EQ(null.lastIndexOf(String("")), 0);
  EXPECT_EQ(null.indexOf(String("a")), -1);
  EXPECT_EQ(null.substr(0).std(), "");
  EXPECT_EQ(null.charCodeAt(0), 0);
  // This is where null and "" part ways: substr on null gives "", but concatenation writes four
  // letters. Code that joins strings which may be null has to test for it first.
  EXPECT_EQ((null + "x").std(), "nullx") << "concatenation writes null as text";
  EXPECT_EQ((String("x") + empty).std(), "x");
  EXPECT_TRUE(String("a") < String("b"));
  // "z" is byte 0x7A and ñ starts with 0xC3, so the bytes must be compared as unsigned; as signed
  // char, 0xC3 would be negative and sort first.
  EXPECT_TRUE(String("z") < String(kN)) << "byte order is code-point order";
  // Equal text must hash equally however the String was built, or lookups in hashed containers
  // would miss.
  EXPECT_EQ(String(std::string("same")).hashCode(), String("same").hashCode());
}

TEST(StringParse, IntTable) {
  // nullopt keeps "no number" apart from a parsed 0.
  struct Case {
    const char* text;
    std::optional<int32_t> expected;
  };
  const std::vector<Case> cases = {
      {" 42abc", 42},
      {"-7", -7},
      {"+3", 3},
      {"0x1F", 31},
      {"0Xff", 255},
      {"-0x10", -16},
      {"0x1G", 1},
      {"0X", 0},  // the leading zero counts as the number
      {"0", 0},
      {"007", 7},
      {"12.9", 12},
      {"  \t9", 9},
      {"\r\n 5", 5},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MIN},  // overflow wraps to 32 bits
      {"4294967297", 1},
      {"-2147483648", INT32_MIN},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"- 5", std::nullopt},
      {"x1", std::nullopt},
  };
  // Parsing stops at the first character that does not fit, so "0x1G" gives 1 and "12.9" gives 12.
  // A sign must touch its digits, which is why "- 5" is no number. Overflow keeps the low 32 bits:
  // 4294967297 is 2^32 + 1 and gives 1.
  for (const Case& c : cases) EXPECT_EQ(parseInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(StringParse, FloatTable) {
  struct Case {
    const char* text;
    double expected;  // NaN: no number
  };
  // NaN compares unequal even to itself, so the loop below has to branch on isnan; EXPECT_EQ would
  // fail each of the "no number" rows.
  const double nan = std::nan("");
  const std::vector<Case> cases = {
      {"1.5e3x", 1500.0},
      {"-.5", -0.5},
      {"e5", nan},
      {"  3", 3.0},
      {".", nan},
      {"", nan},
      {"-", nan},
      {"abc", nan},
      {"Infinity", nan},
      {"1e", 1.0},  // an exponent without digits is not part of the number
      {"1e+", 1.0},
      {"2.5E-1", 0.25},
      {"+7.", 7.0},
      {"0x10", 0.0},
      {"1,5", 1.0},
      {".5.5", 0.5},
      {"\t-12.25 ", -12.25},
      {"1e400", HUGE_VAL},
  };
  // The longest valid prefix counts: ".5.5" stops at the second point, and "0x10" stops at the x
  // and gives 0, where parseInt reads hex. The word "Infinity" is not accepted, yet a number too
  // large for a double, such as 1e400, does become infinite.
  for (const Case& c : cases) {
    double got = parseFloat(c.text);
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(got)) << '"' << c.text << "\" gave " << got;
    else
      EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
  }
}

TEST(StringParse, FloatTextRoundTrips) {
  // EXPECT_DOUBLE_EQ accepts a difference of up to 4 units in the last place, so this does not
  // demand a bit-exact round trip.
  for (double v : {0.1, 2.5, -1234.5678, 1e-5, 6.02214076e23, 123456789.125})
    EXPECT_DOUBLE_EQ(parseFloat(String::fromFloat(v).view()), v) << v;
  // INT32_MIN has no positive counterpart in 32 bits, so a conversion that negates first and
  // prints afterwards would overflow here.
  EXPECT_EQ(String::fromInt(INT32_MIN).std(), "-2147483648");
}
