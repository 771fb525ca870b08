/*
 * Checks weighted draws from a loot table, from reading the XML entries to converting a drop
 * through an attacking element. The fixture registers four items and replaces the random source
 * with one that returns a fixed number and counts its calls, so a test sets that number and knows
 * which entry must come out. Item registration, the random source and the achievements are static,
 * and a table finds them there.
 */
#include "mining/LootHandler.hpp"
#include "orvexfl/XmlPath.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "orvexfl/achievement/Achievements.hpp"
#include "platform/SharedObject.hpp"
#include "platform/System.hpp"
#include "runtime/ClassBuilder.hpp"
#include "mining/support/ModelFixture.hpp"

using namespace model_test;
using mining::LootHandler;
using mining::item::ItemInfo;

namespace {

class LootHandlerTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    for (const char* id : {"gem", "coal", "ash", "ore"})
      ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(element(std::string("<item id=\"") + id + "\"/>"), rt::String()));
    LootHandler::random = rt::fn([this]() {
      ++draws;
      return next;
    });
  }
  void TearDown() override {
    ItemInfo::reset();
    orvexfl::achievement::Achievements::instance = nullptr;
    // Just the achievement test sets a data home. Its stores are closed before the folder below
    // them is deleted.
    if (!home_.empty()) {
      platform::SharedObject::closeAll();
      platform::System::setDataHome("");
      std::filesystem::remove_all(home_);
    }
    ModelFixture::TearDown();
  }
  // A table over the children of `xml`.
  rt::Ref<LootHandler> table(const std::string& xml) {
    // The fixture holds the root so that the elements behind the table's iterator stay alive.
    // Another call replaces it.
    root_ = element(xml);
    return rt::make<LootHandler>(rt::Dynamic(root_->elements()));
  }
  static std::string idOf(const rt::Ref<mining::item::ItemXmlCt>& e) { return e ? e->item->id.std() : "nothing"; }

  double next = 0;
  int draws = 0;
  std::string home_;
  rt::Ref<rt::Xml> root_;
};

TEST_F(LootHandlerTest, DrawsGoByTheRunningTotals) {
  rt::Ref<LootHandler> t = table(R"(<l><e id="gem"/><e id="coal" p="3" count="4"/></l>)");
  struct Case {
    double r;
    const char* id;
  };
  // Weights 1 (the default) and 3 give running totals 1 and 4. The draw is r * 4 and a total
  // includes its upper bound: 0.25 gives 1.0, still "gem", while 0.2501 gives 1.0004, "coal".
  const Case cases[] = {{0, "gem"}, {0.2499, "gem"}, {0.25, "gem"}, {0.2501, "coal"}, {0.999, "coal"}};
  for (const Case& c : cases) {
    next = c.r;
    EXPECT_EQ(idOf(t->getLoot()), c.id) << c.r;
  }
  EXPECT_EQ(t->getLoot()->count, 4);
  EXPECT_TRUE(t->iterator.isNull());
  ASSERT_EQ(t->loot_cdf->length(), 2);
  EXPECT_DOUBLE_EQ(t->loot_cdf->get(1), 4);
}

TEST_F(LootHandlerTest, EdgeTablesOfTheWeights) {
  // With a total of 0 each draw is 0, which the first entry's total already covers.
  rt::Ref<LootHandler> zero = table(R"(<l><e id="gem" p="0"/><e id="coal" p="0"/></l>)");
  for (double r : {0.0, 0.5, 0.99}) {
    next = r;
    EXPECT_EQ(idOf(zero->getLoot()), "gem");
  }
  // A single entry is returned without asking for a random number, and a count that is not a
  // number reads as 0.
  rt::Ref<LootHandler> one = table(R"(<l><e id="ore" count="x"/></l>)");
  draws = 0;
  EXPECT_EQ(idOf(one->getLoot()), "ore");
  EXPECT_EQ(one->getLoot()->count, 0);
  EXPECT_EQ(draws, 0);
  EXPECT_FALSE(table("<l/>")->getLoot());
}

