// Text clean-up of texts read from data: the three entities, written line
// breaks, trimming, and the replacement of typographic punctuation.
#include <gtest/gtest.h>

#include "orvex/common/Lang.hpp"

using orvex::common::Lang;
using rt::String;

TEST(LangEscapeTest, Escape) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"a &amp; b", "a & b"},
      {"&lt;tag&gt;", "<tag>"},
      {"&amp;lt;", "<"},  // each step works on the result of the one before
      {"&amp;amp;", "&amp;"},
      {"&quot;&apos;&#65;", "&quot;&apos;&#65;"},  // only the three entities
      {"x\\ny", "x\ny"},
      {"end\\n", "end"},  // the line break at the end is trimmed away
      {"\\\\n", "\\"},
      {"  \t padded \r\n ", "padded"},
      {" \t \n", ""},
      {"", ""},
      {"plain", "plain"},
      {"caf\xC3\xA9 &gt; th\xC3\xA9", "caf\xC3\xA9 > th\xC3\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(Lang::escape(c.in).std(), c.out) << c.in;
  EXPECT_TRUE(Lang::escape(String()).isNull());
}

TEST(LangEscapeTest, EscapeSpecialChars) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"wait\xE2\x80\xA6", "wait..."},
      {"it\xE2\x80\x99s", "it's"},
      {"1\xE2\x80\x93" "2", "1-2"},
      {"\xE2\x80\x9Cquoted\xE2\x80\x9D", "\"quoted\""},
      {" &amp;\xE2\x80\xA6 ", "&..."},
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(Lang::escapeSpecialChars(c.in).std(), c.out) << c.in;
  EXPECT_TRUE(Lang::escapeSpecialChars(String()).isNull());
}
