// A shot meeting tiles and objects: the tile test (start tile, solid tiles,
// water, passing tiles), cracking and digging, hits on objects with their
// direction, critical, armour, knockback and steal, the game that applies a
// hit, piercing, dead targets, kills and the callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lerp/LerpSpriteFL.hpp"
#include "mining/Player.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/ProjectileRenderer.hpp"
#include "mining/world/support/ShotFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Function.hpp"
#include "tiles/Tile.hpp"
#include "tiles/TileAnimation.hpp"

namespace {

// An enemy that shots may hurt: its attack power is the shot's damage.
class Wolf : public mining::enemy::Enemy {
 public:
  RT_CLASS(Wolf)
  Wolf()
      : Enemy(rt::make<mining::world::ObjectInfo>(rt::String("wolf"), 10,
                                                  rt::Ref<orvexfl::IXml>(model_test::view("<object id='wolf'/>"))),
              64, 32) {
    health = 10;
  }
  int32_t getLayer() override { return 4; }
  int32_t getMaxHealth() override { return 10; }
  int32_t attackPower(const rt::Dynamic& damage, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&,
                      const rt::Dynamic&) override {
    return damage.toInt();
  }
  int32_t loseHealth(int32_t amount, int32_t, const rt::Dynamic&, const rt::Ref<mining::world::Element>&, double,
                     bool) override {
    health -= amount;
    return amount;
  }
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override { return rt::make<lerps::LerpSpriteFL>(); }
};

using mining::world::Area;
using mining::world::Projectile;
using mining::world::ProjectileRenderer;
using shottest::Target;

class ProjectileImpactTest : public shottest::ShotFixture {
 protected:
  // The shot steps until it ends or `frames` run out; the frames stepped.
  static int fly(const rt::Ref<ProjectileRenderer>& r, int frames = 100) {
    int i = 0;
    while (i < frames && !r->stopped && r->projectile->getArea()) {
      r->advanceFrame(1);
      ++i;
    }
    return i;
  }
};

TEST_F(ProjectileImpactTest, SolidTilesStopShotsButNotTheTileTheyStartIn) {
  struct Case {
    const char* row;
    const char* attrs;
    int32_t endColumn;  // the tile column the shot ends in; -1: flies out of range
  };
  // The shot starts in column 1 and flies right 4 pixels a frame.
  for (const Case& c : {Case{" #  #   ", "", 4}, Case{"    #   ", "", 4}, Case{"  ~ #   ", "", 2},
                        Case{"  ~ #   ", "underwater='true'", 4}, Case{" #  # # ", "passTile='true'", -1},
                        Case{"  ~ ~ ~ ", "passTile='true'", -1}, Case{"        ", "", -1}}) {
    area = ascii_area::AsciiArea{{c.row}}.build();
    countEvents(Area::REM_PROJECTILE);
    auto p = shot(c.attrs, 4, 0, 100, 16, 0);
    auto r = headless(p);
    fly(r);
    EXPECT_FALSE(inArea(p)) << c.row << " " << c.attrs;
    EXPECT_EQ(*counters.back(), 1) << c.row << " " << c.attrs;
    if (c.endColumn >= 0) {
      EXPECT_TRUE(r->stopped) << c.row << " " << c.attrs;
      EXPECT_EQ(static_cast<int32_t>(std::floor(p->xPos / 16.0 + 0.5)), c.endColumn) << c.row << " " << c.attrs;
    } else {
      EXPECT_FALSE(r->stopped) << c.row << " " << c.attrs;
      EXPECT_EQ(p->range, 0) << c.row << " " << c.attrs;
    }
  }
}

class ProjectileCrackTest : public ProjectileImpactTest {
 protected:
  void SetUp() override {
    ProjectileImpactTest::SetUp();
    tiles::Tile::setTile(rt::String("crack"), rt::String(""), model_test::element("<tile id='crack'/>"));
    tiles::TileAnimation::setAnimation(rt::String("crack"), model_test::element("<animation count='4' length='3'/>"));
    // The ore is an item, and objects of the same id lie where it is dug out.
    playertest::defineItem("<item id='copper'/>");
    objects_test::thingInfo("<object id='copper'/>");
    area = ascii_area::AsciiArea{{"  G     "}}
               .with('G', ascii_area::Cell{"dirt", "stone", 0, "copper"})
               .build();
    // The area's view, off the stage: it keeps the cracks.
    view = areatest::AreaFixture::giveView(area);
  }
  void TearDown() override {
    view = nullptr;
    ProjectileImpactTest::TearDown();
  }
  // One shot of "breakTile" `power` from column 0 into the ore cell at (2, 0).
  rt::Ref<ProjectileRenderer> hitWith(int power, double breakPower = 1) {
    auto p = shot("breakTile='" + std::to_string(power) + "' breakPower='" + std::to_string(breakPower) + "'", 8, 0,
                  100, 0, 0);
    auto r = headless(p);
    fly(r);
    return r;
  }
  rt::Ref<mining::renderer::BreakBrick> crack() {
    const auto* c = view->break_map->find(mining::renderer::AreaRenderer::tileKey(2, 0));
    return c ? *c : nullptr;
  }
  rt::Ref<mining::renderer::AreaRenderer> view;
};

TEST_F(ProjectileCrackTest, PowerAboveTheCostCracksByBreakPowerPerHit) {
  // No dig definition: the cost is 100.
  hitWith(100);
  EXPECT_FALSE(crack()) << "power equal to the cost does nothing";
  hitWith(101);
  ASSERT_TRUE(crack());
  EXPECT_DOUBLE_EQ(crack()->frame, 1);
  hitWith(103, 2.5);
  EXPECT_DOUBLE_EQ(crack()->frame, 1 + 7.5);
  EXPECT_NE(area->cellAt(2, 0) & 0xFF, 0) << "still standing";
}

TEST_F(ProjectileCrackTest, AFullCrackDigsTheCellAndLeavesItsOre) {
  auto miner = rt::make<Target>();
  // Counts the "mine" events: an event kept by the area's own listener
  // would hold the area in a cycle the collector cannot see.
  auto mined = std::make_shared<int>(0);
  area->addEventListener(rt::Atom("mine"), rt::fn([mined](rt::Dynamic) {
                           ++*mined;
                           return rt::Dynamic();
                         }));
  auto p = shot("breakTile='100000'", 8, 0, 100, 0, 0, miner);
  fly(headless(p));
  EXPECT_EQ(area->cellAt(2, 0) & 0xFF, 0) << "the front tile is gone";
  EXPECT_EQ(*mined, 1);
  rt::Ref<rt::Array<rt::Ref<mining::world::Object>>> ore = area->getObjectsById(rt::String("copper"));
  ASSERT_EQ(ore->length(), 1);
  EXPECT_EQ(ore->get(0)->xPos, 32);
  EXPECT_EQ(ore->get(0)->yTile, 0);
  EXPECT_FALSE(crack() && crack()->parentRaw());
}

TEST_F(ProjectileCrackTest, WaterIsNeverCrackedYetTheShotEndsThereWithItsScript) {
  area = ascii_area::AsciiArea{{"  ~     "}}.build();
  view = areatest::AreaFixture::giveView(area);
  auto p = shot("breakTile='100000'><onHit><set var='hit' value='1'/></onHit></projectile", 8, 0, 100, 0, 0);
  auto r = headless(p);
  fly(r);
  EXPECT_TRUE(r->stopped);
  EXPECT_FALSE(inArea(p));
  EXPECT_FALSE(crack());
  EXPECT_TRUE(area->isWater(2, 0));
}

TEST_F(ProjectileImpactTest, AHitCarriesDirectionCriticalArmourKnockbackAndSteal) {
  struct Case {
    const char* attrs;
    double dx, dy;
    bool canCritical;
    double facing;  // the target's sprite scale x (it faces left when positive)
    int32_t flags, direction, knockback;
  };
  for (const Case& c : {
           Case{"knockback='3'", 2, 0, false, 1, 0, -1, 3},
           Case{"knockback='3'", -2, 0, false, 1, 0, 1, -3},
           // Straight up counts as travelling right; straight down as none.
           Case{"knockback='3'", 0, -2, false, 1, 0, -1, 3},
           Case{"knockback='3'", 0, 2, false, 1, 0, 0, 0},
           // From behind (the shot travels the way the target faces) is critical...
           Case{"", -2, 0, true, 1, 1, 1, 0},
           Case{"", 2, 0, true, 1, 0, -1, 0},
           // ...unless the shot says never; a critical shot always is.
           Case{"critical='false'", -2, 0, true, 1, 0, 1, 0},
           Case{"critical='true'", 2, 0, false, 1, 1, -1, 0},
           Case{"ignoreArmor='true' critical='true'", 2, 0, false, 1, 3, -1, 0},
       }) {
    auto t = target(64, 32);
    t->critical = c.canCritical;
    t->getRenderer()->set_scaleX(c.facing);
    orvexfl::TouchAdapter::__is_action_key = false;
    auto p = shot(std::string(c.attrs) + " hpSteal='0.25'", c.dx, c.dy, 1000, 64, 32, rt::make<Target>());
    p->__is_action_key = true;
    auto r = headless(p);
    r->advanceFrame(1);
    ASSERT_EQ(t->hits.size(), 1u) << c.attrs << " " << c.dx << "," << c.dy;
    const Target::Hit& h = t->hits[0];
    EXPECT_EQ(h.amount, 5) << c.attrs;
    EXPECT_EQ(h.flags, c.flags) << c.attrs << " " << c.dx << "," << c.dy;
    EXPECT_EQ(h.direction, c.direction) << c.attrs << " " << c.dx << "," << c.dy;
    EXPECT_EQ(h.knockback, c.knockback) << c.attrs << " " << c.dx << "," << c.dy;
    EXPECT_DOUBLE_EQ(h.steal, 0.25) << c.attrs;
    EXPECT_TRUE(h.action);
    EXPECT_TRUE(r->stopped);
    EXPECT_FALSE(inArea(p));
    EXPECT_EQ(p->get_hit().get(), t.get());
    EXPECT_FALSE(mining::world::HitEffects::current);
    drop(t);
  }
}

TEST_F(ProjectileImpactTest, OnlyTheGameWhoseFlagIsRaisedAppliesTheHit) {
  struct Case {
    bool shotFlag;
    int32_t playerKind;
    bool applied;
  };
  for (const Case& c : {Case{true, 0, true}, Case{false, 0, false},
                        // This game's own player is always hit here, another game's player never.
                        Case{false, 1, true}, Case{true, 2, false}}) {
    auto t = target(64, 32);
    t->playerKind = c.playerKind;
    auto onHit = std::make_shared<int>(0);
    auto p = shot("", 2, 0, 1000, 64, 32, nullptr, rt::Dynamic(),
                  rt::Dynamic(rt::fn([onHit](rt::Dynamic, rt::Dynamic, rt::Dynamic) {
                    ++*onHit;
                    return rt::Dynamic();
                  })));
    p->__is_action_key = c.shotFlag;
    auto r = headless(p);
    r->advanceFrame(1);
    EXPECT_EQ(t->hits.size(), c.applied ? 1u : 0u) << c.shotFlag << " " << c.playerKind;
    if (c.applied) {
      EXPECT_TRUE(t->hits[0].action);
    }
    EXPECT_EQ(*onHit, c.applied ? 1 : 0) << c.shotFlag << " " << c.playerKind;
    EXPECT_TRUE(r->stopped);
    EXPECT_FALSE(inArea(p)) << "the shot ends in every game";
    EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key) << "the flag is put back";
    drop(t);
  }
}

