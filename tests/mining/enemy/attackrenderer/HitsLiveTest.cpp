// One hit between real world objects, with no stand-ins: an enemy's blow on
// another enemy by element, critical and armour, a kill with its loot and
// its removal, a player's kill, and an enemy's blow on the player with
// health steal.

#include <gtest/gtest.h>

#include <string>

#include "mining/Player.hpp"
#include "mining/enemy/Attack.hpp"
#include "mining/enemy/AttackRenderer.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Element.hpp"
#include "mining/world/HitEffects.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

using mining::enemy::AttackRenderer;
using mining::enemy::Enemy;
using mining::world::Element;

class AttackRendererHitsLiveTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    // Fire burns ice; ice shrugs off ice.
    for (const char* def : {"<element id='live_fire'><critical id='live_ice'/></element>",
                            "<element id='live_ice'><resist id='live_ice'/></element>"})
      Element::loadElement(Element::fromXML(rt::Ref<orvexfl::IXml>(
          rt::make<orvexfl::XmlPath>(model_test::element(def), rt::String("data/core/")))));
  }
  void TearDown() override {
    Element::reset();
    LocalPlayerFixture::TearDown();
  }
  rt::Ref<Enemy> placed(const std::string& attrs, const std::string& inner, int32_t x) {
    auto d = rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        model_test::element("<enemy id='live_" + std::to_string(x) + "' " + attrs + ">" + inner + "</enemy>"),
        rt::String("data/core/"))));
    rt::Ref<Enemy> e = rt::cast<Enemy>(d->create(rt::Dynamic(x), rt::Dynamic(0)));
    field->addObject(e);
    return e;
  }
  // A ranged attack of this damage (no knockback, no touch test) over an element of these attributes.
  static rt::Ref<mining::enemy::Attack> attack(int32_t damage, const std::string& attrs) {
    auto a = rt::make<mining::enemy::Attack>(damage, rt::String("projectile"));
    a->xml = rt::Xml::parseElement(rt::String("<attack " + attrs + "/>"));
    return a;
  }
};

TEST_F(AttackRendererHitsLiveTest, AnEnemysBlowOnAnEnemyGoesByElementCriticalAndArmour) {
  struct Case {
    const char* attrs;  // of the attack (damage 5); the target has defence 1 and the element ice
    int dealt;
  };
  const Case cases[] = {
      {"", 4},                               // the defence takes 1
      {"element='live_fire'", 8},            // fire is critical on ice: twice
      {"element='live_ice'", 2},             // ice resists ice: half
      {"critical='true'", 8},                // a critical hit: twice
      {"ignoreArmor='true'", 5},             // past the armour
      {"element='live_fire' ignoreArmor='true'", 10},
  };
  rt::Ref<Enemy> by = placed("health='20'", "", -64);
  for (const Case& c : cases) {
    rt::Ref<Enemy> target = placed("health='40' defense='1' element='live_ice'", "", 64);
    const int32_t before = target->health;
    const int32_t dealt = AttackRenderer::handleAttack(field, nullptr, by, -1, target,
                                                       attack(5, c.attrs), nullptr,
                                                       rt::Dynamic());
    EXPECT_EQ(dealt, c.dealt) << c.attrs;
    EXPECT_EQ(target->health, before - c.dealt) << c.attrs;
    EXPECT_FALSE(mining::world::HitEffects::current) << c.attrs;
    field->removeObject(target);
  }
}

TEST_F(AttackRendererHitsLiveTest, AKillLeavesTheAreaAndSpillsLootOnlyForANonPlayer) {
  for (bool byPlayer : {false, true}) {
    rt::Ref<Enemy> target = placed("health='3'", "<loot id='dirt' count='1'/>", 64);
    rt::Ref<mining::world::Object> by;
    if (byPlayer) {
      rt::Ref<mining::Player> p = local();
      p->paused->set(rt::Dynamic(false));
      field->addObject(p);
      by = p;
    } else {
      by = placed("health='20'", "", -64);
    }
    const int32_t lootBefore = field->objects->getLiveCount(rt::String("dirt"));
    EXPECT_EQ(AttackRenderer::handleAttack(field, nullptr, by, -1, target, attack(5, "ignoreArmor='true'"),
                                           nullptr, rt::Dynamic()),
              3)
        << byPlayer;
    EXPECT_LE(target->health, 0) << byPlayer;
    EXPECT_FALSE(field->objects->contains(target.get())) << byPlayer;
    // A player's kill spills its loot through the player's own path, not here.
    EXPECT_EQ(field->objects->getLiveCount(rt::String("dirt")) - lootBefore, byPlayer ? 0 : 1) << byPlayer;
  }
}

TEST_F(AttackRendererHitsLiveTest, AnEnemysBlowHurtsThePlayerAndHealsTheEnemyByItsSteal) {
  rt::Ref<mining::Player> p = local();
  p->paused->set(rt::Dynamic(false));
  field->addObject(p);
  rt::Ref<Enemy> by = placed("health='20'", "", -64);
  by->health = 5;
  const int32_t before = p->health;
  ASSERT_GE(before, 7);
  const int32_t dealt = AttackRenderer::handleAttack(field, nullptr, by, -1, p,
                                                     attack(6, "ignoreArmor='true' critical='false' hpSteal='0.5'"), nullptr,
                                                     rt::Dynamic());
  EXPECT_EQ(dealt, 6);
  EXPECT_EQ(p->health, before - 6);
  EXPECT_EQ(by->health, 5 + 3);
}

}  // namespace
