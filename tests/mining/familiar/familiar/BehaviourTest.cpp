// A familiar's frame behaviour on small fixtures: talking, holding still
// under an open window, the search ahead, what it goes for and may use,
// collecting loose items and trap catches, and melee attacks with the
// attack engine (the hop over an enemy, the experience, the hit's cost).

#include <gtest/gtest.h>

#include "mining/enemy/Attack.hpp"
#include "mining/familiar/support/FamiliarFixture.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/support/ScriptedEnemy.hpp"
#include "mining/world/Blocker.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/TrapObject.hpp"
#include "orvexfl/WindowCount.hpp"

namespace {

using familiartest::Familiar;
using familiartest::FamiliarType;
using mining::world::TrapObject;

class FamiliarBehaviourTest : public familiartest::FamiliarFixture {
 protected:
  void TearDown() override {
    orvexfl::WindowCount::window_ct = 0;
    FamiliarFixture::TearDown();
  }
  // An enemy of lower defence `defense` standing on row 5 at pixel x.
  rt::Ref<enemytest::ScriptedEnemy> foe(double x, int32_t defense = 0, int32_t health = 50, double y = 5 * 16) {
    auto e = enemytest::ScriptedEnemy::make("rat", health, x, y, "defense='" + std::to_string(defense) + "'");
    area->addObject(e);
    return e;
  }
  rt::Ref<TrapObject> trap(double x) {
    auto d = rt::make<mining::world::ItemObjectInfo>(mining::item::ItemInfo::get(rt::String("snare")));
    rt::Ref<TrapObject> t = rt::create<TrapObject>(rt::Ref<mining::world::ObjectInfo>(d), x, 5 * 16.0);
    area->addObject(t);
    return t;
  }
  rt::Ref<mining::world::ItemObject> loose(const char* id, double x) {
    auto d = rt::make<mining::world::ItemObjectInfo>(mining::item::ItemInfo::get(rt::String(id)));
    auto o = rt::as<mining::world::ItemObject>(d->create(rt::Dynamic(x), rt::Dynamic(5 * 16.0)));
    area->addObject(o);
    return o;
  }
  // A familiar facing toward smaller x at the player's place (x 88).
  rt::Ref<Familiar> imp(const std::string& attrs = "", const std::string& inner = "", int32_t value = 0) {
    FamiliarType::reset();
    famType("imp", attrs, inner);
    rt::Ref<Familiar> f = summon(summoner("stone" + std::to_string(++made_), "imp"), value);
    f->set_scaleX(1);
    return f;
  }
  int made_ = 0;
};

TEST_F(FamiliarBehaviourTest, AnIdleFamiliarTalksAfterItsWaitAndBusyFramesRestartAShortWait) {
  // Without a registered talk animation the familiar stays idle.
  rt::Ref<Familiar> quiet = imp();
  quiet->playIdle();
  quiet->talk_sfx_frames = 0.5;
  step(quiet, 1);
  EXPECT_EQ(quiet->animation, quiet->getAnim(rt::String("idle")));
  EXPECT_DOUBLE_EQ(quiet->talk_sfx_frames, -0.5 + 2400);
  anim("fam_t.talk");
  rt::Ref<Familiar> f = imp();
  f->playIdle();
  ASSERT_DOUBLE_EQ(f->talk_sfx_frames, 240);  // draw 0: the shortest first wait
  step(f, 240);
  EXPECT_EQ(f->animation, f->getAnim(rt::String("idle")));
  draw = 0.5;
  step(f, 1);
  EXPECT_EQ(f->animation.std(), "fam_t.talk");
  EXPECT_DOUBLE_EQ(f->talk_sfx_frames, -1 + 1.5 * 2400);
  EXPECT_FALSE(f->attacking);  // talking is not busy
  // Busy with less than 240 frames left: the wait starts over.
  f->talk_sfx_frames = 100;
  f->setAnimation(rt::String("familiar.walk"));
  step(f, 1);
  EXPECT_DOUBLE_EQ(f->talk_sfx_frames, 1.5 * 240);
}

TEST_F(FamiliarBehaviourTest, AnOpenWindowHoldsTheLocalFamiliarOnlyRemoteOnesGoOn) {
  famType("imp", "costPerSecond='60'");
  auto info = summoner("stone", "imp");
  rt::Ref<mining::Player> them = remote(type(std::string(kSlots) + "<slot id='familiar'/>"));
  them->setPosition(10 * 16, 5 * 16);
  area->addObject(them);
  rt::Ref<Familiar> mine = summon(info);
  rt::Ref<Familiar> theirs = summon(info, 0, nullptr, them);
  show(mine);
  show(theirs);
  for (const auto& f : {mine, theirs}) f->setAnimation(rt::String("familiar.walk"));
  orvexfl::WindowCount::window_ct = 1;
  const double mineTalk = mine->talk_sfx_frames;
  mine->talk_sfx_frames = theirs->talk_sfx_frames = 300;
  for (int i = 0; i < 3; ++i) {
    mine->enter_frame(1);
    theirs->enter_frame(1);
  }
  EXPECT_EQ(mine->item->value, 0);
  EXPECT_DOUBLE_EQ(mine->talk_sfx_frames, 300);
  (void)mineTalk;
  orvexfl::WindowCount::window_ct = 0;
  for (int i = 0; i < 3; ++i) mine->enter_frame(1);
  EXPECT_GT(mine->item->value, 0);
}

TEST_F(FamiliarBehaviourTest, TheSearchAheadFindsTheNearestWallOrTargetInTheFacing) {
  area = ascii_area::AsciiArea{{
                                   "                    ",  // 0
                                   "                    ",
                                   "                    ",
                                   "                    ",
                                   "                    ",
                                   " #               #  ",  // 5: walls at columns 1 and 17
                                   "####################",
                               }}
             .named("fam_walls")
             .build();
  area->init();
  player->setPosition(8 * 16, 5 * 16);
  area->addObject(player);
  rt::Ref<Familiar> f = imp("", "<attack damage='4'/>");
  ASSERT_TRUE(f);
  // Facing smaller x (scale 1): the wall at column 1 is 6 tiles away.
  rt::Ref<mining::world::Blocker> hit = f->getClosest(200);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->object.isNull());
  EXPECT_DOUBLE_EQ(hit->bounds->x, 16);
  // The other way (dir -1) the wall at column 17.
  hit = f->getClosest(200, -1);
  ASSERT_TRUE(hit);
  EXPECT_DOUBLE_EQ(hit->bounds->x, 17 * 16);
  // An enemy between the familiar and the wall is nearer; a too strong one is passed by.
  auto weak = foe(4 * 16, 1);
  hit = f->getClosest(200);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object.as<mining::world::Object>().get(), weak.get());
  weak->setPosition(-100, 0);
  area->moveObject(weak, -100, 0);
  foe(4 * 16, 4);  // lower defence equal to max_attack: not attacked
  hit = f->getClosest(200);
  ASSERT_TRUE(hit);
  EXPECT_TRUE(hit->object.isNull());
  // Cells only, or objects only.
  EXPECT_FALSE(f->getClosest(200, 1, true, false));
  EXPECT_TRUE(f->getClosest(200, 1, false, true));
}

