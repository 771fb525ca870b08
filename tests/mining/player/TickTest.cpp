/*
 * Runs the player's one-second tick and the wearing down of single items, on a player with the
 * slots head, body and tool. A tick charges the running costs of worn items, lets one item hide
 * the player and counts timed buffs down. The slot that hides is remembered between ticks, and its
 * item is free of running cost from the next tick on. Buffs are counted down under a global flag
 * that has to return to its former value even on a throw. Wear is written to the slot for an
 * equipped item and to the inventory stack for a loose one.
 */
#include <string>
#include <vector>

#include "mining/item/Item.hpp"
#include "mining/support/VitalsFixture.hpp"
#include "orvexfl/TouchAdapter.hpp"

using mining::Player;
using mining::item::Item;
using mining::item::ItemInfo;
using vitalstest::VitalsFixture;

namespace {

class PlayerTickTest : public VitalsFixture {
 protected:
  void SetUp() override {
    VitalsFixture::SetUp();
    // The order matters: the search for a hiding item follows it, so head comes before body.
    slots({rt::String("head"), rt::String("body"), rt::String("tool")});
  }
};

TEST_F(PlayerTickTest, RunningCostsArePaidExceptByTheItemThatHides) {
  rt::Ref<ItemInfo> lamp = item(R"(<item id="lamp" slot="head"><equipCost stamina="2"/></item>)");
  rt::Ref<ItemInfo> cloak =
      item(R"(<item id="cloak" slot="body" hide="true" durability="40"><equipCost stamina="3"/></item>)");
  wear(lamp);
  rt::Ref<Item> worn = wear(cloak);
  int updates = 0;
  worn->addEventListener(rt::Atom("update_value"), rt::fn([&updates](rt::Dynamic) {
                           ++updates;
                           return rt::Dynamic();
                         }));
  player->handleSecond();  // both pay, then the cloak hides the player
  // The first tick takes 2 + 3 = 5 and leaves 20. The second takes only the lamp's 2 and leaves
  // 18.
  EXPECT_EQ(player->stamina, 20);
  EXPECT_EQ(player->hidden->get().toString().std(), "body");
  // Starting to hide sets the cloak's value to its full durability of 40, with one update event.
  // Staying hidden does not change it again.
  EXPECT_EQ(worn->value, 40);
  EXPECT_EQ(updates, 1);
  player->handleSecond();  // the hiding cloak pays nothing now
  EXPECT_EQ(player->stamina, 18);
  EXPECT_EQ(worn->value, 40);
}

TEST_F(PlayerTickTest, OnlyTheFirstHidingItemInSlotOrderHides) {
  rt::Ref<ItemInfo> hood = item(R"(<item id="hood" slot="head" hide="true" durability="5"/>)");
  rt::Ref<ItemInfo> cloak = item(R"(<item id="cloak" slot="body" hide="true" durability="9"/>)");
  rt::Ref<Item> first = wear(hood);
  rt::Ref<Item> second = wear(cloak);
  player->handleSecond();
  EXPECT_EQ(player->hidden->get().toString().std(), "head");
  // The hood takes its own durability, 5, as value. The cloak was not chosen and stays at 0.
  EXPECT_EQ(first->value, 5);
  EXPECT_EQ(second->value, 0);
}

TEST_F(PlayerTickTest, TheTickCountsBuffsDownWithTheLocalChangeFlagRaised) {
  player->stats->get("full")->tempBuff(1, 2);
  bool during = false;
  player->stats->addEventListener(rt::Atom("update_time"), rt::fn([&during](rt::Dynamic) {
                                    during = orvexfl::TouchAdapter::__is_action_key;
                                    return rt::Dynamic();
                                  }));
  // Lowered beforehand, so that the value seen by the listener can only come from the tick.
  orvexfl::TouchAdapter::__is_action_key = false;
  player->handleSecond();
  EXPECT_TRUE(during);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  // The buff was given 2 seconds and one tick has passed.
  EXPECT_EQ(player->stats->get("full")->temp_buff_time, 1);

  // Restored on a throw too.
  player->stats->addEventListener(rt::Atom("update_time"), rt::fn([](rt::Dynamic) -> rt::Dynamic {
                                    rt::throwString(rt::String("boom"));
                                  }));
  EXPECT_THROW(player->handleSecond(), rt::Throw);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(PlayerTickTest, WearGoesThroughTheSlotWhenEquippedElseThroughTheInventory) {
  rt::Ref<ItemInfo> pick = item(R"(<item id="pick" slot="tool" durability="100"/>)");
  rt::Ref<Item> worn = wear(pick);
  player->increaseValue(worn, 7);
  EXPECT_EQ(player->equipment->getItem(rt::String("tool"))->value, 7);

  player->inventory->addItems(pick, 1, 30);
  // A separate object describing the inventory's stack: same definition, value 30 and no custom
  // name, which is how the stack is found.
  auto loose = rt::make<Item>(pick, 30, rt::String());
  int updates = 0;
  loose->addEventListener(rt::Atom("update_value"), rt::fn([&updates](rt::Dynamic) {
                            ++updates;
                            return rt::Dynamic();
                          }));
  // An amount of 0 leaves the stack alone and fires no event.
  Player::_increaseValue(rt::Dynamic(player), loose, 0);
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(player->inventory->getItemValueCount(pick, 30, rt::String()), 1);
  // The one pick moves from the stack of value 30 to one of 30 + 5 = 35, and the loose object
  // follows. The equipped pick of the same kind keeps its 7.
  Player::_increaseValue(rt::Dynamic(player), loose, 5);
  EXPECT_EQ(loose->value, 35);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(player->inventory->getItemValueCount(pick, 30, rt::String()), 0);
  EXPECT_EQ(player->inventory->getItemValueCount(pick, 35, rt::String()), 1);
  EXPECT_EQ(player->equipment->getItem(rt::String("tool"))->value, 7);
}

}  // namespace
