// Clicking an enemy: this game's own player, holding a melee weapon that can
// hurt it, swings at it at once; nothing happens for anybody else or without
// such a weapon.

#include <gtest/gtest.h>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/support/AsciiArea.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Xml.hpp"

namespace {

class EnemyClickTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    def("<item id='click_sword' type='weapon' slot='weapon' attack='5' durability='100' melee_range='1'>"
        "<action id='equip'/></item>");
    enter(ascii_area::AsciiArea{{"     ", "#####"}}, 3, 0);
  }
  rt::Ref<mining::enemy::Enemy> wolf(int32_t column) {
    auto info = rt::make<mining::enemy::EnemyInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<enemy id='click_wolf' health='50'/>")), rt::String("data/")));
    rt::Ref<mining::enemy::Enemy> e = rt::make<mining::enemy::Enemy>(info, column * 16, 0);
    area->addObject(e);
    return e;
  }
};

TEST_F(EnemyClickTest, ClickingSwingsThisGamesPlayersMeleeWeaponAtTheEnemy) {
  face(1);  // facing left, towards the enemy
  rt::Ref<mining::enemy::Enemy> e = wolf(2);
  struct Case {
    const char* name;
    bool armed, ownPlayer, swings;
  };
  const Case cases[] = {
      {"no weapon", false, true, false},
      {"another game's player", true, false, false},
      {"this game's armed player", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.armed && !me->getMeleeWeapon(e)) equip("click_sword");
    app->player = c.ownPlayer ? rt::Ref<rt::Object>(me) : nullptr;
    e->doOperate(me);
    app->player = me;
    EXPECT_EQ(sprite->anim_id == rt::String("action"), c.swings);
    EXPECT_EQ(static_cast<bool>(sprite->equipComplete), c.swings);
  }
  // The swing lands after its delay.
  for (int i = 0; i < 12 && e->health == 50; ++i) frame(1);
  EXPECT_LT(e->health, 50);
}

}  // namespace
