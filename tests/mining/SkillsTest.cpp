/*
 * Covers skills from their definitions to the levels a player holds. A level set on a player is
 * clamped to the maximum in the player's type, and the change then moves the stat bases, the
 * points spent and the listeners' events together. Reading a record has to arrive at the same
 * totals as setting the levels by hand. The skill registry is static, so the fixture fills it
 * before the player is made and empties it afterwards.
 */
#include "mining/Skills.hpp"

#include "mining/Info.hpp"
#include "mining/Player.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassBuilder.hpp"
#include "mining/support/ModelFixture.hpp"

using namespace model_test;
using mining::Player;
using mining::PlayerInfo;
using mining::Skill;
using mining::Skills;

namespace {

class SkillsTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // Level prices start at start_cost and rise by cost_per_level: mining costs 2, 5 and 8 for its
    // three levels.
    Skill::load(element(R"(<skill id="mining" start_cost="2" cost_per_level="3">
                             <stat id="dig" value="2"/><stat id="luck" value="-1"/></skill>)"),
                rt::String("data/core/"), rt::Dynamic());
    Skill::load(element(R"(<skill id="talk" tile="icon.talk" start_cost="1" cost_per_level="1"/>)"),
                rt::String("data/core/"), rt::Dynamic());
    Skill::load(element(R"(<skill id="wide" start_cost="1"/>)"), rt::String("data/core/"), rt::Dynamic());
    // The maximum of 300 for wide is deliberately more than one byte holds; the byte test relies
    // on it.
    type = rt::make<PlayerInfo>(view(R"(<player id="hero"><skill id="mining" maxLevel="3"/>
                                          <skill id="talk" maxLevel="9"/><skill id="wide" maxLevel="300"/></player>)"));
    player = rt::make<Player>(nullptr, type, rt::Dynamic(), rt::Dynamic());
    // Notes the id of each skill announced, so a test can check both which skills changed and how
    // often.
    player->skills->addEventListener(rt::Atom(Skills::SKILL_CHANGE), rt::fn([this](rt::Ref<rt::Event> e) {
      changes.push_back(rt::cast<Skill>(rt::cast<orvexfl::events::ObjectEvent>(e)->data.cast<Skill>())->id.std());
    }));
  }
  void TearDown() override {
    Skill::reset();
    ModelFixture::TearDown();
  }
  rt::Ref<PlayerInfo> type;
  rt::Ref<Player> player;
  std::vector<std::string> changes;
};

