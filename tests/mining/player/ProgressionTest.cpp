// Experience, levels, skill points, abilities, stat modifiers and the
// difficulty mode of the player.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "mining/ui/LevelUpPopup.hpp"
#include "mining/DifficultyMode.hpp"
#include "mining/Skill.hpp"
#include "mining/Stat.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/vehicle/Ability.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Function.hpp"

using mining::DifficultyMode;
using mining::Player;

namespace {

// expEvents belongs to the fixture, not to one player, so a test that builds several players has
// to set it back to 0 for each of them.
class PlayerProgressionTest : public playertest::LocalPlayerFixture {
 protected:
  // Counts "add_exp" on the player.
  int listenExp(const rt::Ref<Player>& p) {
    // The lambda captures the fixture itself, so the player must not raise this event after the
    // test object is gone.
    p->addEventListener(Player::ADD_EXP, rt::fn([this](rt::Ref<rt::Event>) { ++expEvents; }));
    return 0;
  }
  int expEvents = 0;
};

TEST_F(PlayerProgressionTest, LevelsAndProgressFollowTheCurve) {
  rt::Ref<Player> p = remote();
  struct Case {
    int32_t exp, level;
    double percent;
  };
  // The percent is the share of the current level already earned: 49 lies 29 points past the start
  // at 20, in a level 30 points wide, so 29/30. Level 10 begins at 2266, and 10000 still gives 10
  // because levels stop there.
  for (const Case& c : std::vector<Case>{{0, 0, 0}, {19, 0, 0.95}, {20, 1, 0}, {49, 1, 29.0 / 30}, {50, 2, 0},
                                         {2265, 9, 0}, {2266, 10, 0}, {10000, 10, 0}}) {
    SCOPED_TRACE(c.exp);
    EXPECT_EQ(p->levelFromExperience(c.exp), c.level);
    // The rows above 50 check the level lookup alone; their percent of 0 is a filler and is not
    // compared.
    if (c.exp <= 50) {
      p->experience = c.exp;
      EXPECT_NEAR(p->getExpPercent(), c.percent, 1e-9);
      EXPECT_EQ(p->getLevel(), c.level);
    }
  }
  const std::vector<int32_t> starts{20, 50, 95, 162, 263, 415, 643, 985};
  for (int32_t l = 0; l < 8; ++l) {
    // The result is the total experience counted from zero, not the gap between two levels: level
    // 1 gives 50, not 30.
    EXPECT_EQ(Player::experienceToNextLevel(l), starts[l]);
    // Every level begins exactly at its threshold.
    EXPECT_EQ(p->levelFromExperience(starts[l]), l + 1);
    EXPECT_EQ(p->levelFromExperience(starts[l] - 1), l);
  }
}

TEST_F(PlayerProgressionTest, AddExpStaysBetweenZeroAndTheCap) {
  // maxLevel 10: the cap is floor(40 * 1.5^11) - 41.
  struct Case {
    const char* name;
    int32_t start, amount, expected;
    int events;
  };
  // 40 * 1.5^11 is about 3459.9, so the cap is 3459 - 41 = 3418, one point short of where the
  // curve would start level 11. The event count follows the stored value, not the amount: adding 7
  // at 3418 or losing 5 at 0 changes nothing and raises no event.
  for (const Case& c : std::vector<Case>{
           {"nothing", 5, 0, 5, 0},
           {"gain", 5, 10, 15, 1},
           {"swallowed by the cap", 3418, 7, 3418, 0},
           {"clamped at the cap", 3000, 1000, 3418, 1},
           // A sum past the Int range clamps at the cap instead of wrapping into a loss.
           {"huge gain", 3000, INT_MAX, 3418, 1},
           {"loss", 60, -10, 50, 1},
           {"loss past zero", 10, -50, 0, 1},
           {"loss at zero", 0, -5, 0, 0},
           {"huge loss", 10, INT_MIN, 0, 1},
       }) {
    SCOPED_TRACE(c.name);
    rt::Ref<Player> p = remote();
    // The field is set directly and before listening, so the start value itself is not counted as
    // a gain.
    p->experience = c.start;
    expEvents = 0;
    listenExp(p);
    p->addExp(c.amount);
    EXPECT_EQ(p->experience, c.expected);
    EXPECT_EQ(expEvents, c.events);
    EXPECT_LE(p->getLevel(), 10);
  }
}

TEST_F(PlayerProgressionTest, AGainAcrossLevelsAnnouncesOnceAndRefills) {
  // The popup list is static and shared between tests; a fresh array keeps earlier popups out of
  // the count below.
  mining::ui::LevelUpPopup::shown = rt::make<rt::Array<rt::Ref<mining::ui::LevelUpPopup>>>();
  rt::Ref<Player> p = local();
  p->setHealth(3, false);
  p->stamina = 1;
  std::vector<int32_t> expSeen;
  // The listener records the experience at the moment of the event. Seeing 60 proves that the new
  // value is stored before ADD_EXP goes out, and a single entry proves that crossing two levels
  // does not split the gain.
  p->addEventListener(Player::ADD_EXP, rt::fn([&](rt::Ref<rt::Event>) { expSeen.push_back(p->experience); }));
  p->addExp(60);
  EXPECT_EQ(p->experience, 60);
  EXPECT_EQ(p->getLevel(), 2);
  EXPECT_EQ(expSeen, std::vector<int32_t>({60}));
  // The score is the level counted from 1.
  EXPECT_EQ(score("level"), 3);
  // One popup for the whole gain: 0 to 2, with the points of two levels.
  auto& popups = mining::ui::LevelUpPopup::shown;
  ASSERT_EQ(popups->length(), 1);
  EXPECT_EQ(popups->get(0)->oldLevel, 0);
  EXPECT_EQ(popups->get(0)->newLevel, 2);
  // Under the default mode this is 24 - 0 = 24 points.
  EXPECT_EQ(popups->get(0)->pointsGained, p->getPointsForLevel(2) - p->getPointsForLevel(0));
  EXPECT_EQ(p->health, p->getMaxHealth());
  EXPECT_EQ(p->stamina, p->getMaxStamina());
  // Within a level: no refill.
  p->setHealth(3, false);
  // 60 + 5 = 65 is still below 95, where level 3 starts, so the lowered health has to stay at 3.
  p->addExp(5);
  EXPECT_EQ(p->health, 3);
}

// The level itself is kept for a remote player, but the score and the popup are reserved for the
// local one. The score helper gives -1 here, where the local player had a number.
TEST_F(PlayerProgressionTest, ARemotePlayerLevelsWithoutScore) {
  mining::ui::LevelUpPopup::shown = rt::make<rt::Array<rt::Ref<mining::ui::LevelUpPopup>>>();
  rt::Ref<Player> p = remote();
  p->addExp(25);
  EXPECT_EQ(p->getLevel(), 1);
  EXPECT_EQ(score("level"), -1);
  EXPECT_EQ(mining::ui::LevelUpPopup::shown->length(), 0);
}

TEST_F(PlayerProgressionTest, AttackExperienceIsAmountTimesFactorPlusOne) {
  struct Case {
    int32_t amount, factor, expected;
  };
  // The gain is amount * (factor + 1): 2 and 2 give 6, while 4 and -1 give 0. The negative amount
  // is a special row that expects 1 instead of a loss. INT_MAX times 4 does not fit in 32 bits and
  // must still end at the cap of 3418.
  for (const Case& c : std::vector<Case>{{-3, 1, 1}, {2, 2, 6}, {0, 5, 0}, {4, -1, 0}, {INT_MAX, 3, 3418}}) {
    rt::Ref<Player> p = remote();
    p->addAttackExp(rt::Dynamic(), c.amount, c.factor);
    EXPECT_EQ(p->experience, c.expected) << c.amount << " x " << c.factor;
  }
}

TEST_F(PlayerProgressionTest, SkillPointsFollowTheDifficultyMode) {
  rt::Ref<Player> p = remote();
  p->setDifficulty(DifficultyMode::DEFAULT);
  // Each level adds four points more than the one before: 10, 14, 18, 22, 26. The vector holds the
  // running sums, starting with nothing at level 0.
  const std::vector<int32_t> totals{0, 10, 24, 42, 64, 90};
  for (int32_t l = 0; l <= 5; ++l) EXPECT_EQ(p->getPointsForLevel(l), totals[l]);
  EXPECT_EQ(p->getPointsForLevel(-3), 0);
  auto half = DifficultyMode::load(rt::Xml::parseElement(rt::String(R"(<difficultyMode id="half"><points a="0.5" b="1"/></difficultyMode>)")));
  p->setDifficulty(half);
  EXPECT_EQ(p->getDifficulty(), half);
  // Half of the 10 points that the default mode gives for level 1.
  EXPECT_EQ(p->getPointsForLevel(1), 5);
  EXPECT_EQ(p->getPointsForLevel(0), 0);
  auto negative = DifficultyMode::load(rt::Xml::parseElement(rt::String(R"(<difficultyMode id="neg"><points a="-2" b="1"/></difficultyMode>)")));
  p->setDifficulty(negative);
  // Scaling the 42 points of level 3 by -2 would go below zero; the total is held at 0.
  EXPECT_EQ(p->getPointsForLevel(3), 0);
  p->experience = 50;
  p->setDifficulty(DifficultyMode::DEFAULT);
  // Experience 50 is level 2, so the maximum is that level's total under the mode now set, not
  // under the negative one that was active when the experience was written.
  EXPECT_EQ(p->getMaxSkillPoints(), 24);
  // A new mode recomputes the carrying capacity it scales.
  const int32_t before = p->capacity->get().toInt();
  p->setDifficulty(DifficultyMode::load(
      rt::Xml::parseElement(rt::String(R"(<difficultyMode id="strong"><capacity a="2" b="1"/></difficultyMode>)"))));
  // The factor 2 adds 50, so the part of the capacity that the mode scales is 50 here; the rest is
  // left as it was.
  EXPECT_EQ(p->capacity->get().toInt(), before + 50);
}

TEST_F(PlayerProgressionTest, UsedPointsSumTheCostsOfKnownSkills) {
  mining::Skill::load(rt::Xml::parseElement(rt::String(R"(<skill id="mining" start_cost="2" cost_per_level="3"/>)")),
                      rt::String("data/core/"), rt::Dynamic());
  // The type lists a skill "ghost" that was never loaded. It has to be passed over when the costs
  // are summed, not fail the lookup.
  rt::Ref<Player> p = remote(type(R"(<skill id="ghost" maxLevel="5"/><skill id="mining" maxLevel="5"/>)"));
  EXPECT_EQ(p->getUsedSkillPoints(), 0);
  p->skills->set(rt::String("mining"), 3);
  // 3 levels: 2 + 5 + 8.
  EXPECT_EQ(p->getUsedSkillPoints(), 15);
  // Loaded skills are static, so they are cleared to keep this definition out of later tests.
  mining::Skill::reset();
}

TEST_F(PlayerProgressionTest, StatModifiers) {
  // Builds an item definition whose only content is the given stat elements, wrapped as the
  // dynamic value applyMod takes.
  auto def = [](const std::string& stats) {
    return rt::Dynamic(rt::make<mining::item::ItemInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<item id='x'>" + stats + "</item>")), rt::String(""))));
  };
  rt::Ref<Player> p = remote();
  // A timed buff; a shorter or equal one does not replace it; count does not multiply it.
  EXPECT_TRUE(p->applyMod(def(R"(<stat id="speed" value="2" time="30"/>)"), 4));
  EXPECT_EQ(p->stats->get("speed")->temp_buff, 2);
  EXPECT_EQ(p->stats->get("speed")->temp_buff_time, 30);
  EXPECT_FALSE(p->applyMod(def(R"(<stat id="speed" value="5" time="30"/>)")));
  EXPECT_EQ(p->stats->get("speed")->temp_buff, 2);
  // Its 90 outlasts the running 30, so the refusal comes from the zero value and not from the
  // time.
  EXPECT_FALSE(p->applyMod(def(R"(<stat id="speed" value="0" time="90"/>)")));
  // A capped permanent buff.
  EXPECT_TRUE(p->applyMod(def(R"(<stat id="dig" value="1" max="5"/>)"), 3));
  EXPECT_EQ(p->stats->get("dig")->perma_buff, 3);
  // 3 + 3 would be 6, so the buff stops at its max of 5 and the call still reports a change. The
  // next call finds no room left and returns false.
  EXPECT_TRUE(p->applyMod(def(R"(<stat id="dig" value="1" max="5"/>)"), 3));
  EXPECT_EQ(p->stats->get("dig")->perma_buff, 5);
  EXPECT_FALSE(p->applyMod(def(R"(<stat id="dig" value="1" max="5"/>)"), 3));
  // Plain permanent buffs multiply; a zero value still counts as applied.
  EXPECT_TRUE(p->applyMod(def(R"(<stat id="luck" value="2"/><stat id="luck" value="x"/>)"), 2));
  EXPECT_EQ(p->stats->get("luck")->perma_buff, 4);
  // Count 0 touches nothing.
  EXPECT_FALSE(p->applyMod(def(R"(<stat id="luck" value="2"/>)"), 0));
  EXPECT_EQ(p->stats->get("luck")->perma_buff, 4);
  EXPECT_FALSE(p->applyMod(def("")));
}

TEST_F(PlayerProgressionTest, AbilitiesSitOnTheirHotkeys) {
  rt::Ref<Player> p = remote();
  auto ability = [](int32_t hotkey) {
    auto a = rt::make<mining::world::vehicle::Ability>(rt::EmptyTag{});
    a->hotkey = hotkey;
    return a;
  };
  auto a = ability(2), b = ability(2);
  // Unbinding before anything was bound changes nothing.
  p->removeAbility(rt::Dynamic(a));
  // The table does not exist until the first setAbility, so both removal and lookup have to cope
  // with its absence.
  EXPECT_FALSE(p->abilities);
  EXPECT_FALSE(p->getAbility(2));
  p->setAbility(rt::Dynamic(a));
  EXPECT_EQ(p->getAbility(2), a);
  // Another ability at the same index is not removed by b.
  p->removeAbility(rt::Dynamic(b));
  EXPECT_EQ(p->getAbility(2), a);
  // Binding to an occupied hotkey replaces the old ability without unbinding it first.
  p->setAbility(rt::Dynamic(b));
  EXPECT_EQ(p->getAbility(2), b);
  p->removeAbility(rt::Dynamic(b));
  EXPECT_FALSE(p->getAbility(2));
}

}  // namespace
