/*
 * Blows are dealt through Player::loseHealth, and the tests check who pays for them: health,
 * stamina, stored power or the shield's wear. The fixture's player is the local one and starts
 * each test with 20 health and 25 stamina. A blow first meets the gates for remote, paused and
 * invulnerable players, then the raised shield if there is an attacker, and what is left comes off
 * health.
 */
#include <string>
#include <vector>

#include "mining/LoseHealthEvent.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/Storage.hpp"
#include "mining/support/VitalsFixture.hpp"
#include "mining/world/Object.hpp"

using mining::Player;
using vitalstest::VitalsFixture;

namespace {

class PlayerDamageTest : public VitalsFixture {
 protected:
  void SetUp() override {
    VitalsFixture::SetUp();
    // A new player starts paused, and a paused player loses no health, so without this the blows
    // would do nothing.
    player->paused->set(rt::Dynamic(false));
    enemy = rt::make<mining::world::Object>(nullptr, 0, 0);
  }
  // Puts the item straight into the player's shield value, without going through an equipment
  // slot.
  void raise(const std::string& xml, int32_t value = 0) {
    rt::Ref<mining::item::ItemInfo> info = item(xml);
    player->shield->set(rt::Dynamic(rt::make<mining::item::Item>(info, value, rt::String())));
  }
  rt::Ref<mining::world::Object> enemy;
};

// Since makePlayer doesn't make its result the app's player, this one counts as remote: the call
// returns 0, health stays at 20, and the arguments travel unchanged in the event.
TEST_F(PlayerDamageTest, ARemotePlayersBlowGoesOutAsAnEventForItsOwnGame) {
  rt::Ref<Player> remote = makePlayer();
  rt::Ref<mining::LoseHealthEvent> seen;
  remote->addEventListener(rt::Atom("lose_health"), rt::fn([&seen](rt::Dynamic e) {
                             seen = e.as<mining::LoseHealthEvent>();
                             return rt::Dynamic();
                           }));
  EXPECT_EQ(remote->loseHealth(5, 9, rt::Dynamic(enemy), nullptr, -1.5, false), 0);
  EXPECT_EQ(remote->health, 20);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->delta, 5);
  EXPECT_EQ(seen->flags, 9);
  EXPECT_EQ(seen->attacker.object(), enemy.get());
  EXPECT_EQ(seen->scaleX, -1.5);
  EXPECT_FALSE(seen->playSFX);
}

TEST_F(PlayerDamageTest, PausedAndInvulnerablePlayersTakeNothing) {
  player->paused->set(rt::Dynamic(true));
  EXPECT_EQ(player->loseHealth(5, 0, rt::Dynamic(enemy)), 0);
  player->paused->set(rt::Dynamic(false));
  player->stats->get("invulnerable")->tempBuff(1, 5);
  EXPECT_EQ(player->loseHealth(5, 0, rt::Dynamic(enemy)), 0);
  EXPECT_EQ(player->loseHealth(5), 0);
  EXPECT_EQ(player->health, 20);
  player->stats->get("invulnerable")->clearTempBuff();
  EXPECT_EQ(player->loseHealth(5), 5);
  EXPECT_EQ(player->health, 15);
}

TEST_F(PlayerDamageTest, DamageWithoutAnAttackerPassesTheShield) {
  // With an attacker, a defense of 50 would swallow this blow of 4; without one, neither defense
  // nor stamina is touched.
  raise(R"(<item id="guard" slot="shield" defense="50" block="stamina"/>)");
  EXPECT_EQ(player->loseHealth(4), 4);
  EXPECT_EQ(player->health, 16);
  EXPECT_EQ(player->stamina, 25);
}

