// The enemy's side of traps and kills: the capture roll, loot tables walked
// by LootIterator, and the scripted enemy double other tests stand on.

#include <random>
#include <string>
#include <vector>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/LootIterator.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/ScriptedEnemy.hpp"
#include "mining/Iteration.hpp"
#include "mining/world/Element.hpp"
#include "runtime/Function.hpp"
#include "runtime/Math.hpp"

using namespace model_test;
using enemytest::ScriptedEnemy;
using mining::LootHandler;
using mining::enemy::Enemy;
using mining::item::ItemInfo;

namespace {

class EnemyTrapsTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    for (const char* id : {"gem", "coal", "ore", "pelt", "charcoal"})
      ItemInfo::loadItem(rt::make<orvexfl::XmlPath>(element(std::string("<item id=\"") + id + "\"/>"), rt::String()));
    LootHandler::random = rt::fn([this]() { return lootR; });
  }
  void TearDown() override {
    ItemInfo::reset();
    mining::world::Element::reset();
    ModelFixture::TearDown();
  }
  // The ids and counts an iterator yields, as "id*count" joined by spaces.
  static std::string drain(const rt::Dynamic& it) {
    std::string out;
    while (mining::Iteration::hasNext(it)) {
      rt::Ref<mining::item::ItemCt> s = mining::Iteration::next(it).cast<mining::item::ItemCt>();
      if (!out.empty()) out += " ";
      out += s->item->id.std() + "*" + std::to_string(s->count);
    }
    return out;
  }
  double lootR = 0;
};

TEST_F(EnemyTrapsTest, CatchRollFollowsHealthStrengthAndElement) {
  auto fire = rt::make<mining::world::Element>(rt::String("fire"));
  mining::world::Element::loadElement(fire);
  struct Case {
    double capture;
    int trapping, health, max;
    const char* attrs;
    bool byDefenceElement;
    double r;
    int want;
  };
  const Case cases[] = {
      {1, 0, 10, 10, "", false, 0, 4},            // unhurt, weakest trap
      {1, 0, 10, 10, "", false, 0.5, 7},          // a good draw catches
      {1, 0, 5, 10, "", false, 0, 6},             // half health is easier
      {1, 0, 10, 10, "", true, 0, 6},             // the enemy's own element: strength x4
      {1, 3, 10, 10, "", false, 0, 6},            // trapping adds to the strength
      {-1, 0, 10, 10, "", false, 0, 4},           // a spirit trap's strength is |capture|
      {1, 0, 10, 10, "capture='2'", false, 0, 2}, // a harder enemy
      {1, 0, 10, 10, "capture='0'", false, 0, 7}, // "capture" 0: a sure catch
      {1, 0, 1, 2, "capture='20'", false, 0, 3},  // health exactly 1 adds 2
      {1, 0, 1, 2, "capture='100'", false, 0, 0}, // ... but not to a failure
      {1, 0, 1, 10, "", false, 0, 7},             // capped at 7
      {1, 0, 15, 10, "", false, 0, 4},            // health above the maximum counts as full
      {1, 0, 10, 0, "", false, 0, 4},             // no maximum counts as full
      {0, 5, 1, 10, "", false, 0.9, 0},           // capture 0 never catches
  };
  for (const Case& c : cases) {
    auto e = ScriptedEnemy::make("wolf", c.max, 0, 0, std::string("trapped='pelt' element='fire' ") + c.attrs);
    e->health = c.health;
    EXPECT_EQ(e->catchRoll(c.capture, c.trapping, c.byDefenceElement ? fire : nullptr, c.r), c.want)
        << c.capture << " " << c.trapping << " " << c.health << "/" << c.max << " " << c.attrs << " r=" << c.r;
  }
}

TEST_F(EnemyTrapsTest, AttemptCatchNeedsACatchAndDrawsTheInjectedRandom) {
  int draws = 0;
  Enemy::random = rt::fn([&]() {
    ++draws;
    return 0.5;
  });
  auto catchable = ScriptedEnemy::make("wolf", 10, 0, 0, "trapped='pelt'");
  EXPECT_EQ(catchable->attemptCatch(1, 0, nullptr), 7);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(catchable->attemptCatch(0, 0, nullptr), 0);
  auto nothing = ScriptedEnemy::make("rat", 10);
  EXPECT_EQ(nothing->attemptCatch(1, 0, nullptr), 0);
  auto unknown = ScriptedEnemy::make("bat", 10, 0, 0, "trapped='nosuch'");
  EXPECT_EQ(unknown->attemptCatch(1, 0, nullptr), 0);
  EXPECT_EQ(draws, 1);
  EXPECT_TRUE(traced("No Item found: nosuch"));
}

