/*
 * Exercises an inventory that presents several member inventories as one. Stock put into the
 * members is read back joined through the compound, while additions and removals made on the
 * compound are checked in the members they end up in. Item events follow the same path, from a
 * changed member through the compound to the watcher, carrying the joined count. The fixture
 * builds two empty members and a compound over them for each test. The last part of that path
 * depends on listeners, so their removal by destroy or by release of the compound is tested as
 * well.
 */
#include "mining/item/CompoundInventory.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/Inventory.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/support/InventoryFixture.hpp"

using mining::item::BaseInventory;
using mining::item::CompoundInventory;
using mining::item::Inventory;
using mining::item::ItemInfo;

namespace {

// A null name. Passed to getItemValueCount it selects the units that carry no name, which is what
// addItems stores here when the name argument is left out.
const rt::String kNone;

class CompoundInventoryTest : public inventory_test::InventoryFixture {
 protected:
  void SetUp() override {
    InventoryFixture::SetUp();
    ore = def(R"(<item id="ore"/>)");
    gem = def(R"(<item id="gem"/>)");
    a = rt::make<Inventory>();
    b = rt::make<Inventory>();
    // The compound refers to the same objects as a and b, so the tests can change one side and
    // look at the other.
    c = compound({a, b});
  }
  // The order of the list matters: additions go to the first member, and removals that find no
  // exact match go through the members in this order. The list may be empty.
  static rt::Ref<CompoundInventory> compound(std::initializer_list<rt::Ref<BaseInventory>> members) {
    return rt::make<CompoundInventory>(rt::make<rt::Array<rt::Ref<BaseInventory>>>(members));
  }

