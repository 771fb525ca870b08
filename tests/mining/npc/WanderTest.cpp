// The Wander job: its span, post facing, flight settings read from the job
// element; the enemy filter.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "mining/npc/NPC.hpp"
#include "mining/npc/NPCInfo.hpp"
#include "mining/npc/Wander.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::npc::NPC;
using mining::npc::Wander;

// Parses the text as a single XML element and wraps it in the XmlPath view from which both NPCInfo
// and Wander read their settings, so a test can state a whole definition as one string.
rt::Ref<orvexfl::XmlPath> element(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String(""));
}

class WanderSettingsTest : public areatest::AreaFixture {
 protected:
  // Goes through NPCInfo and its create instead of constructing an NPC directly, so a job named in
  // the definition is built along with it. The NPC is created at 0, 0 and is not added to an area
  // here.
  rt::Ref<NPC> npcOf(const std::string& definition) {
    auto info = rt::make<mining::npc::NPCInfo>(rt::Ref<orvexfl::IXml>(element(definition)));
    return rt::as<NPC>(info->create(rt::Dynamic(0), rt::Dynamic(0)));
  }
};

// One row of the table: the job element as text, then the value expected in each field of the
// Wander built from it.
struct SettingsCase {
  const char* name;
  const char* job;  // the job element, or null for none
  // The span is half-open: left is its first column and right the one after its last. With 3 and 6
  // the walk test below sees columns 3, 4 and 5.
  int left;
  int right;
  // Uses the sign of the sprite's scaleX: 1 faces left and -1 faces right.
  int facing;
  bool flee;
  // In pixels, while the attribute counts tiles of 16: a range of 2.5 gives 40.
  int range;
};
// Cases print as their names.
void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }

class WanderSettingsTable : public WanderSettingsTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(WanderSettingsTable, ReadsTheJobElement) {
  const SettingsCase& c = GetParam();
  rt::Ref<NPC> npc = npcOf("<npc id='walker'/>");
  // The NPC's own definition names no job, so the settings checked come from this one. A row
  // without an element passes null, which the constructor has to accept and answer with the
  // defaults.
  auto job = rt::make<Wander>(npc, c.job ? element(c.job) : nullptr);
  EXPECT_EQ(job->left, c.left);
  EXPECT_EQ(job->right, c.right);
  EXPECT_EQ(job->facing, c.facing);
  EXPECT_EQ(job->flee, c.flee);
  EXPECT_EQ(job->range, c.range);
}

// The rows fix how odd input is read. A post with fromX and toX both 10 is widened to 10 and 11,
// since a half-open span from 10 to 10 would be empty. Text without leading digits reads as 0, and
// "4east" as 4. A range of 0.03 is 0.48 pixels and becomes 0. A range that is no number also gives
// 0, not the default 112, which applies when the attribute is absent.
INSTANTIATE_TEST_SUITE_P(
    Jobs, WanderSettingsTable,
    ::testing::Values(
        SettingsCase{"no_element", nullptr, -1000000, 1000000, 1, false, 112},
        SettingsCase{"empty_element", "<idle/>", -1000000, 1000000, 1, false, 112},
        SettingsCase{"span", "<idle fromX='3' toX='9'/>", 3, 9, 1, false, 112},
        SettingsCase{"one_column_post", "<idle fromX='10' toX='10' facing='right'/>", 10, 11, -1, false, 112},
        SettingsCase{"texts_that_are_no_numbers", "<idle fromX='west' toX='4east'/>", 0, 4, 1, false, 112},
        SettingsCase{"facing_other_than_right", "<idle facing='left'/>", -1000000, 1000000, 1, false, 112},
        SettingsCase{"flees", "<idle flee='true'/>", -1000000, 1000000, 1, true, 112},
        SettingsCase{"flee_only_for_true", "<idle flee='yes'/>", -1000000, 1000000, 1, false, 112},
        SettingsCase{"fractional_range", "<idle flee='true' range='2.5'/>", -1000000, 1000000, 1, true, 40},
        SettingsCase{"range_rounding_to_nothing", "<idle range='0.03'/>", -1000000, 1000000, 1, false, 0},
        SettingsCase{"range_that_is_no_number", "<idle range='far'/>", -1000000, 1000000, 1, false, 0}),
    [](const ::testing::TestParamInfo<SettingsCase>& i) { return std::string(i.param.name); });