TEST_F(EnemyTrapsTest, ASureCatchLeavesTheRandomSequenceAlone) {
  Enemy::random = nullptr;
  rt::Math::seed(41);
  const double r1 = rt::Math::random();
  rt::Math::random();
  const double r3 = rt::Math::random();
  rt::Math::seed(41);
  auto sure = ScriptedEnemy::make("wolf", 10, 0, 0, "trapped='pelt' capture='0'");
  EXPECT_EQ(sure->attemptCatch(1, 0, nullptr), Enemy::CATCH_ROUNDS);
  EXPECT_EQ(sure->attemptCatch(-2, 3, nullptr), Enemy::CATCH_ROUNDS);
  EXPECT_EQ(rt::Math::random(), r1);
  // A roll that is not sure draws exactly one number.
  auto rolled = ScriptedEnemy::make("fox", 10, 0, 0, "trapped='pelt'");
  rolled->attemptCatch(1, 0, nullptr);
  EXPECT_EQ(rt::Math::random(), r3);
  rt::Math::seed(std::random_device()());  // later tests draw unseeded numbers again
}

TEST_F(EnemyTrapsTest, LootDrawsOneEntryPerTableAndSkipsEmptyOnes) {
  auto e = ScriptedEnemy::fromXml(R"(<enemy id="wolf" health="5">
      <loot id="gem" count="2"/><loot id="coal" count="3"/>
      <lootSet><loot id="ore" count="0"/></lootSet>
      <lootSet><loot id="nosuch"/></lootSet>
      <lootSet><loot id="pelt"/></lootSet>
    </enemy>)");
  ASSERT_EQ(e->getEnemyInfo()->loot->length(), 4);
  lootR = 0.9;
  EXPECT_EQ(drain(e->getLoot(nullptr, true)), "coal*3 pelt*1");
  lootR = 0.1;
  EXPECT_EQ(drain(e->getLoot(nullptr, true)), "gem*2 pelt*1");
  // A plain world object's definition has no loot.
  auto plain = rt::make<Enemy>(rt::make<mining::world::ObjectInfo>(rt::String("x"), 1, nullptr), 0, 0);
  EXPECT_TRUE(plain->getLoot(nullptr, true).isNull());
}

TEST_F(EnemyTrapsTest, LootFollowsTheKillingElementsMapping) {
  auto fire = mining::world::Element::fromXML(
      rt::make<orvexfl::XmlPath>(element(R"(<element id="fire"><loot id="pelt" becomes="charcoal"/></element>)"),
                                 rt::String()));
  auto e = ScriptedEnemy::fromXml(R"(<enemy id="wolf" health="5"><loot id="pelt" count="2"/></enemy>)");
  EXPECT_EQ(drain(e->getLoot(fire, true)), "charcoal*2");
  EXPECT_EQ(drain(e->getLoot(nullptr, true)), "pelt*2");
}

TEST_F(EnemyTrapsTest, ScriptedEnemyAnswersAndRecords) {
  auto e = ScriptedEnemy::make("wolf", 10, 32, 48, "trapped='pelt'");
  EXPECT_EQ(e->xPos, 32);
  EXPECT_EQ(e->yTile, 48);
  e->rolls = {3, 7};
  EXPECT_EQ(e->attemptCatch(2, 1, nullptr), 3);
  EXPECT_EQ(e->attemptCatch(2, 1, nullptr), 7);
  Enemy::random = rt::fn([]() { return 0.0; });
  EXPECT_EQ(e->attemptCatch(1, 0, nullptr), 4);  // the real roll once the script is used up
  ASSERT_EQ(e->catches.size(), 3u);
  EXPECT_EQ(e->catches[0].capture, 2);
  EXPECT_EQ(e->catches[0].trapping, 1);
  e->lootOf({{ItemInfo::get(rt::String("gem")), 1}, {ItemInfo::get(rt::String("ore")), 4}});
  EXPECT_EQ(drain(e->getLoot(nullptr, true)), "gem*1 ore*4");
  ASSERT_EQ(e->lootCalls.size(), 1u);
  EXPECT_TRUE(e->lootCalls[0].flag);
  e->defeatedBy(rt::Dynamic(rt::String("me")));
  ASSERT_EQ(e->defeats.size(), 1u);
}

}  // namespace