// The ways a raised shield pays for a blow of 6 (after its defense of 1,
// 5 is left; a critical blow is doubled by the world object's rules).
TEST_F(PlayerDamageTest, ShieldPaths) {
  struct Case {
    const char* name;
    const char* shield;
    int32_t flags;
    int32_t power;  // the "power" storage's value, -1: no power storage
    int32_t health, stamina, powerAfter;
    bool blocked;
  };
  // In the partly covered row the 5 points cost 3 power each: 7 power pays for two, 1 remains, and
  // the other 3 points take health to 17. An uncovered critical blow skips the defense too, 20 -
  // 12 = 8, while a covered one costs the same 5 stamina as a plain blow.
  const Case cases[] = {
      {"stamina with a stat", R"(block="stamina" blockCost="2" staminaStat="guard")", 0, -1, 20, 20, -1, true},
      {"stamina, plain cost", R"(block="stamina")", 0, -1, 20, 20, -1, true},
      {"power, partly covered", R"(block="power" blockCost="3")", 0, 7, 17, 25, 1, false},
      {"power, free block", R"(block="power" blockCost="0")", 0, 7, 20, 25, 7, true},
      {"power, not a number", R"(block="power" blockCost="x")", 0, 7, 20, 25, 7, true},
      {"unknown storage", R"(block="mana")", 0, -1, 15, 25, -1, false},
      {"worn shield", R"()", 0, -1, 20, 25, -1, true},
      {"critical, not omnidirectional", R"(block="stamina")", 1, -1, 8, 25, -1, false},
      {"critical, omnidirectional", R"(block="stamina" omnidirectional="true")", 1, -1, 20, 20, -1, true},
      {"ignores armor, not covered", R"(block="stamina")", 2, -1, 14, 25, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player = makePlayer();
    // The new player must become the app's own, or its blows would only go out as events.
    app->player = player;
    player->paused->set(rt::Dynamic(false));
    player->stats->get("guard")->permaBuff(5);
    if (c.power >= 0) {
      item(R"(<item id="cell" storage="power" durability="10" action="use"/>)");
      // An item's value counts what is used up, so 7 power from a durability of 10 needs a value
      // of 3.
      player->inventory->addItems(mining::item::ItemInfo::_get(rt::String("cell")), 1, 10 - c.power);
      player->getStorage(rt::String("power"))->update();
    }
    // The row's name goes into the id, which gives each row a definition of its own.
    raise(std::string(R"(<item id="s)") + c.name + R"(" slot="shield" defense="1" )" + c.shield + "/>");
    player->loseHealth(6, c.flags, rt::Dynamic(enemy));
    EXPECT_EQ(player->health, c.health);
    EXPECT_EQ(player->stamina, c.stamina);
    if (c.powerAfter >= 0) { EXPECT_EQ(player->getPower(), c.powerAfter); }
  }
}

TEST_F(PlayerDamageTest, AShieldWithoutABlockWearsByTheBlowAndTakesTheDifficultysShare) {
  player->difficulty = rt::make<mining::DifficultyMode>(rt::EmptyTag{});
  // The cap limits what the shield holds back, not its wear: of 6 points it stops 4 and health
  // drops to 18, yet the wear is the full 6.
  player->difficulty->maxShieldBlock = 4;
  slots({rt::String("shield")});
  player->shield->set(
      rt::Dynamic(wear(item(R"(<item id="buckler" slot="shield" defense="1" durability="50"/>)"))));
  player->loseHealth(7, 0, rt::Dynamic(enemy));  // 6 after the defense: 6 wear, 2 go on
  EXPECT_EQ(player->equipment->getItem(rt::String("shield"))->value, 6);
  EXPECT_EQ(player->health, 18);
}

// The player itself counts as an attacker, so the shield applies. Its defense of 10 exceeds the
// blow of 5, and the result stops at 0 instead of healing.
TEST_F(PlayerDamageTest, APlayerHurtingItselfIsStillBlocked) {
  raise(R"(<item id="guard" slot="shield" defense="10"/>)");
  EXPECT_EQ(player->loseHealth(5, 0, rt::Dynamic(player)), 0);
  EXPECT_EQ(player->health, 20);
}

}  // namespace
