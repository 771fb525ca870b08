// The item details pane: what a stack entry shows (one item of its value
// and name, never the count), hiding without the callback, the sell-price
// line (only when asked, only for a cost, after bargaining, which never
// raises the price above the plain rule) and what asItem gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mining/Player.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/ui/details/ItemDetails.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::item::Item;
using mining::item::ItemInfo;
using mining::item::ItemParent;
using mining::ui::details::ItemDetails;

// Gives each test a local player and two definitions that differ in cost: ore at 10 can have a
// sell line, dust at 0 can't.
class ItemDetailsTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    player = local();
    ore = playertest::defineItem("<item id='ore' cost='10'/>");
    dust = playertest::defineItem("<item id='dust' cost='0'/>");
  }
  // The texts of the pane's direct text sprites, joined by "|".
  static std::string texts(const rt::Ref<platform::display::DisplayObjectContainer>& c) {
    std::string out;
    for (int32_t i = 0; i < c->get_numChildren(); ++i) {
      if (auto t = rt::as<orvexfl::TextSprite>(c->getChildAt(i)); t && t->text)
        out += t->text->get().toString().std() + "|";
      // Other containers are searched too, at their place in child order, so nested texts count. A
      // text sprite is kept out of this descent because its own text was handled just above.
      if (auto sub = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(i)); sub && !rt::as<orvexfl::TextSprite>(sub))
        out += texts(sub);
    }
    // Each text ends with a bar, the last one included, so a search can pin the end of a text.
    return out;
  }
  // The colon before and the bar after the number force a whole match: 7 is found in ": 7|" but
  // not in ": 17|" or ": 70|".
  static bool hasPrice(const rt::Ref<ItemDetails>& pane, int32_t price) {
    return texts(pane).find(": " + std::to_string(price) + "|") != std::string::npos;
  }
  rt::Ref<mining::Player> player;
  rt::Ref<ItemInfo> ore, dust;
};

TEST_F(ItemDetailsTest, AStackEntryIsShownAsOneItemOfItsValueAndName) {
  auto pane = rt::make<ItemDetails>(false);
  EXPECT_EQ(pane->_width, ItemDetails::WIDTH);
  EXPECT_FALSE(pane->get_visible());
  // Count 5 and value 3 differ on purpose, so a pane that mixed them up would fail the checks
  // below.
  pane->setItemParent(rt::make<ItemParent>(nullptr, ore, 5, 3, rt::String("p=x&Lucky")));
  EXPECT_TRUE(pane->get_visible());
  rt::Ref<Item> shown = pane->getItem().as<Item>();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->value, 3);
  EXPECT_EQ(shown->getNameStr().std(), "p=x&Lucky");
  // Compares addresses: asItem hands back the very item being shown, not an equal copy.
  EXPECT_EQ(pane->asItem().get(), shown.get());
  EXPECT_EQ(pane->getItemInfo().get(), ore.get());
  EXPECT_EQ(texts(pane).find("5|"), std::string::npos);
}

TEST_F(ItemDetailsTest, NullHidesWithoutCallingBack) {
  auto pane = rt::make<ItemDetails>(true);
  int calls = 0;
  // Counts its calls and returns its fourth argument unchanged.
  auto more = rt::nativeFunction([&calls](rt::Args a) {
    ++calls;
    return a[3];
  });
  pane->setItemParent(rt::make<ItemParent>(nullptr, ore, 1, 0, rt::String()), more);
  EXPECT_EQ(calls, 1);
  // The pane was filled first, so null has something to clear; the count staying at 1 shows the
  // callback was skipped.
  pane->setItemParent(nullptr, more);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(pane->get_visible());
  EXPECT_TRUE(pane->getItem().isNull());
  EXPECT_FALSE(pane->getItemInfo());
  EXPECT_FALSE(pane->asItem());
}

TEST_F(ItemDetailsTest, TheSellLineFollowsCostAndBargaining) {
  // With bargaining 2 the expected price is floor(8.37 + 0.5) = 8, against 7 at level 0. The
  // negative levels expect 7 as well.
  struct Case {
    bool includeCost;
    bool cheap;
    int32_t bargaining;
    int32_t price;  // -1: no line
  } cases[] = {{false, false, 0, -1}, {true, true, 0, -1}, {true, false, 0, 7},
               {true, false, 2, static_cast<int32_t>(std::floor(10 * std::pow(0.7, 0.5) + 0.5))},
               {true, false, -2, 7}, {true, false, -5, 7}};
  for (const Case& c : cases) {
    // Set in every case, before the pane is filled, because the cases share one player and a level
    // would otherwise carry over.
    player->stats->get(rt::String("bargaining"))->base = c.bargaining;
    auto pane = rt::make<ItemDetails>(c.includeCost);
    pane->setItem(rt::Dynamic(c.cheap ? dust : ore));
    const int32_t plain = pane->getHeight();
    if (c.price < 0) {
      EXPECT_EQ(texts(pane).find(": "), std::string::npos) << c.includeCost << c.cheap;
      // Equal height with a pane that was never asked for the cost shows that no blank line is
      // left either.
      auto without = rt::make<ItemDetails>(false);
      without->setItem(rt::Dynamic(c.cheap ? dust : ore));
      EXPECT_EQ(plain, without->getHeight());
    } else {
      EXPECT_TRUE(hasPrice(pane, c.price)) << c.bargaining << " " << texts(pane);
    }
  }
}

TEST_F(ItemDetailsTest, AsItemGivesANewPlainItemOfADefinition) {
  auto pane = rt::make<ItemDetails>(false);
  pane->setItem(rt::Dynamic(ore));
  rt::Ref<Item> a = pane->asItem();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->info.get(), ore.get());
  EXPECT_EQ(a->value, 0);
  EXPECT_TRUE(a->getNameStr().isNull());
  // The first item is still held by a, so its address can't be reused and the inequality proves a
  // second object.
  EXPECT_NE(pane->asItem().get(), a.get());
  // A real item, unlike a definition, comes back as itself.
  auto it = ore->asItem(4);
  pane->setItem(rt::Dynamic(it));
  EXPECT_EQ(pane->asItem().get(), it.get());
}

}  // namespace
