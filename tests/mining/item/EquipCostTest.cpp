/*
 * Checks what a worn item costs its wearer: reading a cost from XML, the conditions that switch it
 * off, whether it can be paid, the payment itself, and its texts. Three calls carry most tests:
 * `cancelRun` tells that a condition is not met, `canRun` that nothing stands in the way of
 * paying, and `run` pays. Positive amounts take from the player and negative ones give. The
 * fixture supplies a player with four equipment slots and a sunlit area, which the player joins
 * only through `enterArea`. The last tests go through the player's own second and the info
 * display.
 */
#include "mining/item/EquipCost.hpp"

#include <gtest/gtest.h>

#include "mining/support/StorageItems.hpp"


#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/Storage.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Generate.hpp"
#include "mining/renderer/Parallax.hpp"
#include "tiles/Tile.hpp"
#include "runtime/Xml.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Function.hpp"
#include "runtime/Xml.hpp"

using mining::Player;
using mining::item::EquipCost;
using mining::item::EquipmentSlots;
using mining::item::ItemInfo;

namespace {

// Wraps the parsed text the way the constructors here expect it, as an XML node paired with a data
// path.
rt::Ref<orvexfl::IXml> view(const std::string& text) {
  return rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("data/core/"));
}

// Takes only the attributes, so a test states just the part of the cost it is about. An empty
// string gives a cost without amounts or conditions.
rt::Ref<EquipCost> cost(const std::string& attrs) { return rt::make<EquipCost>(view("<equipCost " + attrs + "/>")); }

class EquipCostTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    // The definition's 10 health and 20 stamina are also the upper limits that healing and gains
    // run into.
    player = rt::make<Player>(nullptr, rt::make<mining::PlayerInfo>(view(R"(<player id="hero" health="10" stamina="20"/>)")),
                              rt::Dynamic(), rt::Dynamic());
    player->health = 10;
    player->stamina = 20;
    player->paused->set(rt::Dynamic(false));  // no window open: the player can be hurt
    app->player = player;
    player->equipment = rt::make<EquipmentSlots>(rt::make<rt::Array<rt::String>>(
        std::vector<rt::String>{rt::String("neck"), rt::String("head"), rt::String("back"), rt::String("feet")}));
    // The cave's sky stands at noon: full sunlight above ground.
    tiles::Tile::setTile(rt::String("sun"), rt::String(""), rt::Xml::parseElement(rt::String("<tile id='sun'/>")));
    // The sun is up from 6 to 18, so the game time of 12 set below falls at the middle of its
    // course.
    mining::renderer::Parallax::loadParallax(
        view(R"(<parallax id="day"><layer><tile id="sun" rise="6" set="18" sun="true"/></layer></parallax>)"));
    app->setGameTime(12);
    mining::world::Generate::set(view(R"(<area id="cave" background="day"/>)"));
    area = rt::make<mining::world::Area>(rt::String("cave"), -1);
  }
  void TearDown() override {
    player = nullptr;
    area = nullptr;
    MainFixture::TearDown();
  }
  // Wears an item defined by `def` in slot "neck" at that value.
  void wear(const std::string& def, int32_t value) {
    wearIn(rt::String("neck"), rt::make<ItemInfo>(view(def)), value);
  }
  // Puts a new item into the slot, replacing one worn there. `value` is the wear: 0 is a whole
  // item, and a value equal to its durability is one worn out.
  void wearIn(const rt::String& slot, const rt::Ref<ItemInfo>& info, int32_t value = 0) {
    player->equipment->forceEquip(slot, rt::Dynamic(player), rt::make<mining::item::Item>(info, value, rt::String()));
  }
  // Row 0 lies in full sunlight. Row 5000 puts `yTile` at 80000, deep enough that no daylight
  // counts.
  void enterArea(int32_t row) {
    player->area = area;
    player->yTile = row * 16;
  }
  rt::Ref<Player> player;
  rt::Ref<mining::world::Area> area;
  const rt::String neck{"neck"};
};

TEST_F(EquipCostTest, ReadsItsFieldsWithTriStateConditions) {
  // A condition has three states: 1 for "true", -1 for any other text such as "yes", and 0 when
  // the attribute is missing and the condition plays no part. A durability that is not a number
  // reads as 0.
  auto c = cost(R"(health="2" stamina="-3" durability="x" storage="oil" cost="5" daylight="true" day="yes"
                   desc=">>Burns oil")");
  EXPECT_EQ(c->health, 2);
  EXPECT_EQ(c->stamina, -3);
  EXPECT_EQ(c->durability, 0);
  EXPECT_EQ(c->storage, rt::String("oil"));
  EXPECT_EQ(c->storageCost, 5);
  EXPECT_EQ(c->daylight, 1);
  EXPECT_EQ(c->day, -1);
  EXPECT_EQ(c->injured, 0);
  EXPECT_EQ(c->full, 0);
  EXPECT_EQ(c->desc, rt::String(">>Burns oil"));
}

