// StringTools helpers and the StringBuf text builder, called directly and
// by name as scripts call them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringBuf.hpp"
#include "runtime/StringTools.hpp"

using namespace rt;

namespace {

const char* const kStringToolsN = "\xC3\xB1";         // ñ
const char* const kStringToolsEuro = "\xE2\x82\xAC";  // €

// An unregistered class gives a null Dynamic, so the lookup never dereferences a null ClassInfo.
Dynamic tools() {
  const ClassInfo* ci = ClassInfo::byName("StringTools");
  return ci ? Dynamic(ci->value()) : Dynamic();
}

// Calls a static method the way a script does, through the class value. The array behind the
// argument list lives until the call has finished, so a pointer and a count are enough. The check
// is EXPECT because ASSERT cannot be used in a function that returns a value.
Dynamic stringToolsCall(const char* name, std::initializer_list<Dynamic> args) {
  bool found = false;
  Dynamic r = Reflect::callField(tools(), name, Args(args.begin(), args.size()), &found);
  EXPECT_TRUE(found) << "StringTools." << name;
  return r;
}

// Gives gtest a std::string, which it can compare with literals and print.
std::string s(const String& v) { return v.std(); }

}  // namespace

TEST(StringTools, TrimsTestsAndReplace) {
  EXPECT_EQ(s(StringTools::trim(" \t\r\n x \v\f")), "x");
  EXPECT_EQ(s(StringTools::ltrim("  x  ")), "x  ");
  EXPECT_EQ(s(StringTools::rtrim("  x  ")), "  x");
  // Trimming keeps null as null and does not turn it into "".
  EXPECT_TRUE(StringTools::trim(String()).isNull());
  EXPECT_EQ(stringToolsCall("trim", {"\tab "}).toString().std(), "ab");

  // An empty part is found in any text, even an empty one. A part longer than the text never
  // matches, so endsWith must compare lengths before it steps back from the end. Case matters.
  struct Case {
    const char* text;
    const char* part;
    bool starts, ends, contains;
  };
  const std::vector<Case> cases = {
      {"mining", "min", true, false, true}, {"mining", "ing", false, true, true}, {"mining", "nin", false, false, true},
      {"mining", "", true, true, true},     {"", "", true, true, true},          {"min", "mining", false, false, false},
      {"abc", "ABC", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringTools::startsWith(c.text, c.part), c.starts) << c.text << " / " << c.part;
    EXPECT_EQ(StringTools::endsWith(c.text, c.part), c.ends) << c.text << " / " << c.part;
    EXPECT_EQ(StringTools::contains(c.text, c.part), c.contains) << c.text << " / " << c.part;
  }
  EXPECT_TRUE(stringToolsCall("startsWith", {"abc", "ab"}).toBool());

  // The "." is plain text here, not a pattern that matches any character.
  EXPECT_EQ(s(StringTools::replace("a.b.c", ".", "::")), "a::b::c");
  // Replaced text is not searched again: "aaaa" holds two matches and becomes "aa", where repeated
  // passes would shrink it to "a".
  EXPECT_EQ(s(StringTools::replace("aaaa", "aa", "a")), "aa");
  EXPECT_EQ(stringToolsCall("replace", {"x-y", "-", "+"}).toString().std(), "x+y");
}

TEST(StringTools, PaddingTable) {
  // Here len is a minimum width in characters, and left and right are the results of lpad and rpad
  // for the same input.
  struct Case {
    std::string text, pad;
    int32_t len;
    std::string left, right;
  };
  const std::vector<Case> cases = {
      {"7", "0", 3, "007", "700"},
      {"abc", "0", 3, "abc", "abc"},     // already long enough
      {"abcd", "0", 2, "abcd", "abcd"},  // never cut
      {"x", "ab", 4, "ababx", "xabab"},  // a longer pad may overshoot
      {"x", "", 5, "x", "x"},            // nothing to pad with
      {"", "-", 3, "---", "---"},
      {kStringToolsN, "*", 3, std::string("**") + kStringToolsN,
       std::string(kStringToolsN) + "**"},  // lengths in characters
      {"x", kStringToolsEuro, 3, std::string(kStringToolsEuro) + kStringToolsEuro + "x",
       std::string("x") + kStringToolsEuro + kStringToolsEuro},
      {"x", "0", -4, "x", "x"},
  };
  // The pad is added whole until the width is reached: "x" with "ab" and 4 grows from 1 to 3 to 5
  // characters. An empty pad adds no width, so it has to return the text at once or the loop would
  // not end. ñ with width 3 gets two stars; counting its two bytes would give only one.
  for (const Case& c : cases) {
    EXPECT_EQ(s(StringTools::lpad(String(c.text), String(c.pad), c.len)), c.left) << c.text << " " << c.pad << " " << c.len;
    EXPECT_EQ(s(StringTools::rpad(String(c.text), String(c.pad), c.len)), c.right) << c.text << " " << c.pad << " " << c.len;
  }
  EXPECT_EQ(stringToolsCall("lpad", {5, "0", 2}).toString().std(), "05") << "a number converts to its text";
}

