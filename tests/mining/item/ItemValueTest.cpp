/*
 * Renames, wears and removes items through two kinds of holder and checks the place where the item
 * is kept. InventoryValue wraps an item and changes the inventory of the player passed to each
 * call, while EquipmentSlot gets its owner and slot when it is made and works with a null
 * argument. An inventory counts items by definition, value and name together, so after each change
 * the holder has to address the entry under its new value or name.
 */
#include "mining/item/ItemValue.hpp"

#include <gtest/gtest.h>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/EquipmentSlot.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/InventoryValue.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/support/SlotsOwner.hpp"
#include "mining/support/ModelFixture.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"

using mining::item::EquipmentSlot;
using mining::item::EquipmentSlots;
using mining::item::InventoryValue;
using mining::item::Item;
using mining::item::ItemInfo;
using model_test::view;

namespace {

// Keeps two actors apart: owner has one equipment slot, "tool", and is installed as the app's
// player, while hero is a full Player whose inventory the InventoryValue tests use. Of the two
// definitions only saw has durability, so rope shows what wear leaves alone.
class ItemValueTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    owner = rt::make<minetest::SlotsOwner>();
    app->player = owner;
    auto ids = rt::make<rt::Array<rt::String>>();
    ids->push(rt::String("tool"));
    owner->equipment = rt::make<EquipmentSlots>(ids, nullptr);
    ItemInfo::loadItem(view(R"(<item id="saw" slot="tool" durability="10"/>)"));
    ItemInfo::loadItem(view(R"(<item id="rope"/>)"));
    saw = ItemInfo::get(rt::String("saw"));
    rope = ItemInfo::get(rt::String("rope"));
    // The game's own player, for the holders that act on a player's inventory.
    hero = rt::make<mining::Player>(
        nullptr,
        rt::make<mining::PlayerInfo>(rt::make<orvexfl::XmlPath>(
            rt::Xml::parseElement(rt::String("<player id='hero' health='20' stamina='30' maxLevel='10'/>")),
            rt::String("data/core/"))),
        rt::Dynamic(32), rt::Dynamic(48));
  }
  void TearDown() override {
    // Both actors are released before the base fixture takes down what they were built on.
    hero = nullptr;
    owner = nullptr;
    MainFixture::TearDown();
  }
  // Counts hero's items that match definition, value and name. A null name asks for items without
  // a custom name.
  int32_t count(const rt::Ref<ItemInfo>& info, int32_t value, const char* name) {
    return hero->inventory->getItemValueCount(info, value, name ? rt::String(name) : rt::String());
  }
  rt::Dynamic self() { return rt::Dynamic(owner); }
  rt::Dynamic player() { return rt::Dynamic(hero); }
  rt::Ref<minetest::SlotsOwner> owner;
  rt::Ref<mining::Player> hero;
  rt::Ref<ItemInfo> saw, rope;
};

TEST_F(ItemValueTest, RenamingMovesTheCountFromNameToName) {
  // Adds two saws of value 3. The holder stands for one of them, so renaming leaves one "&Old"
  // behind and moves the other to "&New" and then "&Newer".
  hero->inventory->addItems(saw, 2, 3, rt::String("&Old"));
  auto holder = rt::make<InventoryValue>(rt::make<Item>(saw, 3, rt::String("&Old")));
  EXPECT_EQ(holder->origName, rt::String("&Old"));
  int32_t renamed = 0;
  holder->item->name->addEventListener(rt::Atom("updated"), rt::fn([&](rt::Dynamic) { ++renamed; }));
  holder->setName(player(), rt::String("&New"));
  holder->setName(player(), rt::String("&Newer"));
  EXPECT_EQ(count(saw, 3, "&Old"), 1);
  EXPECT_EQ(count(saw, 3, "&New"), 0);
  EXPECT_EQ(count(saw, 3, "&Newer"), 1);
  // origName is the name the next change looks for in the inventory, so it has to follow each
  // rename. Left at "&Old", the second rename would address the wrong entry.
  EXPECT_EQ(holder->origName, rt::String("&Newer"));
  EXPECT_EQ(renamed, 2);
  // The same name again: the inventory is asked, the text stays as it is.
  holder->setName(player(), rt::String("&Newer"));
  EXPECT_EQ(count(saw, 3, "&Newer"), 1);
  EXPECT_EQ(renamed, 2);
}