TEST_F(LootHandlerTest, EntriesWithoutAKnownItemDropNothing) {
  // Entries without a usable item keep their weight as a chance of no drop. The totals are 2, 4
  // and 5, so 0.3 gives 1.5 (no id), 0.6 gives 3 ("gem") and 0.9 gives 4.5 (unknown id).
  rt::Ref<LootHandler> t = table(R"(<l><e p="2"/><e id="gem" p="2"/><e id="ghost"/></l>)");
  next = 0.3;
  EXPECT_EQ(idOf(t->getLoot()), "nothing");
  next = 0.6;
  EXPECT_EQ(idOf(t->getLoot()), "gem");
  next = 0.9;
  EXPECT_EQ(idOf(t->getLoot()), "nothing");
  EXPECT_TRUE(traced("No Item found: ghost"));
}

TEST_F(LootHandlerTest, ReadingStopsAtAStopEntry) {
  // The stop entry itself still counts. If "ore" were read, its weight of 100 would take the draw
  // at 0.99.
  rt::Ref<LootHandler> t = table(R"(<l><e id="gem"/><e id="coal" stop="true"/><e id="ore" p="100"/></l>)");
  t->load();
  EXPECT_EQ(t->loot->length(), 2);
  next = 0.99;
  EXPECT_EQ(idOf(t->getLoot()), "coal");
}

TEST_F(LootHandlerTest, BiasRaisesTheRandomNumber) {
  rt::Ref<LootHandler> t = table(R"(<l><e id="gem"/><e id="coal"/></l>)");
  // The number is raised to the power of the bias and then scaled by the total 2: 0.49 gives 0.98,
  // "gem"; 0.71 squared is about 0.504 and gives 1.008, "coal".
  next = 0.7;  // 0.49 after bias 2
  EXPECT_EQ(idOf(t->getLoot(2)), "gem");
  next = 0.71;
  EXPECT_EQ(idOf(t->getLoot(2)), "coal");
  next = 0.25;  // 0.5 after bias 0.5
  EXPECT_EQ(idOf(t->getLoot(0.5)), "gem");
}

TEST_F(LootHandlerTest, AttackConvertsThroughTheElementAndGainsTheAchievement) {
  char tmpl[] = "/tmp/cragmere-loot-XXXXXX";
  ASSERT_TRUE(::mkdtemp(tmpl));
  home_ = tmpl;
  // Has to come before the store is opened, or the achievements would be kept outside the
  // temporary folder.
  platform::System::setDataHome(home_);
  auto achievements = rt::make<orvexfl::achievement::Achievements>(platform::SharedObject::getLocal("settings", "cragmere"));

  rt::Ref<LootHandler> t = table(R"(<l><e id="coal" count="3" achievement="burnt"/></l>)");
  auto fire = rt::make<mining::world::Element>();
  fire->id = rt::String("fire");
  fire->loot = rt::make<rt::StringMap<rt::String>>();
  fire->loot->set("coal", rt::String("ash"));
  rt::Ref<mining::item::ItemXmlCt> drop = t->getLootAttack(fire);
  EXPECT_EQ(idOf(drop), "ash");
  EXPECT_EQ(drop->count, 3);
  EXPECT_EQ(drop->xml, t->loot->get(0)->xml);
  EXPECT_TRUE(achievements->hasAchievement("burnt"));
  // The conversion made a new entry with the same count and XML; the table's own entry must still
  // hold "coal".
  EXPECT_EQ(idOf(t->getLoot()), "coal");
  // With no element, or with a conversion to an unknown item, the stored entry itself is returned.
  EXPECT_EQ(t->getLootAttack(nullptr), t->loot->get(0));
  fire->loot->set("coal", rt::String("missing"));
  EXPECT_EQ(t->getLootAttack(fire), t->loot->get(0));
  EXPECT_TRUE(traced("No Item found: missing"));
}

}  // namespace