TEST_F(EquipCostTest, DayCostIsOffAtNightAndPaidFromFiveToTwenty) {
  enterArea(0);
  auto c = cost(R"(stamina="1" day="true")");
  struct Case { double hour; bool off; };
  // Both ends belong to the day: at exactly 5 and exactly 20 the cost is still due.
  for (Case k : {Case{4.9, true}, Case{5, false}, Case{12, false}, Case{20, false}, Case{20.5, true}}) {
    app->game_time = k.hour;
    EXPECT_EQ(c->cancelRun(player, neck), k.off) << k.hour;
  }
  app->game_time = 2;
  // day="false" turns the condition round, so at 2 in the night this cost applies.
  EXPECT_FALSE(cost(R"(day="false")")->cancelRun(player, neck));
}

TEST_F(EquipCostTest, DaylightFollowsTheSunlightAndIsSkippedOutsideAnArea) {
  auto sun = cost(R"(daylight="true")");
  auto dark = cost(R"(daylight="no")");
  // Without an area neither the daylight cost nor its opposite is cancelled; the condition is
  // passed over, not taken as dark.
  EXPECT_FALSE(sun->cancelRun(player, neck));  // no area: the sky is not asked
  EXPECT_FALSE(dark->cancelRun(player, neck));
  enterArea(0);
  EXPECT_FALSE(sun->cancelRun(player, neck));
  EXPECT_TRUE(dark->cancelRun(player, neck));
  enterArea(5000);
  EXPECT_TRUE(sun->cancelRun(player, neck));
  EXPECT_FALSE(dark->cancelRun(player, neck));
}

TEST_F(EquipCostTest, InjuredCostHealsOnlyWhileHurt) {
  auto heal = cost(R"(health="-3" injured="true")");
  // An unmet condition does not make `canRun` false. The cost counts as payable, and `run` then
  // leaves it out.
  EXPECT_TRUE(heal->canRun(player, neck));
  heal->run(player, neck);
  EXPECT_EQ(player->health, 10);
  player->health = 4;
  heal->run(player, neck);
  EXPECT_EQ(player->health, 7);
}

TEST_F(EquipCostTest, SelfRepairStopsOnceTheItemIsWhole) {
  // A negative durability cost takes wear off the item, and full="false" limits it to a damaged
  // one. At wear 0 the whole cost is dropped, stamina included; at wear 5 the item goes to 4 and
  // stamina from 20 to 18.
  auto mend = cost(R"(durability="-1" stamina="2" full="false")");
  wear(R"(<item id="amulet" durability="100"/>)", 0);
  EXPECT_TRUE(mend->cancelRun(player, neck));
  mend->run(player, neck);
  EXPECT_EQ(player->stamina, 20);
  wearIn(neck, player->equipment->getItem(neck)->info, 5);
  mend->run(player, neck);
  EXPECT_EQ(player->equipment->getItem(neck)->value, 4);
  EXPECT_EQ(player->stamina, 18);
}

TEST_F(EquipCostTest, FullConditionWithoutAnItemIsNotMet) {
  // With the slot empty there is nothing to be whole or damaged, so "true" and "false" are both
  // unmet and no health is taken.
  for (const char* f : {"true", "false"}) {
    auto c = cost(std::string(R"(health="1" full=")") + f + "\"");
    EXPECT_TRUE(c->cancelRun(player, neck)) << f;
    c->run(player, neck);
    EXPECT_EQ(player->health, 10) << f;
  }
}

TEST_F(EquipCostTest, UnbreakableItemNeedsRoomForTheWear) {
  auto wearOne = cost(R"(durability="1")");
  // At wear 100 of 100 an unbreakable item has no room for one more, while 99 leaves exactly
  // enough.
  wear(R"(<item id="lamp" durability="100" breakable="false"/>)", 100);
  EXPECT_FALSE(wearOne->canRun(player, neck));
  wear(R"(<item id="lamp" durability="100" breakable="false"/>)", 99);
  EXPECT_TRUE(wearOne->canRun(player, neck));
  // Without a slot name, or with nothing worn in the slot, there is no item to take the wear and
  // the cost can't be paid.
  EXPECT_FALSE(wearOne->canRun(player, rt::String()));
  EXPECT_FALSE(wearOne->canRun(player, rt::String("feet")));
  // Items are breakable unless marked otherwise, and a breakable one may be worn past its
  // durability, so it does not block.
  wear(R"(<item id="pick" durability="100"/>)", 100);
  EXPECT_TRUE(wearOne->canRun(player, neck));
}

TEST_F(EquipCostTest, StoragePoolIsMadeAndAnnouncedOnFirstUse) {
  int announced = 0;
  player->addEventListener(Player::ADD_STORAGE, rt::nativeFunction([&](rt::Args) {
                             ++announced;
                             return rt::Dynamic();
                           }));
  auto burn = cost(R"(storage="oil" cost="3")");
  // Asking is enough to create the pool. The answer is still no, because the new pool is empty,
  // but the event has gone out and the pool can be looked up.
  EXPECT_FALSE(burn->canRun(player, neck));
  ASSERT_EQ(announced, 1);
  rt::Ref<mining::item::Storage> oil = player->storage->get(rt::String("oil"));
  ASSERT_TRUE(oil);
  minetest::fillStorage(oil, 5);
  EXPECT_TRUE(burn->canRun(player, neck));
  // Paying 3 of 5 leaves 2, too little for a second payment. The cost of -4 then fills the same
  // pool to 6, and no second pool is announced.
  burn->run(player, neck);
  EXPECT_EQ(oil->cached_value, 2);
  EXPECT_FALSE(burn->canRun(player, neck));
  cost(R"(storage="oil" cost="-4")")->run(player, neck);
  EXPECT_EQ(oil->cached_value, 6);
  EXPECT_EQ(announced, 1);
}