TEST_F(ProjectileImpactTest, APiercingShotHitsEachTargetOnceAndFliesOn) {
  std::vector<rt::Ref<Target>> targets{target(48, 32), target(80, 32), target(112, 32)};
  auto calls = std::make_shared<std::vector<int32_t>>();
  auto p = shot("pierce='true'><onHit><set var='n' value='1'/></onHit></projectile", 3, 0, 120, 32, 32, nullptr,
                rt::Dynamic(), rt::Dynamic(rt::fn([calls](rt::Dynamic, rt::Dynamic dealt, rt::Dynamic) {
                  calls->push_back(dealt.toInt());
                  return rt::Dynamic();
                })));
  p->__is_action_key = true;
  auto r = headless(p);
  fly(r, 200);
  for (const auto& t : targets) EXPECT_EQ(t->hits.size(), 1u);
  EXPECT_EQ(*calls, (std::vector<int32_t>{5, 5, 5}));
  ASSERT_TRUE(r->hitObjects);
  EXPECT_EQ(r->hitObjects->length(), 3);
  EXPECT_EQ(p->get_hit().get(), targets[0].get());
  EXPECT_FALSE(r->stopped) << "it flew on to the end of its range";
  EXPECT_EQ(p->range, 0);
}

// A step longer than a creature is wide (a fast shot, the four frames a
// shot moves as it is fired, a long frame) is tested along its way: a target
// standing wholly between the places two frames apart is hit, and the shot
// stops there, not beyond it; a piercing shot hits each target on its way
// once.
TEST_F(ProjectileImpactTest, ALongStepHitsWhatStandsBetweenItsTwoPlaces) {
  struct Case {
    double dx;
    double frames;  // the step's length in frames
    int32_t targetX;
  };
  for (const Case& c : {Case{32, 1, 16}, Case{8, 4, 16}, Case{-32, 1, 48}, Case{48, 1, 24}, Case{2, 1, 0}}) {
    auto t = target(c.targetX, 32);
    auto p = shot("", c.dx, 0, 1000, c.dx > 0 ? 0 : 64, 32);
    p->__is_action_key = true;
    auto r = headless(p);
    r->advanceFrame(c.frames);
    ASSERT_EQ(t->hits.size(), 1u) << c.dx << " x " << c.frames << " at " << c.targetX;
    EXPECT_TRUE(r->stopped);
    EXPECT_FALSE(inArea(p));
    if (c.dx > 0) {
      EXPECT_LE(p->xPos, c.targetX + 16) << "it stopped where it hit, not past the target";
    } else {
      EXPECT_GE(p->xPos, c.targetX - 16) << "it stopped where it hit, not past the target";
    }
    drop(t);
  }
  std::vector<rt::Ref<Target>> targets{target(16, 32), target(48, 32)};
  auto p = shot("pierce='true'", 80, 0, 1000, 0, 32);
  p->__is_action_key = true;
  auto r = headless(p);
  r->advanceFrame(1);
  for (const auto& t : targets) EXPECT_EQ(t->hits.size(), 1u) << "each target on the way, once";
  EXPECT_FALSE(r->stopped);
}

