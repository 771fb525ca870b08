// The resumable JSON reader: read in slices of any size it gives what one
// whole read gives (values, errors with their offsets, record names), keeps
// its state between steps, and stops each step near its budget.
#include "orvex/common/JsonReader.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "orvex/common/Json.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Atom.hpp"
#include "runtime/Throw.hpp"

using orvex::common::Json;
using orvex::common::JsonReader;

namespace {

// A value as text that tells the kinds apart: i3, f2.5, "text", {name:value}, [a,b].
std::string show(const rt::Dynamic& v) {
  if (v.isNull()) return "null";
  if (v.isBool()) return v.toBool() ? "true" : "false";
  // The whole-number test comes before the float test so that the two kinds read differently:
  // 2147483647 shows as i2147483647, while 2147483648, one past the 32-bit range, shows as
  // f2147483648.
  if (v.isInt()) return "i" + std::to_string(v.toInt());
  if (v.isFloat()) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "f%.17g", v.toFloat());
    return buf;
  }
  if (v.isString()) return "\"" + v.toString().std() + "\"";
  if (auto rec = v.as<rt::Anon>()) {
    std::string out = "{";
    // Members come out in the record's own order, which pins down where a repeated name stays:
    // {"a":1,"b":2,"a":3} must show as {a:i3,b:i2}. The comma test works because out holds just
    // the brace before the first member.
    for (const auto& [name, value] : rec->entries())
      out += (out.size() > 1 ? "," : "") + std::string(name.view()) + ":" + show(value);
    return out + "}";
  }
  if (auto list = v.as<rt::DynArray>()) {
    std::string out = "[";
    for (int32_t i = 0; i < list->length(); ++i) out += (i ? "," : "") + show(list->get(i));
    return out + "]";
  }
  return "?";
}

// The value's text or the error's, read in steps of `slice` bytes (JsonReader::ALL: in one).
std::string readInSlices(const rt::String& text, size_t slice, int* steps = nullptr) {
  // The reader is built outside the try block, so even the error for a null text has to come from
  // step; one thrown by the constructor would escape and fail the test.
  JsonReader reader(text);
  int n = 0;
  try {
    // n counts the steps that did not finish; the limit turns a reader that never ends into a
    // failed comparison instead of a hang. The step that returns true is not counted, hence the +
    // 1 below.
    while (!reader.step(slice))
      if (++n > 1000000) return "no end";
    if (steps) *steps = n + 1;
    return show(reader.value());
  } catch (...) {
    return "error: " + rt::currentExceptionValue().toString().std();
  }
}

std::string whole(const rt::String& text) {
  try {
    return show(Json::parse(text));
  } catch (...) {
    return "error: " + rt::currentExceptionValue().toString().std();
  }
}

struct Case {
  std::string text;
  std::string expected;
};

