/*
 * Checks what eating does to a player, both when asked for and when the game does it to avert a
 * loss. Foods are built from short item definitions and put in the inventory, then eaten through
 * an entry that states a count, and the tests compare vitals, remaining items, popups and prompts.
 * The automatic part goes through the loss methods or autoHeal, which pick a food by themselves if
 * the static settings allow it. The expected numbers rest on the fixture's player, who has at most
 * 20 health and 25 stamina.
 */
#include <string>
#include <vector>

#include "mining/item/ItemValueCt.hpp"
#include "mining/support/VitalsFixture.hpp"
#include "mining/ui/Prompt.hpp"
#include "mining/world/Object.hpp"

using mining::Player;
using mining::item::ItemInfo;
using mining::item::ItemValueCt;
using vitalstest::VitalsFixture;

namespace {

class PlayerEatingTest : public VitalsFixture {
 protected:
  void SetUp() override {
    VitalsFixture::SetUp();
    // Both settings are static and some tests switch them off, so they are turned on again before
    // every test.
    Player::AUTO_HEAL = true;
    Player::AUTO_STAMINA = true;
    player->paused->set(rt::Dynamic(false));
  }
  // A food held `count` times by the player.
  rt::Ref<ItemInfo> food(const std::string& id, const std::string& attrs, int32_t count = 1,
                         const std::string& children = "") {
    // The eat action is always written here, so a case that needs a different action has to build
    // its item itself. With a count of 0 the definition is loaded but nothing is put in the
    // inventory.
    rt::Ref<ItemInfo> info =
        item("<item id=\"" + id + "\" action=\"eat\" " + attrs + ">" + children + "</item>");
    if (count > 0) player->inventory->addItems(info, count);
    return info;
  }
  static rt::Ref<ItemValueCt> stack(const rt::Ref<ItemInfo>& info, int32_t count) {
    // The count is only what the entry claims. It is not tied to the inventory, which lets a test
    // build an entry that has gone stale.
    return rt::make<ItemValueCt>(info, count, 0, rt::String());
  }
  int32_t held(const rt::Ref<ItemInfo>& info) { return player->inventory->getItemCount(info); }
  // The prompts on the screen.
  std::vector<rt::Ref<mining::ui::Prompt>> prompts() {
    std::vector<rt::Ref<mining::ui::Prompt>> out;
    find(app->container, out);
    return out;
  }
  static void find(const rt::Ref<platform::display::DisplayObjectContainer>& c,
                   std::vector<rt::Ref<mining::ui::Prompt>>& out) {
    // The recursion passes every child on as a container; one that is not a container arrives here
    // as null and ends that branch. Prompts are searched too, so a nested one would be found.
    if (!c) return;
    for (int32_t i = 0; i < c->get_numChildren(); ++i) {
      rt::Ref<platform::display::DisplayObject> o = c->getChildAt(i);
      if (auto p = rt::as<mining::ui::Prompt>(o)) out.push_back(p);
      find(rt::as<platform::display::DisplayObjectContainer>(o), out);
    }
  }
};

TEST_F(PlayerEatingTest, EatingCapsEachGainAndShowsWhatChanged) {
  rt::Ref<ItemInfo> bread = food("bread", R"(health="10")", 3);
  player->health = 15;
  // One loaf already covers the 5 missing points, so the useful maximum is 1. That is advice and
  // not a limit: eating all 3 still succeeds and uses them up.
  EXPECT_EQ(player->getMaxEat(stack(bread, 3)), 1);
  ASSERT_TRUE(player->eat(stack(bread, 3), 3));
  EXPECT_EQ(player->health, 20);  // 25 of the 30 are lost beyond the maximum
  EXPECT_EQ(held(bread), 0);
  EXPECT_EQ(popups(), std::vector<std::string>{"[tile=health] +5"});
}

TEST_F(PlayerEatingTest, ThePopupListsTheDeclaredStatBuffsTimesTheCount) {
  rt::Ref<ItemInfo> berry = food("berry", R"(health="5")", 2, R"(<stat id="oxygen" value="1"/>)");
  player->health = 17;
  ASSERT_TRUE(player->eat(stack(berry, 2), 2));
  // The health part shows the real gain, 17 to 20, not the 10 that two berries offer. The stat
  // part is the declared 1 times the 2 eaten.
  EXPECT_EQ(popups(), std::vector<std::string>{"[tile=health] +3 [tile=stat.oxygen] +2"});
}

TEST_F(PlayerEatingTest, NothingIsEatenWhileFullOrForABadCount) {
  rt::Ref<ItemInfo> bread = food("bread", R"(health="10")", 2);
  player->health = 5;
  EXPECT_FALSE(player->eat(stack(bread, 2), 3));
  EXPECT_FALSE(player->eat(stack(bread, 2), 0));
  // While the "full" stat is buffed even a valid count is refused. As with a count above the
  // entry's or one of 0, nothing is consumed and no prompt opens.
  player->stats->get("full")->tempBuff(1, 10);
  EXPECT_FALSE(player->eat(stack(bread, 2), 1));
  EXPECT_EQ(player->health, 5);
  EXPECT_EQ(held(bread), 2);
  EXPECT_TRUE(prompts().empty());
}

TEST_F(PlayerEatingTest, AStaleEntryEatsNothingBeyondWhatIsStillHeld) {
  // The entry was taken when the prompt opened; two of the three went
  // elsewhere before the count was confirmed.
  rt::Ref<ItemInfo> bread = food("bread", R"(health="2")", 3);
  player->health = 5;
  rt::Ref<ItemValueCt> entry = stack(bread, 3);
  player->inventory->addItems(bread, -2);
  EXPECT_FALSE(player->eat(entry, 3));
  // Two are within the entry's count but more than the one still held. The request is refused
  // whole instead of being cut down to 1.
  EXPECT_FALSE(player->eat(entry, 2));
  EXPECT_EQ(player->health, 5);
  EXPECT_EQ(held(bread), 1);
  ASSERT_TRUE(player->eat(entry, 1));
  EXPECT_EQ(player->health, 7);
  EXPECT_EQ(held(bread), 0);
}

TEST_F(PlayerEatingTest, AnItemThatOnlyHurtsOffersToDropItInstead) {
  rt::Ref<ItemInfo> poison = food("poison", R"(health="-4")", 2);
  // A maximum of 0 is what separates this from a bad count: the call also returns false and keeps
  // the items, but it opens a prompt.
  EXPECT_EQ(player->getMaxEat(stack(poison, 2)), 0);
  EXPECT_FALSE(player->eat(stack(poison, 2), 2));
  EXPECT_EQ(player->health, 20);
  EXPECT_EQ(held(poison), 2);
  std::vector<rt::Ref<mining::ui::Prompt>> shown = prompts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->text->get().toString().std(), "This would have no effect.\nDrop it instead?");
}