TEST_F(ProjectileImpactTest, WhatTheShotMayNotHurtItFliesThrough) {
  auto spawner = target(0, 32);
  auto immune = target(64, 32);
  immune->immune = true;
  auto dead = target(96, 32);
  dead->health = 0;
  auto p = shot("", 4, 0, 120, 0, 32, spawner);
  p->__is_action_key = true;
  auto r = headless(p);
  fly(r, 200);
  EXPECT_TRUE(spawner->hits.empty());
  EXPECT_TRUE(immune->hits.empty());
  EXPECT_TRUE(dead->hits.empty());
  EXPECT_TRUE(traced("is already dead? 0"));
  EXPECT_FALSE(r->stopped);
}

TEST_F(ProjectileImpactTest, TheHitCallbackGetsWhatWasDealtAndAnEnemysLowerDefence) {
  auto wolf = rt::make<Wolf>();
  wolf->front_defense = wolf->back_defense = 3;
  area->addObject(wolf);
  auto got = std::make_shared<std::vector<rt::Dynamic>>();
  auto p = shot("", 2, 0, 1000, 64, 32, nullptr, rt::Dynamic(),
                rt::Dynamic(rt::fn([got](rt::Dynamic target, rt::Dynamic dealt, rt::Dynamic minDefense) {
                  *got = {target, dealt, minDefense};
                  return rt::Dynamic();
                })));
  p->__is_action_key = true;
  headless(p)->advanceFrame(1);
  ASSERT_EQ(got->size(), 3u);
  EXPECT_EQ((*got)[0].as<Wolf>().get(), wolf.get());
  EXPECT_EQ((*got)[1].toInt(), 5);
  EXPECT_EQ((*got)[2].toInt(), 3);
  EXPECT_EQ(wolf->health, 5);
}

