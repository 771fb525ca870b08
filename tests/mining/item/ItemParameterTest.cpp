// The parameter text of item values: reading, writing and sorting tokens.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mining/item/ItemInfo.hpp"

namespace {

using mining::item::ItemInfo;

// Checks ItemInfo's static functions on parameter text: comma-separated tokens up to the first &,
// then the name. The first character of a token is its key and the rest its value. The tables hold
// texts as std::optional so that null and empty stay apart, and two small helpers convert to and
// from rt::String. No item is registered, as these functions work on text alone.
rt::String str(const std::optional<std::string>& s) { return s ? rt::String(*s) : rt::String(); }
std::optional<std::string> opt(const rt::String& s) {
  return s.isNull() ? std::nullopt : std::optional<std::string>(s.std());
}

// A missing value asks for the key to be removed; a missing expected text stands for a null
// result.
struct SetCase {
  std::optional<std::string> text;
  std::string key;
  std::optional<std::string> value;
  std::optional<std::string> expected;
};

TEST(ItemParameterTest, SettingKeysOrdersThemAndKeepsTheName) {
  // Text without & is all name, so Lamp becomes ttorch&Lamp. Removing the last token leaves &Lamp,
  // but null if the name is empty too. Only the first & splits, so commas in the name survive. In
  // the last row the blank token goes, the later of the two t tokens stays, and u is written with
  // an empty value.
  const SetCase cases[] = {
      {"Lamp", "t", "torch", "ttorch&Lamp"},
      {"ttorch&Lamp", "c", "ff0000", "cff0000,ttorch&Lamp"},
      {"cff0000,ttorch&Lamp", "t", std::nullopt, "cff0000&Lamp"},
      {"cff0000&Lamp", "c", std::nullopt, "&Lamp"},
      {std::nullopt, "a", std::nullopt, std::nullopt},
      {std::nullopt, "a", "x", "ax&"},
      {"ax&", "a", std::nullopt, std::nullopt},
      {"Lamp", "t", std::nullopt, "Lamp"},
      {"ta&we,ird&name", "c", "1", "c1,ta&we,ird&name"},
      {"tb,,ta&", "u", "", "ta,u&"},
  };
  for (const SetCase& c : cases)
    EXPECT_EQ(opt(ItemInfo::setParameter(str(c.text), rt::String(c.key), str(c.value))), c.expected)
        << (c.text ? *c.text : "null") << " " << c.key;
}

TEST(ItemParameterTest, ReadingFindsTheFirstTokenOfTheKey) {
  struct Case {
    std::optional<std::string> text;
    std::string key;
    std::optional<std::string> expected;
  };
  // Without an & there are no tokens, so ttorch alone has no t. A bare key gives empty text, not
  // null. Keys are single characters, so tt matches nothing, while a two-byte character is one
  // key.
  const Case cases[] = {
      {"cff0000,ttorch&Lamp", "t", "torch"}, {"cff0000,ttorch&Lamp", "x", std::nullopt},
      {"ttorch", "t", std::nullopt},         {std::nullopt, "t", std::nullopt},
      {"&ttorch", "t", std::nullopt},        {",,tone,,ttwo&", "t", "one"},
      {"ae,t&", "t", ""},                    {"ttorch&", "tt", std::nullopt},
      {"\xC3\xA9x,ty&", "\xC3\xA9", "x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(opt(ItemInfo::getParameter(str(c.text), rt::String(c.key))), c.expected) << c.key;
}

TEST(ItemParameterTest, TheMapKeepsTheLastOfTwinKeys) {
  EXPECT_FALSE(ItemInfo::getParameterMap(rt::String("Lamp")));
  EXPECT_FALSE(ItemInfo::getParameterMap(rt::String()));
  // An & with nothing before it gives an empty map, whereas text without & gives null.
  auto empty = ItemInfo::getParameterMap(rt::String("&Lamp"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->keys().empty());
  auto map = ItemInfo::getParameterMap(rt::String("tone,ttwo,c1&n"));
  ASSERT_TRUE(map);
  // The map keeps the last twin, two, although getParameter would return the first, one.
  EXPECT_EQ(map->get(rt::String("t")).std(), "two");
  // Sorting drops the earlier twin, so getParameter answers one for t before sorting and two
  // after.
  EXPECT_EQ(ItemInfo::sortParameters(rt::String("tone,ttwo,c1&n")).std(), "c1,ttwo&n");
}

TEST(ItemParameterTest, SortingWritesKeysInCharacterOrder) {
  EXPECT_EQ(ItemInfo::sortParameters(rt::String("ttorch,cff0000&Lamp")).std(), "cff0000,ttorch&Lamp");
  EXPECT_EQ(ItemInfo::sortParameters(rt::String("Lamp")).std(), "Lamp");
  EXPECT_TRUE(ItemInfo::sortParameters(rt::String()).isNull());
  // No tokens and no name leave nothing to write, and the result is null.
  EXPECT_TRUE(ItemInfo::sortParameters(rt::String("&")).isNull());
  // Order is by character code, so capital Z comes before small a.
  EXPECT_EQ(ItemInfo::sortParameters(rt::String("zb,Za,ac&")).std(), "Za,ac,zb&");
  // A text that is the start of another sorts before it.
  EXPECT_TRUE(ItemInfo::lessThan(rt::String("ab"), rt::String("abc")));
  EXPECT_FALSE(ItemInfo::lessThan(rt::String("b"), rt::String("B")));
}

// The text contains zero bytes, so it is built with an explicit length of 12; as a plain C string
// it would end at the first of them.
TEST(ItemParameterTest, KeysOfBytesThatAreNoCharacterSortBackToTheSameMap) {
  // A stray continuation byte after a lead byte is cut as one key, as the
  // reader cuts it, and written back whole.
  const rt::String text(std::string_view("\x9f\x87\xff\xf7\0\0\0\0\0\0\0&", 12));
  const rt::String sorted = ItemInfo::sortParameters(text);
  auto before = ItemInfo::getParameterMap(text), after = ItemInfo::getParameterMap(sorted);
  ASSERT_TRUE(before && after);
  // With equal sizes, checking the keys of one map is enough to show that both are the same.
  ASSERT_EQ(after->keys().size(), before->keys().size());
  for (const rt::String& key : before->keys()) EXPECT_EQ(after->get(key), before->get(key));
  // Sorting a sorted text changes nothing.
  EXPECT_EQ(ItemInfo::sortParameters(sorted), sorted);
  // The name part keeps its bytes, characters or not.
  const rt::String named(std::string_view(",,tone,ot,&\x89\x90\x9e\xe2\x8b\x9d\xd3\x93"));
  EXPECT_EQ(ItemInfo::sortParameters(named).std(), "ot,tone&\x89\x90\x9e\xe2\x8b\x9d\xd3\x93");
  // A key given longer than one character counts by its first character.
  EXPECT_EQ(ItemInfo::setParameter(rt::String("&pick"), rt::String("qx"), rt::String("1")).std(), "q1&pick");
}

// Answers are remembered per text: texts of equal content, many texts in
// turn and repeated questions all keep giving each text's own value.
TEST(ItemParameterTest, RepeatedReadsKeepEachTextsOwnAnswer) {
  std::vector<rt::String> texts;
  // Twelve strings share six contents: i = 1 and i = 7 both hold a1, so equal text also arrives as
  // a separate string.
  for (int i = 0; i < 12; ++i) texts.emplace_back("a" + std::to_string(i % 6) + ",ttorch&n");
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(opt(ItemInfo::getParameter(texts[size_t(i)], rt::String("a"))), std::to_string(i % 6)) << i;
      EXPECT_EQ(opt(ItemInfo::getParameter(texts[size_t(i)], rt::String("t"))), "torch");
      // A miss is asked repeatedly too, and must not pick up the value of another key.
      EXPECT_EQ(opt(ItemInfo::getParameter(texts[size_t(i)], rt::String("x"))), std::nullopt);
    }
  // Many different keys on one text.
  const rt::String text("a1,b2,c3,d4,e5,f6,g7,h8,i9,j10,k11,l12,m13,n14,o15,p16,q17,r18&n");
  // The second round starts after all eighteen keys have been asked. The expected value is the
  // key's position: r gives 17 + 1 = 18.
  for (int round = 0; round < 2; ++round)
    for (char k = 'a'; k <= 'r'; ++k)
      EXPECT_EQ(opt(ItemInfo::getParameter(text, rt::String(std::string(1, k)))), std::to_string(k - 'a' + 1));
}

}  // namespace
