// An enemy the player can strike: with a melee weapon that hurts it the hover
// text offers the attack; an enemy the player cannot see cannot be hurt, so
// the weapon is not offered.

#include <string>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/EquipFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/XmlPath.hpp"

namespace {

using mining::enemy::Enemy;

class EnemyStrikeTest : public equiptest::EquipFixture {
 protected:
  rt::Ref<Enemy> placed(const std::string& id) {
    auto d = rt::make<mining::enemy::EnemyInfo>(rt::Ref<orvexfl::IXml>(rt::make<orvexfl::XmlPath>(
        model_test::element("<enemy id='" + id + "' health='10'/>"), rt::String("data/core/"))));
    rt::Ref<Enemy> e = rt::cast<Enemy>(d->create(rt::Dynamic(64), rt::Dynamic(48)));
    field->addObject(e);
    return e;
  }
};

TEST_F(EnemyStrikeTest, TheHoverTextOffersTheAttackOnlyWithAWeaponThatHurtsTheEnemy) {
  ASSERT_TRUE(playertest::loadCoreTexts("enemy_core.xml"));
  rt::Ref<Enemy> wolf = placed("wolf");
  EXPECT_TRUE(wolf->getAction(player).isNull());  // no weapon
  give(def("<item id='sword' slot='weapon' attack='4'><action id='equip'/></item>"), 1);
  ASSERT_TRUE(player->getMeleeWeapon(wolf));
  auto text = wolf->getAction(player).as<orvex::common::mutables::Mutable>();
  ASSERT_TRUE(text);
  EXPECT_EQ(text->get().toString().std(), "Attack");
  // Hidden from a player who does not see hidden things: no blow can hurt it.
  player->viewHidden->set(rt::Dynamic(false));
  wolf->setHidden(true);
  EXPECT_FALSE(player->getMeleeWeapon(wolf));
  EXPECT_TRUE(wolf->getAction(player).isNull());
  wolf->doOperate(player);  // nothing to strike with: no use starts
}

}  // namespace