std::vector<Case> cases() {
  std::string deep, deepEnd;
  std::string deepShown;
  for (int i = 0; i < 40; ++i) deep += "{\"d\":[", deepEnd += "]}";
  for (int i = 0; i < 40; ++i) deepShown += "{d:[";
  deepShown += "i7";
  for (int i = 0; i < 40; ++i) deepShown += "]}";
  // One bracket more than the limit: the error is reported just after that last bracket, at
  // MAX_DEPTH + 1, while exactly MAX_DEPTH nested arrays still read.
  std::string tooDeep(Json::MAX_DEPTH + 1, '[');
  return {
      {"", "error: Invalid JSON: missing value at 0"},
      {"   \n\t", "error: Invalid JSON: missing value at 5"},
      {"0", "i0"},
      {" -12 ", "i-12"},
      {"2147483647", "i2147483647"},
      {"2147483648", "f2147483648"},
      {"-2147483648", "i-2147483648"},
      {"1.5e2", "f150"},
      {"1E-2", "f0.01"},
      {"12345678901234567890123", "f1.2345678901234568e+22"},
      {"true", "true"},
      {"[false,null]", "[false,null]"},
      {"{}", "{}"},
      {"[]", "[]"},
      {" { \"a\" : [ 1 , 2.25 , { } ] , \"b\" : { \"c\" : \"x\" } } ",
       "{a:[i1,f2.25,{}],b:{c:\"x\"}}"},
      {R"({"a":1,"b":2,"a":3})", "{a:i3,b:i2}"},
      {R"(["q\"b\\s\/n\nt\tr\rb\bf\f"])", "[\"q\"b\\s/n\nt\tr\rb\bf\f\"]"},
      {R"("\u00e9\u20ac\ud83d\ude00")", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
      {R"("\ud800x")", "\"\xef\xbf\xbdx\""},
      {R"("\ud800\u0041")", "\"\xef\xbf\xbd" "A\""},
      {deep + "7" + deepEnd, deepShown},
      // Errors at several places, with their offsets.
      {"01", "error: Invalid JSON: unexpected text after the value at 1"},
      {"[1,]", "error: Invalid JSON: unexpected character at 3"},
      {"[1 2]", "error: Invalid JSON: expected ',' or ']' at 3"},
      {"{\"a\" 1}", "error: Invalid JSON: expected ':' at 5"},
      {"{\"a\":1 \"b\":2}", "error: Invalid JSON: expected ',' or '}' at 7"},
      {"{1:2}", "error: Invalid JSON: expected a field name at 1"},
      {"{\"a\":1,}", "error: Invalid JSON: expected a field name at 7"},
      {"tru", "error: Invalid JSON: unexpected character at 0"},
      {"-", "error: Invalid JSON: bad number at 1"},
      {"-x", "error: Invalid JSON: bad number at 1"},
      {"1.", "error: Invalid JSON: bad fraction at 2"},
      {"1.e5", "error: Invalid JSON: bad fraction at 2"},
      {"1e+", "error: Invalid JSON: bad exponent at 3"},
      {"\"abc", "error: Invalid JSON: unterminated string at 4"},
      {"\"ab\x01\"", "error: Invalid JSON: control character in a string at 4"},
      {"\"a\\", "error: Invalid JSON: unterminated escape at 3"},
      {"\"a\\x\"", "error: Invalid JSON: bad escape at 4"},
      {"\"\\u12\"", "error: Invalid JSON: short \\u escape at 3"},
      {"\"\\u12G4\"", "error: Invalid JSON: bad \\u escape at 6"},
      {"\"\\ud800\\u12G4\"", "error: Invalid JSON: bad \\u escape at 12"},
      {"[1] x", "error: Invalid JSON: unexpected text after the value at 4"},
      {"[" + std::string(600, ' ') + "[", "error: Invalid JSON: missing value at 602"},
      {tooDeep, "error: Invalid JSON: nesting too deep at " + std::to_string(Json::MAX_DEPTH + 1)},
      {std::string(Json::MAX_DEPTH, '[') + std::string(Json::MAX_DEPTH, ']'),
       std::string(Json::MAX_DEPTH, '[') + std::string(Json::MAX_DEPTH, ']')},
  };
}

}  // namespace

TEST(JsonReaderTest, SlicesOfAnySizeReadAsTheWholeTextDoes) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.text.substr(0, 60));
    const rt::String text(c.text);
    EXPECT_EQ(whole(text), c.expected);
    for (size_t slice : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(64), size_t(4096), JsonReader::ALL})
      EXPECT_EQ(readInSlices(text, slice), c.expected) << "slices of " << slice;
  }
}

// A null text is told apart from an empty one, which fails with "missing value" instead. The case
// stands outside the table because Case holds a std::string, which cannot be null.
TEST(JsonReaderTest, ANullTextFailsAtTheStart) {
  EXPECT_EQ(readInSlices(rt::String(), 1), "error: Invalid JSON: no text at 0");
  EXPECT_EQ(whole(rt::String()), "error: Invalid JSON: no text at 0");
}