// The class attribute of the idle element selects the job, and the other attributes of that same
// element become its settings.
TEST_F(WanderSettingsTest, IsMadeByNameFromTheDefinitionsIdleAttribute) {
  rt::Ref<NPC> npc = npcOf("<npc id='walker'><idle class='wander' fromX='2' toX='6' flee='true'/></npc>");
  rt::Ref<Wander> job = rt::as<Wander>(npc->idle);
  ASSERT_TRUE(job);
  // Compares identity: the job must refer back to the very NPC that owns it.
  EXPECT_EQ(job->getNPC().get(), npc.get());
  EXPECT_EQ(job->left, 2);
  EXPECT_EQ(job->right, 6);
  EXPECT_TRUE(job->flee);
}

// The filter receives untyped values, so it must also turn down null and objects of another class,
// here a plain NPC.
TEST_F(WanderSettingsTest, TheEnemyFilterAcceptsEnemiesOnly) {
  EXPECT_FALSE(Wander::isEnemy(rt::Dynamic()));
  EXPECT_FALSE(Wander::isEnemy(rt::Dynamic(rt::Ref<rt::Object>(npcOf("<npc id='other'/>")))));
  // Creating the object from its class info needs neither an enemy definition nor an area, which
  // is enough for a filter that looks at the type.
  const rt::ClassInfo* enemy = rt::ClassInfo::byName("com.tamsinvoll.mining.enemy.Enemy");
  ASSERT_TRUE(enemy);
  EXPECT_TRUE(Wander::isEnemy(rt::Dynamic(enemy->createEmpty())));
}

}  // namespace

// ---- walking and fleeing, shown on this game ----

#include "lerp/AlphaKeyframe.hpp"
#include "lerp/PositionKeyframe.hpp"
#include "lerp/Tracks.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/npc/support/JobFixture.hpp"
#include "mining/world/MoveKeyframe.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace job_test {
namespace {

class WanderWalkTest : public JobFixture {
 protected:
  // A Wander NPC at tile (x, 1) of a walled corridor 14 cells wide.
  rt::Ref<Wander> wanderer(const std::string& job, int32_t x, const std::string& attrs = "") {
    // Each call builds a new area and replaces the NPC and sprite as well. Columns 0 and 13 are
    // wall, leaving 1 to 12 of row 1 open.
    area = AsciiArea{{"##############", "#            #", "##############"}}.build();
    npc = place(define("tile='dirt' " + attrs, "<idle class='wander' " + job + "/>"), area, x, 1);
    if (!npc) return nullptr;
    r = sprite(npc);
    rt::Ref<Wander> w = rt::as<Wander>(npc->idle);
    // The job is given its sprite before a test drives it. A null return, from a failed placement
    // or a job of another class, is caught by the ASSERT_TRUE in each test.
    if (w) w->init(r);
    return w;
  }
  // A step in progress is a MoveKeyframe track on the sprite. The track containers may still be
  // missing, hence the null checks before the lookup.
  bool walking() const {
    static const rt::String key = lerps::Tracks::keyOf(mining::world::MoveKeyframe::__staticClass());
    return r->tracks && r->tracks->tracks && r->tracks->tracks->get(key);
  }
  // Frames until nothing moves, asking for the next idle step whenever the
  // NPC stands; the columns it was sent to, in order.
  std::vector<int> walk(const rt::Ref<Wander>& w, int frames) {
    // Must be listening before the first handleIdle, or the first column would be missing from the
    // result.
    Recorder moves(npc, {"force_move_to"});
    // The number of frames is fixed. A new step is requested just when no move track is left, so
    // steps do not overlap.
    for (int i = 0; i < frames; ++i) {
      if (!walking()) w->handleIdle(r);
      r->advanceFrame(1);
    }
    std::vector<int> columns;
    for (const auto& e : moves.events)
      if (auto o = rt::as<orvexfl::events::ObjectEvent>(e))
        if (auto p = o->data.as<orvex::common::Node>()) columns.push_back(p->x);
    return columns;
  }
  // px is the enemy's left edge, and 16 puts it on row 1 beside the NPC. The position is part of
  // the id, so enemies at different places get definitions with different ids.
  rt::Ref<mining::enemy::Enemy> enemyAt(int32_t px) {
    auto d = rt::make<mining::enemy::EnemyInfo>(
        rt::Ref<orvexfl::IXml>(model_test::view("<enemy id='wolf_" + std::to_string(px) + "' health='10'/>")));
    rt::Ref<mining::enemy::Enemy> e = rt::cast<mining::enemy::Enemy>(d->create(rt::Dynamic(px), rt::Dynamic(16)));
    area->addObject(e);
    return e;
  }
  // The sprite shows its idle animation, standing.
  void standing() { r->animation = r->getAnim(rt::String("idle")); }

