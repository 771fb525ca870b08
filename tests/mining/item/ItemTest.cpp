// Item values: the shown-name rule of their custom name and the icon tag.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemMutable.hpp"
#include "orvex/common/mutable/Static.hpp"

namespace {

using mining::item::Item;
using mining::item::ItemInfo;
using mining::item::ItemMutable;

TEST(ItemTest, TheShownNameFollowsTheCustomName) {
  auto lang = rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Lamp")));
  struct Case {
    std::optional<std::string> custom;
    std::string shown;
  };
  const Case cases[] = {{std::nullopt, "Lamp"}, {"ax&", "Lamp"},        {"Torch", "Torch"},
                        {"ax&Mine", "Mine"},   {"ax&a&b", "a&b"},       {"&", "Lamp"}};
  for (const Case& c : cases) {
    auto m = rt::make<ItemMutable>(lang, c.custom ? rt::String(*c.custom) : rt::String());
    EXPECT_EQ(m->get().toString().std(), c.shown);
  }
}

TEST(ItemTest, ValuesKeepSixteenBitsAndTheIconTagEncodesTheName) {
  auto info = rt::make<ItemInfo>(rt::String("lamp"));
  auto item = info->asItem(0x12345, rt::String("ttorch&My lamp"));
  EXPECT_EQ(item->value, 0x2345);
  EXPECT_EQ(item->info, info);
  EXPECT_EQ(item->getCustomName().std(), "ttorch&My lamp");
  EXPECT_EQ(Item::getIconDisplay(info, rt::String()).std(), "[icon=lamp]");
  EXPECT_EQ(Item::getIconDisplay(info, rt::String("a&b c")).std(), "[icon=lamp name=a%26b%20c]");
}

}  // namespace