TEST_F(ProjectileImpactTest, AKillHandsTheLootToTheShotsHandler) {
  auto victim = target(64, 32);
  victim->health = 5;
  victim->loot = rt::Dynamic(rt::String("the loot"));
  auto got = std::make_shared<std::vector<rt::Dynamic>>();
  auto p = shot("", 2, 0, 1000, 64, 32, nullptr, rt::Dynamic(), rt::Dynamic(),
                rt::Dynamic(rt::fn([got](rt::Dynamic loot) {
                  got->push_back(loot);
                  return rt::Dynamic();
                })));
  p->__is_action_key = true;
  headless(p)->advanceFrame(1);
  ASSERT_EQ(got->size(), 1u);
  EXPECT_EQ((*got)[0], rt::Dynamic(rt::String("the loot")));

  // A kill the target credits to the shooter drops nothing here.
  auto other = target(64, 32);
  other->health = 5;
  other->collects = true;
  other->loot = rt::Dynamic(rt::String("more"));
  auto p2 = shot("", 2, 0, 1000, 64, 32, rt::make<Target>(), rt::Dynamic(), rt::Dynamic(),
                 rt::Dynamic(rt::fn([got](rt::Dynamic loot) {
                   got->push_back(loot);
                   return rt::Dynamic();
                 })));
  p2->__is_action_key = true;
  headless(p2)->advanceFrame(1);
  EXPECT_EQ(got->size(), 1u);
}

}  // namespace

RT_REGISTER(Wolf, "projectile_impact_test.Wolf", mining::enemy::Enemy)
void Wolf::__reflect(rt::ClassBuilder<Wolf>&) {}