  rt::Ref<Area> area;
  rt::Ref<NPC> npc;
  rt::Ref<NPCRenderer> r;
};

TEST_F(WanderWalkTest, WalksToAndFroInsideItsSpan) {
  rt::Ref<Wander> w = wanderer("fromX='3' toX='6'", 3);
  ASSERT_TRUE(w);
  r->set_scaleX(-1);  // facing right
  // Starting at 3 and facing right it goes to 4 and 5. Column 6 is outside the span, so it turns
  // back to 4 and 3, turns again before 2, and repeats.
  const std::vector<int> columns = walk(w, 400);
  ASSERT_GE(columns.size(), 6u);
  EXPECT_EQ(std::vector<int>(columns.begin(), columns.begin() + 6), (std::vector<int>{4, 5, 4, 3, 4, 5}));
  for (int c : columns) EXPECT_TRUE(c >= 3 && c < 6) << c;
}

TEST_F(WanderWalkTest, AOneColumnPostStandsFacingItsWay) {
  rt::Ref<Wander> w = wanderer("fromX='7' toX='7' facing='right'", 7);
  ASSERT_TRUE(w);
  // Starts facing the wrong way, so that the -1 below proves handleIdle turned it.
  r->set_scaleX(1);
  EXPECT_TRUE(w->handleIdle(r));
  EXPECT_EQ(r->get_scaleX(), -1);
  EXPECT_TRUE(walk(w, 100).empty());
}

TEST_F(WanderWalkTest, AnEnemyAheadMakesItFleeWithTheScaredIndicator) {
  rt::Ref<Wander> w = wanderer("flee='true'", 6, "night='true'");
  ASSERT_TRUE(w);
  r->set_scaleX(1);  // facing left, towards the enemy
  // The enemy's right edge 20 pixels before the NPC's left edge.
  rt::Ref<mining::enemy::Enemy> wolf = enemyAt(6 * 16 - 20 - 16);
  ASSERT_TRUE(wolf);
  // Listens for both events to show that the running game moves the NPC itself and does not send
  // "run_from" as well.
  Recorder moves(npc, {"force_move_to", "run_from"});
  w->ct = 3;
  standing();
  w->advanceFrame(r, 1);
  EXPECT_EQ(r->get_scaleX(), -1) << "its back to the enemy";
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves.events[0]->type.std(), "force_move_to");
  ASSERT_TRUE(w->run_indicator);
  EXPECT_EQ(w->run_indicator->get_parent().get(), static_cast<platform::display::DisplayObjectContainer*>(r.get()));
  // The indicator is a child of the mirrored sprite, so its own -1 cancels the parent's -1 and it
  // appears unmirrored.
  EXPECT_EQ(w->run_indicator->get_scaleX(), -1);
  EXPECT_EQ(w->run_indicator->get_x(), 4);
  EXPECT_EQ(w->run_indicator->get_y(), -16);
  // Fade in, hold, fade out: 50 frames, then it is taken off; a second
  // flight meanwhile neither restarts nor lengthens that.
  rt::Ref<tiles::render::PlayAnimation> shown = w->run_indicator;
  // These 20 frames and the 35 below make 55, past the 50 of one showing. Had the second flight
  // restarted it at frame 20, it would last until 70 and still have a parent at the check.
  for (int i = 0; i < 20; ++i) shown->advanceFrame(1);
  EXPECT_EQ(shown->get_alpha(), 1);
  w->ct = 3;
  w->__runFrom(wolf);
  for (int i = 0; i < 35; ++i) shown->advanceFrame(1);
  EXPECT_FALSE(shown->get_parent());
  // The next flight shows the same indicator again.
  w->ct = 3;
  w->__runFrom(wolf);
  EXPECT_EQ(w->run_indicator.get(), shown.get());
  EXPECT_TRUE(shown->get_parent());
  // Alpha 0 shows that the fade starts over when the indicator is reused.
  EXPECT_EQ(shown->get_alpha(), 0);
}

