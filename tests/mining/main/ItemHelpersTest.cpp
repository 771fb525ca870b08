/*
 * Checks Main's small helpers: finding an item's display name, counting the entries of a map of
 * arrays, drawing random integers, shuffling, and the call by name that scripts use. The fixture
 * loads a small English language file, and the name test registers items that point into it.
 * Statics are reset before and after each test, so items and texts do not carry over.
 */
#include <gtest/gtest.h>

#include <set>

#include "mining/Main.hpp"
#include "orvexfl/XmlPath.hpp"
#include "mining/item/ItemInfo.hpp"
#include "orvex/common/LangTestSupport.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringMap.hpp"

using mining::Main;

namespace {

class MainItemHelpersTest : public langtest::LangFixture {
 protected:
  void SetUp() override {
    rt::ClassInfo::resetAllStatics();
    LangFixture::SetUp();
    load(R"(<lang id="en" name="English" version="1.0">
      <section id="item.names"><text id="ore">Iron Ore</text><text id="gem">Gem</text></section>
      <section id="items"><text id="pick">Pickaxe</text></section>
    </lang>)");
    orvex::common::Lang::setLang("en");
  }
  void TearDown() override {
    LangFixture::TearDown();
    rt::ClassInfo::resetAllStatics();
  }
  static void item(const char* xml) { mining::item::ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(xml), rt::String())); }
};

TEST_F(MainItemHelpersTest, ItemNames) {
  item(R"(<item id="ore"/>)");
  item(R"(<item id="shiny" name="gem"/>)");
  item(R"(<item id="pick" name="items>pick"/>)");
  // "ore" has no name, so its id is the key in "item.names"; "shiny" is found there under its name
  // "gem"; "items>pick" names the section itself.
  EXPECT_EQ(Main::itemName("ore").std(), "Iron Ore");
  EXPECT_EQ(Main::itemName("shiny").std(), "Gem");
  EXPECT_EQ(Main::itemName("pick").std(), "Pickaxe");
  EXPECT_EQ(Main::itemName("items>pick", "x").std(), "Pickaxe");  // unknown id read as a title
  // Cleared so that the count below covers the one failed lookup.
  langtest::traced().clear();
  EXPECT_EQ(Main::itemName("nothing", "fallback").std(), "fallback");
  EXPECT_EQ(langtest::tracedWith("No Item found: nothing").size(), 1u);
  EXPECT_EQ(Main::itemName(rt::String(), "fb").std(), "fb");
}

TEST_F(MainItemHelpersTest, CountMap) {
  auto m = rt::make<rt::StringMap<rt::Dynamic>>();
  EXPECT_EQ(Main::countMap(rt::Dynamic(m)), 0);
  m->set("a", rt::Dynamic(rt::make<rt::DynArray>(std::vector<rt::Dynamic>{rt::Dynamic(1), rt::Dynamic(2)})));
  m->set("b", rt::Dynamic(rt::make<rt::DynArray>(std::vector<rt::Dynamic>{rt::Dynamic(3)})));
  m->set("c", rt::Dynamic(5));
  // "a" adds 2 and "b" adds 1; "c" holds a number, not an array, and adds nothing.
  EXPECT_EQ(Main::countMap(rt::Dynamic(m)), 3);
  EXPECT_EQ(Main::countMap(rt::Dynamic(m), rt::Dynamic(rt::String("a"))), 2);
  EXPECT_EQ(Main::countMap(rt::Dynamic(m), rt::Dynamic(rt::String("missing"))), 0);
  EXPECT_EQ(Main::countMap(rt::Dynamic()), 0);
}

TEST_F(MainItemHelpersTest, RandomIntegersAndShuffles) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The upper bound is excluded, so 3 to 4 can give just 3. Equal bounds give that bound.
    EXPECT_EQ(Main::randInt(3, 4), 3);
    EXPECT_EQ(Main::randInt(7, 7), 7);
    int v = Main::randInt(0, 10);
    ASSERT_TRUE(v >= 0 && v < 10);
    seen.insert(v);
  }
  // In 2000 even draws, missing one of ten values is practically impossible.
  EXPECT_EQ(seen.size(), 10u);
  auto a = rt::make<rt::DynArray>();
  for (int i = 0; i < 20; ++i) a->push(rt::Dynamic(i));
  Main::shuffle(a);
  Main::shuffleN(a, 2);
  std::set<int> after;
  for (const auto& v : a->items()) after.insert(v.toInt());
  // The order is not checked, just that no value was lost or doubled.
  EXPECT_EQ(after.size(), 20u);
  EXPECT_EQ(a->length(), 20);
}

TEST_F(MainItemHelpersTest, ScriptsReachTheHelpers) {
  // Scripts find the class by this registered name, so renaming it breaks them.
  auto main = rt::Dynamic(rt::Ref<rt::Object>(rt::ClassInfo::byName("com.tamsinvoll.mining.Main")->value()));
  EXPECT_EQ(rt::Reflect::callField(main, rt::Atom("randInt"), {rt::Dynamic(5), rt::Dynamic(6)}).toInt(), 5);
}

}  // namespace