TEST_F(SkillsTest, DefinitionReadsItsNumbersAndNamesItsTile) {
  struct Case {
    const char* xml;
    const char* tile;  // nullptr: none
    int start, step;
  };
  // The tile is the skill's own attribute if given, otherwise "stat." with the id of its first
  // stat, and null when there is neither. An unreadable cost counts as 0.
  const Case cases[] = {
      {R"(<skill id="a" start_cost="4" cost_per_level="x"><stat id="dig"/><stat id="luck"/></skill>)", "stat.dig", 4, 0},
      {R"(<skill id="b" tile="own"><stat id="dig"/></skill>)", "own", 0, 0},
      {R"(<skill id="c"/>)", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    auto s = rt::make<Skill>(view(c.xml));
    if (c.tile)
      EXPECT_EQ(s->tile.std(), c.tile);
    else
      EXPECT_TRUE(s->tile.isNull());
    EXPECT_EQ(s->startCost, c.start);
    EXPECT_EQ(s->costPerLevel, c.step);
  }
}

TEST_F(SkillsTest, CostSumsTheLevelPrices) {
  rt::Ref<Skill> mining = Skill::get("mining");
  // The running sums of 2, 5 and 8, with level 0 costing nothing.
  const int expected[] = {0, 2, 7, 15};
  for (int level = 0; level < 4; ++level) EXPECT_EQ(mining->getCost(level), expected[level]) << level;
  rt::Ref<Skill> talk = Skill::get("talk");
  // 1 + 2 + 3 + 4 = 10.
  EXPECT_EQ(talk->getCost(4), 10);
}

TEST_F(SkillsTest, RegistryReportsUnknownAndRedefinedIds) {
  EXPECT_FALSE(Skill::get(""));
  EXPECT_FALSE(Skill::get(rt::String()));
  // Has to come before the lookup of nope, which does trace: an empty or null id is a quiet miss.
  EXPECT_TRUE(traces().empty());
  EXPECT_FALSE(Skill::get("nope"));
  EXPECT_TRUE(traced("No Skill found: nope"));
  // A fresh id is used because nope has already been traced; _get misses without a word.
  EXPECT_FALSE(Skill::_get("nope2"));
  EXPECT_FALSE(traced("nope2"));
  EXPECT_TRUE(Skill::exists("talk"));
  EXPECT_FALSE(Skill::exists(rt::String()));
  Skill::load(element(R"(<skill id="talk" start_cost="5"/>)"), rt::String("data/core/"), rt::Dynamic());
  EXPECT_TRUE(traced("Overwrite Skill: talk"));
  EXPECT_EQ(Skill::get("talk")->startCost, 5);
  Skill::reset();
  // After a reset the map itself is gone, not just its entries.
  EXPECT_FALSE(Skill::skills);
}

TEST_F(SkillsTest, SetClampsToTheTypeMaximum) {
  struct Case {
    const char* id;
    int level, stored;
  };
  // The rows run on one player in turn, so mining goes from 3 down to 0 when -2 is clamped.
  const Case cases[] = {{"mining", 5, 3}, {"mining", -2, 0}, {"talk", 4, 4}, {"talk", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.level));
    player->skills->set(c.id, c.level);
    EXPECT_EQ(player->skills->get(c.id), c.stored);
  }
  // The type does not list swim, so its maximum is 0 and level 2 is clamped away, even though the
  // skill is registered.
  rt::Ref<Skill> unlisted = rt::make<Skill>(view(R"(<skill id="swim"/>)"));
  Skill::skills->set("swim", unlisted);
  player->skills->set("swim", 2);
  EXPECT_EQ(player->skills->get("swim"), 0);
}

TEST_F(SkillsTest, LevelChangesMoveStatBasesPointsAndAnnounceOnce) {
  Skills& skills = *player->skills;
  skills.set("mining", 1);
  // A jump of two levels is one change and one event. At level 3 dig is 3 * 2 = 6, luck is 3 * -1
  // = -3 and the points are 2 + 5 + 8 = 15.
  skills.set("mining", 3);
  EXPECT_EQ(player->stats->get("dig")->base, 6);
  EXPECT_EQ(player->stats->get("luck")->base, -3);
  EXPECT_EQ(skills.points, 15);
  // Setting the level already held must neither announce nor add the stats and points a second
  // time.
  skills.set("mining", 3);
  EXPECT_EQ(changes, (std::vector<std::string>{"mining", "mining"}));
  EXPECT_EQ(skills.points, 15);
  skills.set("mining", 1);
  EXPECT_EQ(player->stats->get("dig")->base, 2);
  // Going down gives back the prices of levels 2 and 3: 15 - 8 - 5 = 2.
  EXPECT_EQ(skills.points, 2);
  skills.set("talk", 2);
  // talk at level 2 adds 1 + 2 to the 2 points of mining.
  EXPECT_EQ(skills.points, 5);
  skills.reset();
  EXPECT_EQ(skills.points, 0);
  EXPECT_EQ(player->stats->get("dig")->base, 0);
}

