#include "mining/item/EquipmentSlots.hpp"

#include <gtest/gtest.h>

#include "mining/MainFixture.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/NotificationQueue.hpp"

using mining::item::EquipmentSlots;
using mining::item::ItemInfo;
using model_test::view;

namespace {

// A running game: a breaking item's notification is a tooltip.
class EquipmentSlotsTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    ItemInfo::loadItem(view(R"(<item id="stub" durability="10"/>)"));
    ItemInfo::loadItem(view(R"(<item id="pick" slot="tool" durability="100" broken="stub"/>)"));
    ItemInfo::loadItem(view(R"(<item id="ring" slot="tool" durability="100" broken="stub" breakable="false"/>)"));
    slots = rt::make<EquipmentSlots>();
  }
  rt::Ref<EquipmentSlots> slots;
  const rt::String tool{"tool"};
};

TEST_F(EquipmentSlotsTest, WearStopsAtTheDurabilityAndRepairAtZero) {
  slots->equip(tool, ItemInfo::get(rt::String("ring")), 95);
  slots->increaseValue(nullptr, tool, 10);
  EXPECT_EQ(slots->getValue(tool), 100);
  slots->increaseValue(nullptr, tool, 1);
  EXPECT_EQ(slots->getValue(tool), 100);
  EXPECT_EQ(slots->get(tool), ItemInfo::get(rt::String("ring")));
  slots->increaseValue(nullptr, tool, -130);
  EXPECT_EQ(slots->getValue(tool), 0);
  slots->increaseValue(nullptr, rt::String("feet"), 5);
  EXPECT_FALSE(slots->hasSlot(rt::String("feet")));
}

TEST_F(EquipmentSlotsTest, BreakableItemTurnsIntoItsBrokenFormKeepingItsName) {
  slots->equip(tool, ItemInfo::get(rt::String("pick")), 99, rt::String("mkeen&Digger"));
  const size_t before = mining::ui::NotificationQueue::shown->size();
  slots->increaseValue(nullptr, tool, 3);
  EXPECT_EQ(slots->get(tool), ItemInfo::get(rt::String("stub")));
  EXPECT_EQ(slots->getValue(tool), 10);
  EXPECT_EQ(slots->getName(tool), rt::String("mkeen&Digger"));
  EXPECT_EQ(mining::ui::NotificationQueue::shown->size(), before + 1);
}

}  // namespace
