#include "mining/item/CompoundInventory.hpp"

#include <gtest/gtest.h>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::BaseInventory;
using mining::item::CompoundInventory;
using mining::item::Inventory;

TEST(CompoundInventoryTest, MembersAreFilledAndEmptiedInOrderAndTheirChangesRepeatedUntilDestroyed) {
  auto ore = rt::make<mining::item::ItemInfo>(rt::String("ore"));
  auto small = rt::make<objects_test::SmallInventory>();
  small->room = 2;
  auto big = rt::make<Inventory>();
  auto c = rt::make<CompoundInventory>(rt::make<rt::Array<rt::Ref<BaseInventory>>>(
      std::initializer_list<rt::Ref<BaseInventory>>{small, big}));
  int updates = 0;
  c->addEventListener(rt::Atom("updated"), rt::fn([&](rt::Ref<rt::Event>) { ++updates; }));
  EXPECT_EQ(c->addItems(ore, 5), 5);
  EXPECT_EQ(small->countItem(ore), 2);
  EXPECT_EQ(big->countItem(ore), 3);
  EXPECT_EQ(c->countItem(ore), 5);
  EXPECT_EQ(c->removeItems(ore, 3), 3);
  EXPECT_EQ(small->countItem(ore), 0);
  EXPECT_EQ(big->countItem(ore), 2);
  EXPECT_EQ(updates, 4);
  c->destroy();
  big->addItems(ore, 1);
  EXPECT_EQ(updates, 4);
}

}  // namespace