TEST(StringTools, HexTable) {
  // The digits value is a minimum, so 0x12345 with 2 keeps all five digits, and a negative value
  // acts like 0.
  struct Case {
    int32_t n, digits;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {0, 0, "0"},        {255, 0, "FF"},          {0xABCDEF, 0, "ABCDEF"}, {-1, 0, "FFFFFFFF"},
      {INT32_MIN, 0, "80000000"}, {1, 4, "0001"}, {0x12345, 2, "12345"},    {0, 3, "000"},
      {10, -2, "A"},
  };
  // Negative numbers are written as their unsigned 32-bit pattern, so -1 gives eight Fs and
  // INT32_MIN gives 80000000. Zero still needs one digit, a case that a loop running "while n is
  // not 0" would miss.
  for (const Case& c : cases) EXPECT_EQ(s(StringTools::hex(c.n, c.digits)), c.expected) << c.n << "," << c.digits;
  EXPECT_EQ(stringToolsCall("hex", {255}).toString().std(), "FF") << "digits default to 0";
  EXPECT_EQ(stringToolsCall("hex", {255, 4}).toString().std(), "00FF");
}

TEST(StringTools, CharacterTests) {
  // The euro sign takes three bytes, so the last character has index 4 but byte offset 6; both
  // functions must index by character.
  String text(std::string(" a\t") + kStringToolsEuro + "\x0E");
  struct Case {
    int32_t pos;
    bool space;
    int32_t code;
  };
  // Positions 5 and -1 lie outside the text and give false and 0 instead of failing.
  const std::vector<Case> cases = {
      {0, true, 32}, {1, false, 'a'}, {2, true, 9}, {3, false, 0x20AC}, {4, false, 14}, {5, false, 0}, {-1, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringTools::isSpace(text, c.pos), c.space) << c.pos;
    EXPECT_EQ(StringTools::fastCodeAt(text, c.pos), c.code) << c.pos;
  }
  for (int32_t c = 9; c <= 13; ++c) EXPECT_TRUE(StringTools::isSpace(String::fromCharCode(c), 0)) << c;
  EXPECT_FALSE(StringTools::isSpace(String(), 0));
  Dynamic past = stringToolsCall("fastCodeAt", {"ab", 2});
  // The type is checked as well as the value, so that a null result cannot pass for 0.
  EXPECT_TRUE(past.isInt());
  EXPECT_EQ(past.rawInt(), 0);
}

TEST(StringTools, UrlEncoding) {
  // The first table is checked in both directions. The decodeOnly rows use the same struct, but
  // encoding their plain text would not give back the encoded column.
  struct Case {
    std::string plain, encoded;
  };
  // The explicit length 2 in the NUL row is needed because a std::string built from a bare literal
  // would end at the first zero byte.
  const std::vector<Case> cases = {
      {"abcXYZ019-_.~", "abcXYZ019-_.~"},  // unreserved characters stay
      {"a b&c=d/e?f#g", "a%20b%26c%3Dd%2Fe%3Ff%23g"},
      {std::string("caf") + "\xC3\xA9", "caf%C3%A9"},  // UTF-8 bytes, upper-case hex
      {kStringToolsEuro, "%E2%82%AC"},
      {"100%+", "100%25%2B"},
      {std::string("\0\n", 2), "%00%0A"},
      {"", ""},
  };
  // A plus sign has to be encoded as %2B, since urlDecode turns a bare "+" into a space.
  for (const Case& c : cases) {
    EXPECT_EQ(s(StringTools::urlEncode(String(c.plain))), c.encoded) << c.encoded;
    EXPECT_EQ(s(StringTools::urlDecode(String(c.encoded))), c.plain) << c.encoded;
  }
  const std::vector<Case> decodeOnly = {
      {"a b", "a+b"},    // form encoding of spaces
      {"/", "%2f"},      // lower-case hex
      {"%zz", "%zz"},    // malformed sequences stay
      {"%4", "%4"},
      {"x%", "x%"},
      {"%A", "%%41"},    // the first "%" has no hex after it
  };
  // In "%%41" the first percent sign is followed by "%4", which is not hex, so it is copied and
  // the scan moves on by one character. It then reads %41 as "A". Skipping three characters at the
  // bad sequence would lose that.
  for (const Case& c : decodeOnly) EXPECT_EQ(s(StringTools::urlDecode(String(c.encoded))), c.plain) << c.encoded;
  EXPECT_EQ(stringToolsCall("urlEncode", {"a b"}).toString().std(), "a%20b");
  EXPECT_EQ(stringToolsCall("urlDecode", {"a%20b"}).toString().std(), "a b");
}

