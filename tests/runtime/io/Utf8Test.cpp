/*
 * Table tests for turning bytes into valid UTF-8 text and code points into bytes. Each decode row
 * also drives the validity check and the length count, so the three must agree on what is
 * malformed. The encode rows sit on both sides of each change in encoded length.
 */
#include "runtime/io/Utf8.hpp"

#include <gtest/gtest.h>

using namespace rt;
using namespace rt::io;

namespace {
const std::string R = "\xEF\xBF\xBD";  // U+FFFD
}

TEST(Utf8Test, DecodeTable) {
  // A cut sequence whose bytes so far could still be valid becomes one U+FFFD: E2 82 before z
  // gives one. E0 80 AF gives three, since 80 cannot follow E0 and each byte then stands alone.
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"ascii", "abc", "abc"},
      {"valid 2..4 bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"edges", "\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
      {"lone continuation", "a\x80z", "a" + R + "z"},
      {"two continuations", "\x80\xBF", R + R},
      {"overlong C0/C1", "\xC0\xAF\xC1\xBF", R + R + R + R},
      {"overlong 3-byte", "\xE0\x80\xAF", R + R + R},
      {"overlong 4-byte", "\xF0\x80\x80\xAF", R + R + R + R},
      {"surrogate", "\xED\xA0\x80", R + R + R},
      {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
      {"F5..FF", "\xF5\xFE\xFF", R + R + R},
      {"truncated 3-byte", "\xE2\x82z", R + "z"},
      {"truncated at end", "a\xF0\x9F\x98", "a" + R},
      {"lead then lead", "\xC3\xC3\xA9", R + "\xC3\xA9"},
      {"embedded zero", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (auto& c : cases) {
    String s = Utf8::decode(c.in);
    EXPECT_EQ(s.std(), c.out) << c.what;
    // Input counts as valid exactly when decoding leaves it unchanged.
    EXPECT_EQ(Utf8::isValid(c.in), c.in == c.out) << c.what;
    EXPECT_EQ(Utf8::length(c.in), static_cast<size_t>(s.length())) << c.what;
  }
  EXPECT_TRUE(Utf8::decode("").empty());
  // Empty input gives an empty string, which is distinct from null.
  EXPECT_FALSE(Utf8::decode("").isNull());
}

TEST(Utf8Test, EncodeTable) {
  struct Case {
    int32_t cp;
    std::string out;
  } cases[] = {
      {0x41, "A"},         {0x7F, "\x7F"},          {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, R}, {0xDFFF, R}, {0x110000, R}, {-1, R},
  };
  for (auto& c : cases) {
    std::string s;
    Utf8::encode(c.cp, s);
    EXPECT_EQ(s, c.out) << std::hex << c.cp;
  }
}
