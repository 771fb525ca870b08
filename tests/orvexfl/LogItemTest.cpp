// The console log's line rule and the folding of repeated traces.
#include "orvexfl/LogItem.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"

namespace orvexfl {
namespace {

// Copies the runtime strings into std::string so that a whole list of lines can be compared in one
// EXPECT_EQ.
std::vector<std::string> linesOf(const LogItem& item) {
  std::vector<std::string> out;
  for (const rt::String& s : item.lines->items()) out.push_back(s.std());
  return out;
}

// Counts copies, not bytes: 300 copies of a two-byte character make 300 characters in 600 bytes.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(LogItemTest, TheLineRule) {
  const std::string x300 = repeat("x", 300);
  // 1 + 298 + 1 = 300 characters, as long as x300, so only the brackets can explain why it stays
  // whole.
  const std::string bracketed = "[" + repeat("y", 298) + "]";
  const std::string u300 = repeat("\xC3\xBC", 300);  // u-umlaut: cut by characters, not bytes
  // Expected lines include the four-space indent. A cut line counts it towards 200 (4 + 196), yet
  // 198 characters stay whole and reach 202 with it, so the text's length is judged before
  // indenting.
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {" \n\t\n  ", {}},
      {"a\nb", {"a", "    b"}},
      {"\nabc", {"    abc"}},  // the exemption is used up by the empty first piece
      {"  a  \n  b  \n\n c", {"a", "    b", "    c"}},
      {x300, {repeat("x", 200)}},
      {"a\n" + x300, {"a", "    " + repeat("x", 196)}},
      {bracketed, {bracketed}},
      {"a\n" + bracketed, {"a", "    " + bracketed}},
      {u300, {repeat("\xC3\xBC", 200)}},
      {"[" + x300, {"[" + repeat("x", 199)}},  // not bracketed without the closing "]"
      {repeat("z", 198), {repeat("z", 198)}},
      {"a\n" + repeat("z", 198), {"a", "    " + repeat("z", 198)}},  // 198 characters are not cut, indent or not
  };
  for (const Case& c : cases) {
    auto item = rt::make<LogItem>(rt::String(c.text), 0x123456);
    EXPECT_EQ(linesOf(*item), c.lines) << c.text.substr(0, 40);
    EXPECT_EQ(item->color, 0x123456);
    EXPECT_EQ(item->secondColor, 0x123456);
    EXPECT_FALSE(item->typed);
  }
  // Appending never exempts the first piece.
  auto item = rt::make<LogItem>(rt::String("head"), 0);
  // With false, even r1, the first piece of its own text, is indented.
  LogItem::addLines(item->lines, rt::String("r1\nr2"), false);
  EXPECT_EQ(linesOf(*item), (std::vector<std::string>{"head", "    r1", "    r2"}));
}

TEST(LogItemTest, FoldingCountsOnTheFirstLine) {
  auto item = rt::make<LogItem>(rt::String("Main:3: hit\nmore"), 0xFFFF00);
  item->fold();
  item->fold();
  // A new item counts as 1, so two folds give 3. The suffix is replaced each time, not stacked,
  // and later lines stay untouched.
  EXPECT_EQ(item->repeats, 3);
  EXPECT_EQ(linesOf(*item), (std::vector<std::string>{"Main:3: hit (x3)", "    more"}));
  // Empty text yields no lines, so fold has no first line to mark and must not create one.
  auto empty = rt::make<LogItem>(rt::String(""), 0);
  empty->fold();
  EXPECT_EQ(empty->lines->length(), 0);
}

TEST(LogItemTest, MadeByNameWithTextAndColour) {
  rt::Dynamic args[] = {rt::Dynamic(rt::String("a\nb")), rt::Dynamic(0xFF0000)};
  auto item = rt::as<LogItem>(rt::ClassInfo::byName("com.tamsinvoll.orvexfl.LogItem")->create(rt::Args(args, 2)));
  // Stops here on a failed creation or cast, before item is dereferenced.
  ASSERT_TRUE(item);
  EXPECT_EQ(linesOf(*item), (std::vector<std::string>{"a", "    b"}));
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(item), "secondColor").toInt(), 0xFF0000);
}

}  // namespace
}  // namespace orvexfl