TEST_F(WanderWalkTest, OnlyAnEnemyMoreThanATileAheadStartsAFlight) {
  // With 20 the enemy is ahead and more than a 16 pixel tile away. With 10 it is too close. With
  // -52 its left edge is at 132, behind the NPC, which faces left.
  for (int gap : {20, 10, -52}) {
    rt::Ref<Wander> w = wanderer("flee='true'", 6, "night='true'");
    ASSERT_TRUE(w);
    r->set_scaleX(1);
    enemyAt(6 * 16 - gap - 16);
    Recorder moves(npc, {"force_move_to"});
    w->ct = 3;
    standing();
    w->advanceFrame(r, 1);
    EXPECT_EQ(moves.size(), gap == 20 ? 1u : 0u) << gap;
  }
}

TEST_F(WanderWalkTest, NoFlightAtNightWithoutTheNightFlagOrWhileSliding) {
  rt::Ref<Wander> w = wanderer("flee='true'", 6);
  ASSERT_TRUE(w);
  r->set_scaleX(1);
  enemyAt(6 * 16 - 20 - 16);
  Recorder moves(npc, {"force_move_to"});
  // This NPC lacks the night='true' carried by the flights that advanceFrame starts elsewhere, so
  // at hour 22 the enemy is ignored.
  app->game_time = 22;
  w->ct = 3;
  standing();
  w->advanceFrame(r, 1);
  EXPECT_EQ(moves.size(), 0u);
  app->game_time = 12;
  // Back in daytime, the slide becomes the obstacle. It needs 5 frames and the sprite itself is
  // not advanced, so it is still running when the job is asked.
  r->lerp(rt::make<lerps::PositionKeyframe>(r->get_x() + 4, r->get_y()), 5);
  w->advanceFrame(r, 1);
  EXPECT_EQ(moves.size(), 0u);
}

TEST_F(WanderWalkTest, BlockedAwayFromTheEnemyItTakesTheOtherWay) {
  // toX='7' ends the span after column 6, where the NPC stands. Fleeing right would lead to 7,
  // outside it, which leaves 5.
  rt::Ref<Wander> w = wanderer("flee='true' toX='7'", 6, "night='true'");
  ASSERT_TRUE(w);
  r->set_scaleX(1);
  enemyAt(6 * 16 - 20 - 16);
  Recorder moves(npc, {"force_move_to"});
  w->ct = 3;
  standing();
  w->advanceFrame(r, 1);
  ASSERT_EQ(moves.size(), 1u);
  auto p = rt::as<orvexfl::events::ObjectEvent>(moves.events[0])->data.as<orvex::common::Node>();
  EXPECT_EQ(p->x, 5) << "the span ends behind it, so towards the enemy";
}

TEST_F(WanderWalkTest, AFlightAskedOfAGameThatOnlyShowsTheAreaGoesToTheRunningGame) {
  rt::Ref<Wander> w = wanderer("flee='true'", 6);
  ASSERT_TRUE(w);
  rt::Ref<mining::enemy::Enemy> wolf = enemyAt(6 * 16 - 36);
  onlyShows();
  Recorder sent(npc, {"run_from", "force_move_to"});
  // runFrom hands the flight over as a "run_from" event carrying the enemy when the game merely
  // shows the area. Neither a move nor an indicator may happen locally.
  w->runFrom(wolf);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.events[0]->type.std(), "run_from");
  EXPECT_EQ(rt::as<orvexfl::events::ObjectEvent>(sent.events[0])->data.object(), wolf.get());
  EXPECT_FALSE(w->run_indicator);
}

}  // namespace
}  // namespace job_test