TEST(StringTools, HtmlEscaping) {
  EXPECT_EQ(s(StringTools::htmlEscape("<a href=\"x\">Tom & 'Jo'</a>")), "&lt;a href=\"x\"&gt;Tom &amp; 'Jo'&lt;/a&gt;");
  // Passing true also escapes both kinds of quotes; the call above shows that they stay as they
  // are without it.
  EXPECT_EQ(s(StringTools::htmlEscape("\"'&", true)), "&quot;&#039;&amp;");
  EXPECT_EQ(stringToolsCall("htmlEscape", {"\"<"}).toString().std(), "\"&lt;") << "quotes default to false";
  EXPECT_EQ(stringToolsCall("htmlEscape", {"\"<", true}).toString().std(), "&quot;&lt;");

  struct Case {
    const char* escaped;
    const char* plain;
  };
  const std::vector<Case> cases = {
      {"&lt;b&gt; &amp; &quot;q&quot; &#039;s&#039;", "<b> & \"q\" 's'"},
      {"&amp;lt;", "&lt;"},  // decoded once, not twice
      {"&nbsp;&copy;&", "&nbsp;&copy;&"},  // other entities stay
      {"&am", "&am"},
      {"", ""},
  };
  // Decoded output is not scanned again, so "&amp;lt;" stops at "&lt;" and text that was escaped
  // twice loses only one level.
  for (const Case& c : cases) EXPECT_EQ(s(StringTools::htmlUnescape(c.escaped)), c.plain) << c.escaped;
  // Escaping each "&" is what makes the round trip work: an "&amp;" already in the text becomes
  // "&amp;amp;" and comes back unchanged.
  for (const char* text : {"<x a='1' b=\"2\">&amp;</x>", "plain", "&&&;;"})
    EXPECT_EQ(s(StringTools::htmlUnescape(StringTools::htmlEscape(text, true))), text);
}

TEST(StringBuf, AddsTextFormsAndCountsCharacters) {
  auto buf = make<StringBuf>();
  buf->add(Dynamic());
  buf->add(1);
  buf->add(2.5);
  buf->add(true);
  buf->add("|");
  buf->add(Dynamic(makeArray<Dynamic>({1, "x"})));
  buf->add(Dynamic(anon({{"a", 1}})));
  EXPECT_EQ(buf->toString().std(), "null12.5true|[1,x]{a: 1}");
  // The pieces add up to 4 + 1 + 3 + 4 + 1 + 5 + 6 = 24 characters.
  EXPECT_EQ(buf->length(), 24);

  buf->clear();
  buf->addChar('a');
  buf->addChar(0xF1);
  buf->addChar(0x1F600);
  buf->addChar(-1);  // outside Unicode: U+FFFD
  EXPECT_EQ(buf->toString().std(), "a\xC3\xB1\xF0\x9F\x98\x80\xEF\xBF\xBD");
  // The content is 1 + 2 + 4 + 3 = 10 bytes but four characters; clear() has also reset the count
  // from the first part.
  EXPECT_EQ(buf->length(), 4);

  buf->clear();
  String text(std::string("a") + kStringToolsN + "b" + kStringToolsEuro);
  // The positions follow the substr rules: (1, 2) gives "ñb", (2) gives "b€", (-1) gives the last
  // character, and (9, 1) lies past the end and adds nothing.
  buf->addSub(text, 1, 2);
  buf->addSub(text, 2);
  buf->addSub(text, -1);
  buf->addSub(text, 9, 1);
  EXPECT_EQ(buf->toString().std(), std::string(kStringToolsN) + "b" + "b" + kStringToolsEuro + kStringToolsEuro);
  EXPECT_EQ(buf->length(), 5);
  buf->addString(String());
  EXPECT_EQ(buf->length(), 9) << "a null String adds \"null\"";
  EXPECT_EQ(Dynamic(buf).toString(), buf->toString()) << "text form is the content";
}

TEST(StringBuf, ByName) {
  const ClassInfo* ci = ClassInfo::byName("StringBuf");
  ASSERT_NE(ci, nullptr);
  // The buffer is made through ClassInfo with no arguments, and all further access goes by name,
  // so a member that is not registered would show up here.
  Dynamic buf(ci->create(Args()));
  ASSERT_TRUE(buf.as<StringBuf>());
  Reflect::callField(buf, "add", {"ab"});
  Reflect::callField(buf, "add", {3});
  Reflect::callField(buf, "addChar", {0x20AC});
  Reflect::callField(buf, "addSub", {"wxyz", 1, 2});
  Reflect::callField(buf, "addSub", {"wxyz", 3});
  Reflect::callField(buf, "addSub", {"wxyz", 1, Dynamic()});  // null length: to the end
  // The calls add 2 + 1 + 1 + 2 + 1 + 3 = 10 characters.
  EXPECT_EQ(Reflect::getProperty(buf, "length").toInt(), 10);
  EXPECT_EQ(Reflect::callField(buf, "toString", {}).toString().std(), std::string("ab3") + kStringToolsEuro + "xyzxyz");
  EXPECT_ANY_THROW(Reflect::setProperty(buf, "length", 0)) << "length is read-only";
}