TEST_F(FamiliarBehaviourTest, WhatItGoesForAndWhatItMayUse) {
  def("<item id='snare' type='tool' object='trap' capture='1'/>");
  def("<item id='pelt' type='material'/>");
  def("<item id='chair' type='material'><action id='place'/></item>");
  struct Case {
    const char* attrs;
    const char* inner;
    int32_t value;
    bool enemy, item, placeable, hasAttack;
    int32_t range;
  } cases[] = {
      {"collect='40'", "<attack damage='3' cost='5'/>", 0, true, true, false, true, 168},
      {"", "<attack damage='3' cost='5'/>", 0, true, false, false, true, 127},
      {"", "<attack damage='3' cost='5'/>", 96, true, false, false, false, 127},  // cannot pay
      {"", "<attack damage='2'/>", 0, false, false, false, true, 127},            // defence 2 = max_attack
      {"", "", 0, false, false, false, false, 127},
  };
  auto e = foe(20 * 16, 2);
  auto pelt = loose("pelt", 30 * 16);
  auto chair = loose("chair", 31 * 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attrs) + c.inner + " " + std::to_string(c.value));
    rt::Ref<Familiar> f = imp(c.attrs, c.inner, c.value);
    EXPECT_EQ(f->shouldAttack(e), c.enemy);
    EXPECT_EQ(f->shouldAttack(pelt), c.item);
    if (chair) { EXPECT_EQ(f->shouldAttack(chair), c.placeable); }
    EXPECT_EQ(f->hasAttack(), c.hasAttack);
    EXPECT_EQ(f->getAttackRange(), c.range);
    if (f->attacks->length() > 0) { EXPECT_EQ(f->canUseAttack(f->attacks->get(0)), c.value + 5 <= 100); }
  }
}