TEST_F(EquipCostTest, HealthAndStaminaNeverBlockButArePaid) {
  auto c = cost(R"(health="2" stamina="5")");
  player->health = 1;
  player->stamina = 0;
  // Health 1 against a cost of 2 and stamina 0 against 5 still count as payable; only storage and
  // wear hold a cost back in these tests.
  EXPECT_TRUE(c->canRun(player, neck));
  player->health = 10;
  player->stamina = 20;
  c->run(player, neck);
  EXPECT_EQ(player->health, 8);
  EXPECT_EQ(player->stamina, 15);
  // A gain of 50 on top of 15 stops at the player's limit of 20.
  cost(R"(stamina="-50")")->run(player, neck);
  EXPECT_EQ(player->stamina, 20);
}

TEST_F(EquipCostTest, DescriptionKeyTakesTheFirstConditionsSuffix) {
  struct Case { const char* attrs; const char* key; };
  // The key gets one suffix at most. injured="false" has no suffix of its own and lets the day
  // condition decide, while daylight goes before day. Any daylight text but "true" gives
  // "darkness".
  for (Case k : {Case{"", "cost_per_s"}, Case{R"(injured="true" day="true")", "cost_per_s_injured"},
                 Case{R"(injured="false" day="true")", "cost_per_s_day"}, Case{R"(daylight="x" day="true")", "cost_per_s_darkness"},
                 Case{R"(day="false")", "cost_per_s_night"}, Case{R"(full="true")", "cost_per_s_undamaged"},
                 Case{R"(full="no")", "cost_per_s_damaged"}}) {
    EXPECT_EQ(cost(k.attrs)->getDesc(), rt::Ref<rt::Object>(orvex::common::Lang::getText(
                                             rt::String("item.descriptions"), rt::String(k.key))))
        << k.attrs;
  }
  // A given key replaces the default "cost_per_s", here for a cost counted by tile.
  EXPECT_EQ(cost("")->getDesc(rt::String("cost_per_tile")),
            rt::Ref<rt::Object>(orvex::common::Lang::getText(rt::String("item.descriptions"), rt::String("cost_per_tile"))));
}

TEST_F(EquipCostTest, ValueTextShowsACostNegativeAndAGainWithPlus) {
  // The sign is turned because a positive amount is a loss to the player; 0 gets no sign.
  EXPECT_EQ(EquipCost::valueText(3), rt::String("-3"));
  EXPECT_EQ(EquipCost::valueText(-2), rt::String("+2"));
  EXPECT_EQ(EquipCost::valueText(0), rt::String("0"));
}

}  // namespace

namespace {

TEST_F(EquipCostTest, PlayersSecondPaysEveryWornCostButTheHiddenSlots) {
  wearIn(rt::String("head"), rt::make<ItemInfo>(view(R"(<item id="lamp"><equipCost stamina="2"/></item>)")));
  wearIn(rt::String("back"), rt::make<ItemInfo>(view(R"(<item id="pack"><equipCost stamina="3"/></item>)")));
  wearIn(rt::String("feet"), rt::make<ItemInfo>(view(R"(<item id="boots"/>)")));
  // One second takes 2 for the head and 3 for the back, 20 to 15; the boots have no cost. With
  // "back" hidden only the head's 2 is due, which leaves 13.
  player->handleSecond();
  EXPECT_EQ(player->stamina, 15);
  player->hidden->set(rt::Dynamic(rt::String("back")));
  player->handleSecond();
  EXPECT_EQ(player->stamina, 13);
}

}  // namespace

namespace {

TEST_F(EquipCostTest, InfoWritesOneLinePerPaidPartAndNoneForWear) {
  const rt::Ref<platform::display::Sprite> target = rt::make<platform::display::Sprite>();
  // `addInfo` returns the y position below what it wrote. Wear writes nothing, so the 10 passed in
  // comes back unchanged.
  EXPECT_EQ(cost(R"(durability="3")")->addInfo(target, 200, 0, 10), 10);
  const int32_t one = cost(R"(health="2")")->addInfo(target, 200, 0, 10);
  EXPECT_GT(one, 10);
  const int32_t three = cost(R"(health="2" stamina="1" storage="oil" cost="-5")")->addInfo(target, 200, 0, 10);
  // Heights are compared with that of a single line, so the test does not depend on the font.
  // Storage name and amount share one line.
  EXPECT_EQ(three - 10, 3 * (one - 10));
}

}  // namespace