TEST_F(SkillsTest, RecordLeavesOutLevelZeroAndReadingRebuildsTheSkillPart) {
  player->skills->set("talk", 4);
  player->skills->set("mining", 2);
  // Back at level 0, talk leaves no entry in the record.
  player->skills->set("talk", 0);
  auto out = rt::make<rt::io::BytesOutput>();
  player->skills->write(out);
  RecordWriter golden;
  golden.skill("mining", 2).end();
  EXPECT_EQ(bytesOf(out), golden.bytes);

  auto other = rt::make<Player>(nullptr, type, rt::Dynamic(), rt::Dynamic());
  RecordWriter rec;
  // The record asks for more than the type allows and names a skill that is not registered. The
  // first is clamped from 9 to 3, the second is reported and the rest is still read.
  rec.skill("mining", 9).skill("talk", 3).skill("ghost", 1).end();
  other->skills->read(rec.input());
  EXPECT_EQ(other->skills->get("mining"), 3);  // the type's maximum
  EXPECT_EQ(other->skills->get("talk"), 3);
  EXPECT_EQ(other->stats->get("dig")->base, 6);
  // mining at 3 costs 15 and talk at 3 costs 1 + 2 + 3 = 6.
  EXPECT_EQ(other->skills->points, 15 + 6);
  EXPECT_TRUE(traced("No Skill found: ghost"));

  auto empty = rt::make<Player>(nullptr, type, rt::Dynamic(), rt::Dynamic());
  RecordWriter none;
  none.end();
  empty->skills->read(none.input());
  EXPECT_EQ(empty->skills->skills->size(), 0);
  EXPECT_EQ(empty->skills->points, 0);
}

TEST_F(SkillsTest, LevelsStayWithinTheRecordsByte) {
  // 280 is within the type's 300, but the maximum is itself kept at 255, so the level stops there.
  player->skills->set("wide", 280);
  EXPECT_EQ(player->skills->get("wide"), 255);
  EXPECT_TRUE(traced("Warning: skill wide: maximum level 300 kept at 255"));
  player->skills->skills->set("talk", 700);  // set around Skills.set
  auto out = rt::make<rt::io::BytesOutput>();
  player->skills->write(out);
  RecordWriter golden;
  // Writing caps at the byte and not at the type's maximum: talk goes out as 255 although its type
  // allows 9.
  golden.skill("wide", 255).skill("talk", 255).end();
  EXPECT_EQ(bytesOf(out), golden.bytes);
  EXPECT_TRUE(traced("Warning: skill talk: level 700 written as 255"));
}

TEST_F(SkillsTest, ApplyScriptRunsOnEveryLevelChangeWithItsDelta) {
  Skill::load(element(R"(<skill id="song"><apply><action>setGlobal('seen', getGlobal('seen') + ',' + this.id + delta)</action></apply>
                           <apply><action>setGlobal('second', 1)</action></apply></skill>)"),
              rt::String("data/core/"), rt::Dynamic());
  // The type gets its maximum after the player was made, and the set below already follows it.
  type->skills->set("song", 5);
  // Starts as an empty text so that the script's appending gives exactly the expected string.
  orvexfl::events::EventHandler::getGlobals()->set(rt::String("seen"), rt::Dynamic(rt::String("")));
  player->skills->set("song", 3);
  player->skills->set("song", 1);
  // delta is the new level minus the old one: 3 - 0 = 3, then 1 - 3 = -2.
  EXPECT_EQ(orvexfl::events::EventHandler::getGlobals()->get(rt::String("seen")).toString().std(), ",song3,song-2");
  // Of the two apply blocks just the first is run.
  EXPECT_FALSE(orvexfl::events::EventHandler::getGlobals()->exists(rt::String("second")));
}

TEST_F(SkillsTest, DetailFiguresRoundToTwoDecimals) {
  struct Case {
    double v;
    const char* text;
  };
  // Figures are rounded, not cut off, and carry no trailing zeros: 1.006 becomes 1.01 and 8 stays
  // 8.
  const Case cases[] = {{8, "8"}, {2.5, "2.5"}, {1.006, "1.01"}, {1.0 / 3, "0.33"}};
  for (const Case& c : cases) EXPECT_EQ(mining::Info::twoDecimals(c.v).std(), c.text);
  auto info = rt::make<mining::Info>(Skill::get("talk"), 2, 0);
  EXPECT_FALSE(info->createIcon());  // no tile registry yet
  EXPECT_TRUE(info->getElement().isNull());
}

}  // namespace