// Each step stops near its budget and goes on from there; a long string,
// a long number and a long run of blanks span steps too.
TEST(JsonReaderTest, EachStepReadsAboutItsBudget) {
  const std::string longString = "\"" + std::string(10000, 's') + "\"";
  const std::string longNumber = std::string(10000, '7');
  const std::string spaced = std::string(10000, ' ') + "1";
  std::string records = "[";
  for (int i = 0; i < 1000; ++i) records += (i ? "," : "") + std::string("{\"n\":") + std::to_string(i) + "}";
  records += "]";
  for (const std::string& s : {longString, longNumber, spaced, records}) {
    SCOPED_TRACE(s.substr(0, 20));
    // Braces are needed: with parentheses, JsonReader reader(rt::String(s)) would declare a
    // function taking a parameter s.
    JsonReader reader{rt::String(s)};
    size_t before = 0;
    int steps = 0;
    while (!reader.step(100)) {
      ++steps;
      EXPECT_LE(reader.offset() - before, 100u + 12u);  // an escape or a literal may run over
      // Progress is required of each unfinished step, also in the middle of a long string or
      // number, so the reader has to carry half-read tokens over.
      EXPECT_GT(reader.offset(), before);
      EXPECT_TRUE(reader.value().isNull());  // nothing is handed out before the end
      before = reader.offset();
    }
    // An unfinished step covers at most 112 bytes, which gives a lower bound on their number: the
    // 10002 bytes of longString divide to 89, less one for the closing step that the loop does not
    // count, so at least 88. A reader that ignored its budget would finish with 0.
    EXPECT_GE(steps, static_cast<int>(s.size() / 112) - 1);
    EXPECT_EQ(show(reader.value()), whole(rt::String(s)));
  }
}

// An error is kept: a later step throws it again.
TEST(JsonReaderTest, AFailedReaderKeepsItsError) {
  JsonReader reader{rt::String("[1,2,x]")};
  EXPECT_FALSE(reader.step(2));
  EXPECT_EQ(readInSlices(rt::String("[1,2,x]"), 2), "error: Invalid JSON: unexpected character at 5");
  for (int i = 0; i < 2; ++i) {
    try {
      // The first round runs into the error; the second asks the failed reader again and must get
      // the same text and offset, not a value or a new error.
      reader.step(JsonReader::ALL);
      ADD_FAILURE() << "no error";
    } catch (...) {
      EXPECT_EQ(rt::currentExceptionValue().toString().std(), "Invalid JSON: unexpected character at 5");
    }
  }
}

// Names read in slices are as little interned as those of a whole read.
TEST(JsonReaderTest, NamesReadInSlicesAreNotInterned) {
  std::string text = "{";
  for (int i = 0; i < 300; ++i) text += (i ? ",\"" : "\"") + std::string("json_slice_key_") + std::to_string(i) + "\":" + std::to_string(i);
  text += ",\"json_slice_key_7\":\"again\"}";
  {
    JsonReader reader{rt::String(text)};
    while (!reader.step(5)) {}
    auto rec = reader.value().as<rt::Anon>();
    ASSERT_TRUE(rec);
    // The text has 301 members, but the last repeats json_slice_key_7 and replaces the value in
    // slot 7 without adding an entry.
    ASSERT_EQ(rec->size(), 300u);
    EXPECT_EQ(rec->entries()[7].first.view(), "json_slice_key_7");
    EXPECT_EQ(rec->entries()[7].second.toString().std(), "again");
  }
  // known looks a name up without adding it, or this check would fail by itself. The prefix has to
  // stay unique to this test, since an atom made from such a name elsewhere in the process would
  // fail it too.
  for (int i = 0; i < 300; ++i)
    ASSERT_FALSE(rt::Atom::known("json_slice_key_" + std::to_string(i)).valid()) << "key " << i << " was interned";
}
