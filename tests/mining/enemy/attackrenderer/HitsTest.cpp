// One hit of an attack: dodging, critical hits, armour and presentation
// flags, touch hits, the damage kind and element, knockback, health steal,
// the hit effect, a blocked hit, the loot of a kill and the attack's
// "onAttack" script.

#include <gtest/gtest.h>

#include <string>

#include "mining/enemy/AttackRenderer.hpp"
#include "mining/enemy/support/FighterFixture.hpp"
#include "mining/support/ScriptedEnemy.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/Object.hpp"

namespace {

using fightertest::FighterFixture;
using fightertest::Mark;
using mining::enemy::AttackRenderer;
using mining::world::Object;

class AttackRendererHitsTest : public FighterFixture {
 protected:
  void SetUp() override {
    FighterFixture::SetUp();
    fighter(64, 48);
  }
  void TearDown() override {
    mining::world::Element::reset();
    FighterFixture::TearDown();
  }
  // One hit of the fighter's body on m; the misses heard land in `missed`.
  int32_t hit(const rt::Ref<Mark>& m, const rt::Ref<mining::enemy::Attack>& a, const rt::Ref<rt::Xml>& x = nullptr,
              double dir = 1, bool canMiss = true) {
    rt::Dynamic onMiss;
    if (canMiss) onMiss = rt::Dynamic(rt::fn([this](rt::Ref<Object> o) { missed.push_back(o); }));
    return AttackRenderer::handleAttack(area, nullptr, body, dir, m, a, x, onMiss);
  }
  std::vector<rt::Ref<Object>> missed;
};

TEST_F(AttackRendererHitsTest, DodgesCriticalsAndFlags) {
  struct Case {
    const char* attrs;  // of the attack element
    const char* markAttrs;
    double draw;         // the dodge roll
    int evasion;
    double markScale;    // the mark's scaleX
    double dir;
    bool spirit;         // the attacker's definition is a spirit
    bool dodged;
    int flags;
  };
  const Case cases[] = {
      {"damage='5'", "", 0.5, 0, -1, 1, false, false, 0},
      {"damage='5'", "dodges", 0.05, 0, -1, 1, false, true, 0},   // 0.05^0.8 = 0.091 < 0.1
      {"damage='5'", "dodges", 0.06, 0, -1, 1, false, false, 0},  // 0.105
      {"damage='5'", "dodges", 0.099, 2, -1, 1, false, true, 0},  // evasion 2: the roll itself
      {"damage='5'", "dodges", 0.1, 2, -1, 1, false, false, 0},
      {"damage='5'", "dodges", 0.3, 12, -1, 1, false, true, 0},   // evasion 12: 0.3^2 = 0.09
      {"damage='5' dodge='false'", "dodges", 0.0, 0, -1, 1, false, false, 0},
      {"damage='5'", "", 0.5, 0, 1, 1, false, false, Object::CRITICAL},   // on its back
      {"damage='5'", "", 0.5, 0, 2, 1, false, false, Object::CRITICAL},   // signs, not exact scales
      {"damage='5'", "nocrit", 0.5, 0, 1, 1, false, false, 0},
      {"damage='5'", "dodges", 0.0, 0, 1, 1, false, false, Object::CRITICAL},  // a critical is never dodged
      {"damage='5' critical='true'", "", 0.5, 0, -1, 1, false, false, Object::CRITICAL},
      {"damage='5' critical='false'", "", 0.5, 0, 1, 1, false, false, 0},
      {"damage='5' ignoreArmor='true'", "", 0.5, 0, -1, 1, false, false, Object::IGNORE_ARMOR},
      {"damage='5'", "", 0.5, 0, -1, 1, true, false, Object::IGNORE_ARMOR},  // a spirit ignores armour
      {"damage='5' ignoreArmor='false'", "", 0.5, 0, -1, 1, true, false, 0},
      {"damage='5' hideAttacker='true'", "", 0.5, 0, -1, 1, false, false, Object::HIDE_ATTACKER},
      {"damage='5' type='melee' range='0'", "", 0.5, 0, -1, 1, false, false, Object::FLAG_16},  // a touch hit
  };
  for (const Case& c : cases) {
    if (c.spirit) fighter(64, 48, "spirit='true'");
    auto m = mark(80, 48);
    const std::string ma = c.markAttrs;
    m->dodges = ma == "dodges";
    m->crits = ma != "nocrit";
    m->evasion = c.evasion;
    m->renderer->set_scaleX(c.markScale);
    draws = {c.draw};
    missed.clear();
    // Reach 1 tile unless the case sets it (a melee attack of reach 0 is a touch hit).
    const std::string attrs = std::string(c.attrs).find("range=") == std::string::npos
                                  ? std::string("range='1' ") + c.attrs
                                  : std::string(c.attrs);
    const int32_t dealt = hit(m, attack(attrs), nullptr, c.dir);
    const std::string what = std::string(c.attrs) + " " + ma + " r=" + std::to_string(c.draw);
    if (c.dodged) {
      EXPECT_EQ(dealt, 0) << what;
      ASSERT_EQ(missed.size(), 1u) << what;
      EXPECT_EQ(missed[0].get(), static_cast<Object*>(m.get())) << what;
      EXPECT_TRUE(m->hits.empty()) << what;
    } else {
      EXPECT_EQ(dealt, 5) << what;
      EXPECT_TRUE(missed.empty()) << what;
      ASSERT_EQ(m->hits.size(), 1u) << what;
      EXPECT_EQ(m->hits[0].flags, c.flags) << what;
    }
    if (c.spirit) fighter(64, 48);
  }
  // Without a miss handler nothing is dodged.
  auto m = mark(80, 48);
  m->dodges = true;
  draws = {0.0};
  EXPECT_EQ(hit(m, attack("damage='5'"), nullptr, 1, false), 5);
}

TEST_F(AttackRendererHitsTest, DamageKindElementAndTouch) {
  auto fire = rt::make<mining::world::Element>(rt::String("fire"));
  mining::world::Element::loadElement(fire);
  auto m = mark(80, 48);
  // The attack's damage, replaced by the phase element's.
  EXPECT_EQ(hit(m, attack("damage='5'"), phase("damage='8'")), 8);
  // What resists plain damage takes the cut, else the spirit amount.
  m->normal = false;
  m->cut = true;
  EXPECT_EQ(hit(m, attack("damage='5' cut='3'")), 3);
  EXPECT_EQ(hit(m, attack("damage='5'")), 0);
  m->cut = false;
  m->spirit = true;
  EXPECT_EQ(hit(m, attack("damage='5' cut='3'"), phase("spirit='2'")), 2);
  m->spirit = false;
  EXPECT_EQ(hit(m, attack("damage='5'")), 0);
  m->normal = true;
  // The named element, else the one handed over; an unknown name is traced.
  m->hits.clear();
  hit(m, attack("damage='1' element='fire'"));
  AttackRenderer::handleAttack(area, fire, body, 1, m, attack("damage='1' element='ice'"), nullptr, rt::Dynamic());
  ASSERT_EQ(m->hits.size(), 2u);
  EXPECT_EQ(m->hits[0].element.get(), fire.get());
  EXPECT_EQ(m->hits[1].element.get(), fire.get());
  EXPECT_TRUE(traced("No Element found: ice"));
  // A touch hit on what cannot be touched now deals nothing.
  m->touchable = false;
  m->hits.clear();
  EXPECT_EQ(hit(m, attack("damage='5' type='melee'")), 0);
  EXPECT_TRUE(m->hits.empty());
  EXPECT_EQ(hit(m, attack("damage='5' type='melee' range='1'")), 5);
}

TEST_F(AttackRendererHitsTest, KnockbackStealAndEffectsTravelWithTheHit) {
  struct Case {
    int knockback;  // the attack record's
    const char* phase;
    double dir;
    std::vector<int32_t> pushes;
  };
  const Case cases[] = {
      {5, nullptr, 1, {-5}},        // the attacker faces left: pushed left
      {5, nullptr, -1, {5}},
      {5, "knockback='0'", 1, {}},  // the phase takes it away
      {0, "knockback='3'", -1, {3}},
      {0, nullptr, 1, {}},
  };
  for (const Case& c : cases) {
    auto m = mark(80, 48);
    auto a = attack("damage='4' hpSteal='0.5'");
    a->knockback = c.knockback;
    hit(m, a, c.phase ? phase(c.phase) : nullptr, c.dir);
    EXPECT_EQ(m->pushes, c.pushes) << c.knockback << " " << (c.phase ? c.phase : "");
    ASSERT_EQ(m->hits.size(), 1u);
    // The record is current while the health changes, and only then.
    ASSERT_TRUE(m->hits[0].effects);
    EXPECT_DOUBLE_EQ(m->hits[0].effects->steal, 0.5);
    EXPECT_FALSE(mining::world::HitEffects::current);
  }
}

TEST_F(AttackRendererHitsTest, AKillSpillsLootUnlessBlockedOrByAPlayer) {
  auto fire = rt::make<mining::world::Element>(rt::String("fire"));
  struct Case {
    const char* attrs;
    int health;
    int lose;  // what the hit takes (-1: the damage): 0 is a blocked hit
    bool byPlayer;
    bool loot;
  };
  const Case cases[] = {
      {"damage='5'", 5, -1, false, true},
      {"damage='5'", 6, -1, false, false},   // it lives
      {"damage='5'", 0, 0, false, false},    // blocked: nothing dealt
      {"damage='5' spawnLoot='false'", 5, -1, false, false},
      {"damage='5'", 5, -1, true, false},    // a player's kill spills elsewhere
  };
  for (const Case& c : cases) {
    auto m = mark(80, 48);
    m->health = c.health;
    m->lose = c.lose;
    rt::Ref<Object> by = c.byPlayer ? rt::Ref<Object>(me) : rt::Ref<Object>(body);
    AttackRenderer::handleAttack(area, fire, by, 1, m, attack(c.attrs), nullptr, rt::Dynamic());
    ASSERT_EQ(m->lootAsked.size(), c.loot ? 1u : 0u) << c.attrs << " " << c.health;
    // The loot goes by the element handed over, not a named one.
    if (c.loot) { EXPECT_EQ(m->lootAsked[0].get(), static_cast<rt::Object*>(fire.get())); }
  }
}

TEST_F(AttackRendererHitsTest, AStopInTheAttackScriptCancelsTheHit) {
  auto f = fighter(64, 48);
  auto m = mark(80, 48);
  // The script runs for an attacker with script variables (an attackable object).
  auto wolf = enemytest::ScriptedEnemy::make("wolf", 20, 64, 48);
  area->addObject(wolf);
  auto stop = attack("damage='5' range='1'", "<onAttack><stop/></onAttack>");
  EXPECT_EQ(f->_handleAttack(area, nullptr, wolf, 1, m, stop, nullptr, rt::Dynamic()), 0);
  EXPECT_TRUE(m->hits.empty());
  auto go = attack("damage='5' range='1'", "<onAttack><action>object</action></onAttack>");
  EXPECT_EQ(f->_handleAttack(area, nullptr, wolf, 1, m, go, nullptr, rt::Dynamic()), 5);
  EXPECT_EQ(m->hits.size(), 1u);
  // The variable "object" is the target only while the script runs.
  EXPECT_FALSE(wolf->vars && wolf->vars->exists(rt::String("object")));
  // Another game's copy of the fighter runs no script (the stop does not count).
  orvexfl::TouchAdapter::__is_action_key = true;
  area->removeObject(body);
  EXPECT_EQ(f->_handleAttack(area, nullptr, wolf, 1, m, stop, nullptr, rt::Dynamic()), 5);
  EXPECT_TRUE(orvexfl::TouchAdapter::__is_action_key);  // put back
}

}  // namespace