TEST_F(FamiliarBehaviourTest, ACollectingFamiliarEmptiesTrapsAndPicksUpItemsWithinItsRange) {
  def("<item id='snare' type='tool' object='trap' capture='1'/>");
  def("<item id='pelt' type='material'/>");
  def("<item id='chair' type='material'><action id='place'/></item>");
  rt::Ref<Familiar> f = imp("collect='24'");
  struct Case {
    double distance;
    bool collects;
  } cases[] = {{24, true}, {25, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    rt::Ref<TrapObject> t = trap(3 * 16);
    t->setHeld(rt::make<mining::item::ItemCt>(mining::item::ItemInfo::get(rt::String("pelt")), 1));
    const int32_t before = count(mining::item::ItemInfo::get(rt::String("pelt")));
    EXPECT_TRUE(f->shouldAttack(t));
    EXPECT_EQ(f->doAttack(t, c.distance), c.collects);
    EXPECT_EQ(t->getArea() == nullptr, c.collects);  // emptied traps go
    EXPECT_EQ(count(mining::item::ItemInfo::get(rt::String("pelt"))) - before, c.collects ? 1 : 0);
    auto item = loose("pelt", 4 * 16);
    EXPECT_EQ(f->doAttack(item, c.distance), c.collects);
    EXPECT_EQ(item->getArea() == nullptr, c.collects);
  }
  // An empty trap and a placeable item are left alone.
  rt::Ref<TrapObject> empty = trap(3 * 16);
  EXPECT_FALSE(f->shouldAttack(empty));
  EXPECT_FALSE(f->doAttack(empty, 0));
  auto chair = loose("chair", 4 * 16);
  EXPECT_FALSE(f->doAttack(chair, 0));
  EXPECT_TRUE(chair->getArea());
  EXPECT_EQ(f->item->value, 0);  // collecting costs nothing
}

TEST_F(FamiliarBehaviourTest, AMeleeHitEarnsExperienceAndCostsByTheEnemysStrength) {
  struct Case {
    const char* attack;
    int32_t costAfter;  // the attack's own cost (2) is paid by attackWith, not here
  } cases[] = {{"<attack damage='5' cost='2'/>", 6}, {"<attack damage='5' cost='2' scaleCost='false'/>", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attack);
    rt::Ref<Familiar> f = imp("", c.attack);
    auto e = foe(f->get_x() - 16 - 8, 2);
    const int32_t exp = player->experience;
    const int32_t dealt = f->attackObject(e, f->attacks->get(0), nullptr);
    ASSERT_GT(dealt, 0);
    EXPECT_EQ(player->experience - exp, dealt * 3);
    EXPECT_EQ(f->item->value, c.costAfter);
    area->removeObject(e);
  }
  // The hit's cost alone: level 2 scales the cost 3 times, rounded half up.
  rt::Ref<Familiar> f = imp("", "<attack damage='5' cost='1.5'/>");
  f->onHit(f->attacks->get(0), nullptr, 5, 2);
  EXPECT_EQ(f->item->value, 5);  // floor(4.5 + 0.5)
  f->onHit(f->attacks->get(0), nullptr, 5, -1);  // level -1: k = 0, nothing
  EXPECT_EQ(f->item->value, 5);
  f->attackWith(nullptr, f->attacks->get(0), rt::String("pre"), false);
  EXPECT_EQ(f->item->value, 7);  // floor(1.5 + 0.5)
}

TEST_F(FamiliarBehaviourTest, TheAttackEnginePicksAPaysForAndShowsTheAttack) {
  anim("fam_t.attack", 2);
  rt::Ref<Familiar> f = imp("", "<attack damage='6' cost='2'/>");
  auto e = foe(f->get_x() - 16 - 8, 1);
  const int32_t health = e->health;
  const int32_t exp = player->experience;
  std::vector<std::string> ends;
  player->addEventListener(rt::Atom("end_attack"), rt::fn([&ends](rt::Ref<rt::Event>) { ends.push_back("end"); }));
  ASSERT_TRUE(f->hasAttack());
  EXPECT_TRUE(f->doAttack(e, 0));
  EXPECT_TRUE(f->attacking);  // busy until the attack completes
  EXPECT_EQ(f->animation.std(), "fam_t.attack");
  for (int i = 0; i < 60 && f->attacking; ++i) step(f);
  EXPECT_FALSE(f->attacking);
  EXPECT_LT(e->health, health);
  const int32_t dealt = health - e->health;
  EXPECT_EQ(player->experience - exp, dealt * 2);
  EXPECT_EQ(f->item->value, 2 + 2 * 2);  // the attack's cost, then the hit's at level 1
  // An attack that does not repeat tells the player it ended.
  EXPECT_TRUE(ends.empty());
  EXPECT_FALSE(f->repeatAttack(e));
  EXPECT_EQ(ends.size(), 1u);
  // A familiar that cannot pay any more has nothing to do.
  f->item->value = 99;
  EXPECT_FALSE(f->hasAttack());
  EXPECT_FALSE(f->doAttack(e, 0));
}

TEST_F(FamiliarBehaviourTest, AnOverEnemyHopStopsAtANearerWall) {
  area = ascii_area::AsciiArea{{
                                   "                    ",
                                   "                    ",
                                   "                    ",
                                   "                    ",
                                   "                    ",
                                   "     #              ",  // 5: a wall at column 5
                                   "####################",
                               }}
             .named("fam_hop")
             .build();
  area->init();
  player->setPosition(6 * 16 + 2, 5 * 16);
  area->addObject(player);
  rt::Ref<Familiar> f = imp("", "<attack damage='5' overEnemy='true'/>");
  ASSERT_TRUE(f);
  auto e = foe(6 * 16 + 18 - 40 - 8, 0);  // the enemy's centre 40 pixels left of the familiar
  for (double facing : {1.0, -1.0}) {  // whichever way it faced before
    SCOPED_TRACE(facing);
    f->set_scaleX(facing);
    f->set_x(6 * 16 + 18);  // its left edge 10 pixels right of the wall
    f->attackObject(e, f->attacks->get(0), nullptr);
    EXPECT_DOUBLE_EQ(f->get_x(), 6 * 16 + 8);
  }
  // Without a wall it lands on the enemy's centre.
  area->setTile(5, 5, 0, -1);
  f->set_x(6 * 16 + 18);
  f->attackObject(e, f->attacks->get(0), nullptr);
  EXPECT_DOUBLE_EQ(f->get_x(), 6 * 16 + 18 - 40);
}

TEST_F(FamiliarBehaviourTest, ABreathAttackSearchesItsReachAndHalfOfItAboveAndBelow) {
  rt::Ref<Familiar> f = imp("", "<attack damage='5' type='breath' range='3'/>");
  const double cx = f->get_x();
  struct Case {
    double dx, dy;
    bool found;
  } cases[] = {{40, 0, true}, {40, -30, true}, {40, -60, false}, {90, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    auto e = foe(cx - c.dx - 8, 0, 50, 5 * 16 + c.dy);
    rt::Ref<mining::world::Object> t = f->getAttackTarget(f->attacks->get(0));
    EXPECT_EQ(t.get() == e.get(), c.found);
    area->removeObject(e);
  }
}

}  // namespace