TEST_F(PlayerEatingTest, EatingStartsTheDifficultysCooldownAndNeverShortensOne) {
  player->difficulty = rt::make<mining::DifficultyMode>(rt::EmptyTag{});
  player->difficulty->eatCooldown = 30;
  rt::Ref<ItemInfo> bread = food("bread", R"(health="10")", 2);
  player->health = 5;
  ASSERT_TRUE(player->eat(stack(bread, 2), 1));
  EXPECT_EQ(player->stats->get("full")->temp_buff_time, 30);
  // The running cooldown is now longer than the difficulty's 30, so eating must leave it at 40.
  // With a difficulty value of 0, further down, no cooldown starts at all.
  player->stats->get("full")->temp_buff_time = 40;
  player->onEat();
  EXPECT_EQ(player->stats->get("full")->temp_buff_time, 40);
  player->difficulty->eatCooldown = 0;
  player->stats->get("full")->temp_buff_time = 0;
  player->onEat();
  EXPECT_EQ(player->stats->get("full")->temp_buff_time, 0);
}

TEST_F(PlayerEatingTest, MaxEatCountsWhatIsMissing) {
  struct Case {
    const char* name;
    const char* attrs;
    const char* children;
    int32_t count, expected;
  };
  // These values set what is missing: 9 health, 5 stamina and no oxygen, a speed buff with 5 left
  // to run, and luck at 3.
  player->health = 11;
  player->stamina = 20;
  player->oxygen = 10;
  player->stats->get("speed")->tempBuff(1, 5);
  player->stats->get("luck")->permaBuff(3);
  // The count is the need divided by the gain, rounded up and limited to the stack: 9 / 4 gives 3,
  // and luck from 3 to 8 in steps of 2 gives 3. Fifty percent of 20 is 10, so one is enough. A
  // timed buff is worth one item if it outlasts the 5 left, and a gain of 0 counts as no use.
  const Case cases[] = {
      {"heal 4 for 9", R"(health="4")", "", 5, 3},
      {"heal more than held", R"(health="1")", "", 5, 5},
      {"stamina 2 for 5", R"(stamina="2")", "", 9, 3},
      {"oxygen full", R"(oxygen="3")", "", 9, 0},
      {"half health in percent", R"(health="50" health_p="true")", "", 9, 1},
      {"timed buff longer", "", R"(<stat id="speed" value="1" time="10"/>)", 4, 1},
      {"timed buff shorter", "", R"(<stat id="speed" value="1" time="3"/>)", 4, 0},
      {"permanent buff", "", R"(<stat id="strength" value="1"/>)", 4, 4},
      {"buff up to a maximum", "", R"(<stat id="luck" value="2" max="8"/>)", 9, 3},
      {"buff of 0 up to a maximum", "", R"(<stat id="luck" value="0" max="8"/>)", 9, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::Ref<ItemInfo> info = food("f" + std::to_string(n++), c.attrs, 0, c.children);
    EXPECT_EQ(player->getMaxEat(stack(info, c.count)), c.expected);
  }
}

TEST_F(PlayerEatingTest, ABlowThatWouldKillEatsTheSmallestHealingThatSaves) {
  rt::Ref<mining::world::Object> enemy = rt::make<mining::world::Object>(nullptr, 0, 0);
  rt::Ref<ItemInfo> small = food("small", R"(health="5")", 1);
  rt::Ref<ItemInfo> big = food("big", R"(health="20")", 1);
  player->health = 10;
  player->loseHealth(13, 0, rt::Dynamic(enemy));  // would leave -3: the heal-5 item saves
  EXPECT_EQ(player->health, 2);
  EXPECT_EQ(held(small), 0);
  EXPECT_EQ(held(big), 1);
  EXPECT_EQ(notices(), 1);
  // The heal comes before the blow and is capped: 2 + 20 stops at 20, and 20 - 12 leaves 8, not
  // 10.
  player->loseHealth(12, 0, rt::Dynamic(enemy));  // would leave -10: only the heal-20 item saves
  EXPECT_EQ(player->health, 8);
  EXPECT_EQ(held(big), 0);
}

TEST_F(PlayerEatingTest, AutomaticHealingForHealth) {
  struct Case {
    const char* name;
    const char* attrs;
    int32_t health, newHealth, expected;
  };
  // The result is the new health plus what was really gained, and 0 means nothing was eaten. At 18
  // health the test -3 + 5 = 2 passes, but only 2 points fit below the maximum, so -3 + 2 = -1
  // comes back.
  const Case cases[] = {
      {"survives", R"(health="5")", 10, -3, 2},
      {"the cap is not part of the test", R"(health="5")", 18, -3, -1},
      {"full health is not saved", R"(health="5")", 20, -3, 0},
      {"too little", R"(health="2")", 10, -3, 0},
      {"autoEat false", R"(health="5" autoEat="false")", 10, -3, 0},
      {"no eat action", R"(health="5" action="use")", 10, -3, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new player for each case, since food left uneaten by an earlier case could otherwise save
    // this one.
    player = makePlayer();
    app->player = player;
    // The eat action is added only if the case names none; otherwise the element would carry the
    // attribute twice.
    rt::Ref<ItemInfo> info = item("<item id=\"a" + std::to_string(n++) + "\" " +
                                  (std::string(c.attrs).find("action") == std::string::npos ? "action=\"eat\" " : "") +
                                  c.attrs + "/>");
    player->inventory->addItems(info, 1);
    player->health = c.health;
    EXPECT_EQ(player->autoHeal(c.newHealth), c.expected);
  }
}

TEST_F(PlayerEatingTest, HealthPriorityComesBeforeTheSizeOfTheHeal) {
  rt::Ref<ItemInfo> late = food("late", R"(health="3" autoEat="2")", 1);
  rt::Ref<ItemInfo> big = food("big", R"(health="9")", 1);
  player->health = 10;
  EXPECT_EQ(player->autoHeal(-1), 8);  // the priority-0 item first, though it heals more
  EXPECT_EQ(held(big), 0);
  EXPECT_EQ(held(late), 1);
  // The late item is still held and would save, as -1 + 3 is above 0, so the result of 0 comes
  // from the setting alone.
  Player::AUTO_HEAL = false;
  EXPECT_EQ(player->autoHeal(-1), 0);
}

TEST_F(PlayerEatingTest, AStaminaShortfallEatsAHealingItemOnlyWhenCritical) {
  rt::Ref<ItemInfo> meal = food("meal", R"(stamina="10" health="4")", 1);
  player->stamina = 2;
  player->health = 10;
  player->loseStamina(5);  // 3 short of 10 health: not critical, the meal is not eaten
  EXPECT_EQ(held(meal), 1);
  EXPECT_EQ(player->health, 7);
  player->stamina = 0;
  // A shortfall is paid in health, and 9 would exceed the 7 left. The meal comes first: 0 + 10 - 9
  // leaves 1 stamina, and health only gains 4.
  player->loseStamina(9);  // 9 short of 7 health: critical
  EXPECT_EQ(held(meal), 0);
  EXPECT_EQ(player->stamina, 1);
  EXPECT_EQ(player->health, 11);
}

TEST_F(PlayerEatingTest, AutomaticOxygenNeedsTheStaminaSetting) {
  rt::Ref<ItemInfo> air = food("air", R"(oxygen="5" autoEat="false")", 2);
  // Raises the maximum to 50 so that the player outlives the 40 damage and the loss can be read
  // off.
  player->stats->get("health")->permaBuff(30);
  player->health = 50;
  player->oxygen = 1;
  Player::AUTO_STAMINA = false;
  player->loseOxygen(3);
  EXPECT_EQ(held(air), 2);
  EXPECT_EQ(player->health, 10);  // 2 short: 40 damage
  player = makePlayer();
  app->player = player;
  player->inventory->addItems(air, 1);
  Player::AUTO_STAMINA = true;
  player->oxygen = 1;
  player->oxygenWarning = false;
  // The food is used although it says autoEat="false", which held back healing for health. It is
  // eaten before the loss: 1 + 5 - 3 = 3, so no health is lost.
  player->loseOxygen(3);
  EXPECT_EQ(held(air), 0);
  EXPECT_EQ(player->oxygen, 3);
  EXPECT_EQ(player->health, 20);
  EXPECT_TRUE(player->oxygenWarning);
}

TEST_F(PlayerEatingTest, FullRestoreFillsHealthAndStaminaOnly) {
  player->health = 3;
  player->stamina = 1;
  player->oxygen = 2;
  player->fullRestore();
  EXPECT_EQ(player->health, 20);
  EXPECT_EQ(player->stamina, 25);
  EXPECT_EQ(player->oxygen, 2);
}

}  // namespace