  rt::Ref<ItemInfo> ore, gem;
  rt::Ref<Inventory> a, b;
  rt::Ref<CompoundInventory> c;
};

TEST_F(CompoundInventoryTest, RemovalTakesExactMatchesFirstThenWhatIsLeft) {
  struct Case {
    int32_t aZero, bZero, bFive;  // holdings: A value 0; B value 0 and value 5
    int32_t remove, value;
    bool result;
    int32_t aAfter, bZeroAfter, bFiveAfter;
  };
  // The requested value is a preference and not a filter. In the fourth case 3 units of value 5
  // are asked for: B gives its 2 of that value, and the missing 1 comes from A, the first in the
  // list, which drops from 3 to 2. A request above the joined count fails as a whole, so the
  // second case (6 out of 5) must leave both members as they were.
  for (const Case& k : {
           Case{3, 0, 2, 4, 0, true, 0, 0, 1},  // A gives its 3, B gives 1 of what it has
           Case{3, 0, 2, 6, 0, false, 3, 0, 2},  // more than the joined count: nothing changes
           Case{3, 1, 2, 2, 5, true, 3, 1, 0},   // the exact value lies in B: A is untouched
           Case{3, 1, 2, 3, 5, true, 2, 1, 0},   // exact ones first, then in list order
           Case{3, 1, 2, 0, 0, true, 3, 1, 2},   // removing nothing
       }) {
    auto x = rt::make<Inventory>(), y = rt::make<Inventory>();
    x->addItems(ore, k.aZero);
    y->addItems(ore, k.bZero);
    y->addItems(ore, k.bFive, 5);
    auto both = compound({x, y});
    // A negative amount means removal. For the last case the amount is 0, which counts as success.
    EXPECT_EQ(both->addItems(ore, -k.remove, k.value), k.result) << k.remove << " of " << k.value;
    EXPECT_EQ(x->getItemCount(ore), k.aAfter) << k.remove << " of " << k.value;
    EXPECT_EQ(y->getItemValueCount(ore, 0, kNone), k.bZeroAfter) << k.remove << " of " << k.value;
    EXPECT_EQ(y->getItemValueCount(ore, 5, kNone), k.bFiveAfter) << k.remove << " of " << k.value;
  }
}

TEST_F(CompoundInventoryTest, AdditionsGoToTheFirstMember) {
  EXPECT_TRUE(c->addItems(ore, 2, 4, rt::String("n")));
  EXPECT_EQ(a->getItemValueCount(ore, 4, rt::String("n")), 2);
  EXPECT_EQ(b->getItemCount(ore), 0);
  // With no member there is nowhere to put the item, so the call reports failure.
  EXPECT_FALSE(compound({})->addItems(ore, 1));
}

TEST_F(CompoundInventoryTest, StacksJoinOverTheMembers) {
  a->addItems(ore, 1, 3);
  b->addItems(ore, 2, 3);
  b->addItems(ore, 1, 0, rt::String("x"));
  b->addItems(gem, 4);
  rt::Ref<mining::item::ItemData> joined = c->getItem(ore);
  ASSERT_TRUE(joined);
  // The joined stack adds up across values and names: 1 from A, then 2 and 1 from B. Of these, the
  // 3 units with value 3 and no name are counted apart on the next line.
  EXPECT_EQ(joined->count, 4);
  EXPECT_EQ(joined->getValueCount(3, kNone), 3);
  EXPECT_EQ(c->getItemNameCount(ore, rt::String("x")), 1);
  EXPECT_EQ(c->getItem(gem)->count, 4);
  EXPECT_FALSE(c->getItem(def(R"(<item id="none"/>)")));
  joined->add(5, 0, kNone);  // a fresh stack: the members do not change
  EXPECT_EQ(a->getItemCount(ore), 1);
  std::vector<std::string> listed;
  // An item held by several members is listed once with its joined count, so ore shows as 4 and
  // not as separate entries of 1 and 3.
  for (auto it = c->getItems(); it->hasNext();) {
    rt::Ref<mining::item::ItemData> s = it->next();
    listed.push_back(s->item->id.std() + ":" + std::to_string(s->count));
  }
  EXPECT_EQ(listed, (std::vector<std::string>{"ore:4", "gem:4"}));
  EXPECT_EQ(compound({a, b, rt::make<Inventory>()})->length(), 3);
}

TEST_F(CompoundInventoryTest, MemberChangesAreAnnouncedWithTheJoinedCountUntilDestroyed) {
  a->addItems(ore, 2);
  // Watching starts after the first addition, so those 2 units raise no recorded event but do
  // count in the totals that follow.
  watch(c);
  b->addItems(ore, 3, 1);
  a->changeName(ore, 0, kNone, rt::String("Al"));
  // The fields are item, joined count, change, value, old name and new name, with a dash for no
  // name. Adding 3 to the existing 2 gives 5. The rename moves no units, so its change is 0 and
  // the count stays at 5.
  EXPECT_EQ(events, (std::vector<std::string>{"ore 5 3 1 - -", "ore 5 0 0 - Al"}));
  c->destroy();
  b->addItems(ore, 1);
  EXPECT_EQ(events.size(), 2u);
}

// Members outlive the compounds made over them (an area's storehouses, the
// player's inventory): one that dies without `destroy` leaves them nothing,
// and `destroy` reaches the members it listened to also after the list
// changed.
TEST_F(CompoundInventoryTest, MembersKeepNoListenerOfACompoundThatIsGone) {
  // Drops the fixture's reference without calling destroy, so the cleanup has to come from the
  // compound's own end of life.
  c = nullptr;
  EXPECT_FALSE(a->hasEventListener(mining::item::ItemEvent::ITEM_ADDED));
  EXPECT_FALSE(b->hasEventListener(mining::item::ItemEvent::ITEM_ADDED));

  c = compound({a});
  // The list now names b, but the listener still sits on a. Walking the current list in destroy
  // would miss a and leave it with a listener, so the compound has to remember which members it
  // attached to.
  c->inventories->set(0, b);
  c->destroy();
  EXPECT_FALSE(a->hasEventListener(mining::item::ItemEvent::ITEM_ADDED));
  // After destroy the compound can be started again, and it then listens to the list as it stands
  // now, which is b.
  c->init();
  EXPECT_TRUE(b->hasEventListener(mining::item::ItemEvent::ITEM_ADDED));
  c = nullptr;
  EXPECT_FALSE(b->hasEventListener(mining::item::ItemEvent::ITEM_ADDED));
}

TEST_F(CompoundInventoryTest, TheAnnouncedCountJoinsEveryValueAndNameOfEveryMember) {
  watch(c);
  a->addItems(ore, 2, 0, rt::String("Al"));
  b->addItems(ore, 3, 4);
  b->addItems(ore, 1, 0, rt::String("Bo"));
  a->addItems(gem, 1);
  a->addItems(ore, -2, 0, rt::String("Al"));
  b->addItems(ore, -3, 4);
  b->addItems(ore, -1, 0, rt::String("Bo"));
  // The second field runs 2, 5, 6 while ore is added and 4, 1, 0 while it is taken away. The gem
  // in between has its own count of 1 and leaves the ore total alone.
  EXPECT_EQ(events, (std::vector<std::string>{"ore 2 2 0 Al Al", "ore 5 3 4 - -", "ore 6 1 0 Bo Bo", "gem 1 1 0 - -",
                                              "ore 4 -2 0 Al Al", "ore 1 -3 4 - -", "ore 0 -1 0 Bo Bo"}));
  // Once the last unit is gone the item has no stack at all: the result is null and not a stack
  // with count 0.
  EXPECT_EQ(c->getItem(ore), nullptr);
}

}  // namespace