TEST_F(ItemValueTest, WearGoesThroughTheInventoryAndFollowsTheItem) {
  hero->inventory->addItems(saw, 1, 4);
  auto holder = rt::make<InventoryValue>(rt::make<Item>(saw, 4, rt::String()));
  int32_t updates = 0;
  holder->item->addEventListener(rt::Atom("update_value"), rt::fn([&](rt::Dynamic) { ++updates; }));
  // The entry moves from value 4 to 4 + 3 = 7 and the held item changes with it, with one event.
  // Adding 0 afterwards announces nothing.
  holder->increaseValue(player(), 3);
  EXPECT_EQ(holder->item->value, 7);
  EXPECT_EQ(count(saw, 7, nullptr), 1);
  EXPECT_EQ(updates, 1);
  holder->increaseValue(player(), 0);
  EXPECT_EQ(updates, 1);
  // Removal addresses the entry under the new value.
  holder->remove(player());
  EXPECT_EQ(hero->inventory->getItemCount(saw), 0);
  // Without durability nothing changes anywhere.
  hero->inventory->addItems(rope, 1, 2);
  auto plain = rt::make<InventoryValue>(rt::make<Item>(rope, 2, rt::String()));
  plain->increaseValue(player(), 5);
  EXPECT_EQ(plain->item->value, 2);
  EXPECT_EQ(count(rope, 2, nullptr), 1);
}

TEST_F(ItemValueTest, AnInventoryHolderNeedsAnItemAndAPlayer) {
  EXPECT_THROW(rt::make<InventoryValue>(nullptr), rt::Throw);
  auto holder = rt::make<InventoryValue>(rt::make<Item>(rope, 0, rt::String()));
  // The holder keeps no player of its own, so removal without one throws. getItem needs none and
  // returns the wrapped item.
  EXPECT_THROW(holder->remove(rt::Dynamic()), rt::Throw);
  EXPECT_EQ(holder->getItem(rt::Dynamic()), holder->item);
}

TEST_F(ItemValueTest, ASlotHolderActsThroughTheOwnersEquipment) {
  auto worn = rt::make<Item>(saw, 2, rt::String());
  owner->equipment->forceEquip(rt::String("tool"), self(), worn);
  auto holder = rt::make<EquipmentSlot>(self(), rt::String("tool"));
  EXPECT_EQ(holder->getItem(rt::Dynamic()), worn);
  holder->setName(rt::Dynamic(), rt::String("&Sharp"));
  EXPECT_EQ(worn->getNameStr(), rt::String("&Sharp"));
  // The worn item is renamed in place, so no copy turns up in the owner's inventory.
  EXPECT_EQ(owner->inventory->getItemCount(saw), 0);
  holder->increaseValue(rt::Dynamic(), 5);
  EXPECT_EQ(worn->value, 7);
  // Removal empties the slot without handing the item back, which the inventory count of 0 below
  // confirms.
  holder->remove(rt::Dynamic());
  EXPECT_FALSE(owner->equipment->getItem(rt::String("tool")));
  EXPECT_EQ(owner->inventory->getItemCount(saw), 0);
  // Slots the equipment lacks hold nothing and change nothing.
  for (const rt::String& slot : {rt::String(), rt::String("hat")}) {
    auto none = rt::make<EquipmentSlot>(self(), slot);
    EXPECT_FALSE(none->getItem(rt::Dynamic()));
    none->setName(rt::Dynamic(), rt::String("&X"));
    none->increaseValue(rt::Dynamic(), 1);
    none->remove(rt::Dynamic());
  }
}

TEST_F(ItemValueTest, HoldersAnswerByName) {
  auto holder = rt::make<EquipmentSlot>(self(), rt::String("tool"));
  EXPECT_TRUE(rt::Reflect::isInstance(rt::Dynamic(holder), &mining::item::ItemValue::__staticClass()));
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(holder), rt::Atom("slot")).toString(), rt::String("tool"));
  // Nothing is equipped in this test, so the call by name also has to cope with an empty slot.
  rt::Reflect::callField(rt::Dynamic(holder), rt::Atom("getItem"), {rt::Dynamic()});
}

}  // namespace
