// The eat prompt: the row of gains (which entries, where they sit), the
// totals for the chosen count (flat, shares of a maximum, stat buffs, large
// numbers), the storage entry's icon, the title, the "eat" action opening it
// and eating the confirmed count, and nothing left alive after closing.
#include <gtest/gtest.h>

#include <string>

#include "mining/item/Action.hpp"
#include "mining/support/StorageItems.hpp"
#include "mining/ui/EatPrompt.hpp"
#include "mining/ui/StatusBars.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "orvex/common/Lang.hpp"
#include "orvexfl/TextSprite.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace {

using mining::ui::EatPrompt;
using Mutable = orvex::common::mutables::Mutable;

class EatPromptTest : public storetest::StoreFixture {
 protected:
  // The items cover the different forms a gain can take: flat numbers, a loss, a percentage, stat
  // buffs with and without a number, and storages. The two adjacent literals for "feast" join into
  // one definition.
  void SetUp() override {
    StoreFixture::SetUp();
    loadArt();
    for (const char* xml : {
             R"(<item id="apple" type="food" health="5"/>)",
             R"(<item id="jerky" type="food" health="3" stamina="4"/>)",
             R"(<item id="soup" type="food" health="2" stamina="-2" oxygen="6"/>)",
             R"(<item id="water" type="food"/>)",
             R"(<item id="stew" type="food" health="35%"/>)",
             R"(<item id="feast" type="food" health="1" eat=">>Feast time">)"
             R"(<stat id="health" value="2" time="60"/><stat id="stamina" value="lots"/></item>)",
             R"(<item id="giant" type="food" health="5000"/>)",
             R"(<item id="pear" type="food" health="2" eat="common>no_such_title"/>)",
             R"(<item id="cell" type="food" eatStorage="power" value="5"/>)",
             R"(<item id="spark" type="food" eatStorage="coins_spin" value="2"/>)",
             R"(<item id="honey" type="food" eatStorage="food" value="50%"/>)",
         })
      define(xml);
  }
  // The row is given a count of 9 outright, so a test needs no items in the inventory. The prompt
  // is not attached to the container here; a test that needs it on display adds it itself.
  rt::Ref<EatPrompt> eat(const char* id, int32_t max = 9) {
    auto r = row(rt::Ref<mining::item::BaseInventory>(player->inventory), id, 9);
    return rt::create<EatPrompt>(rt::Ref<rt::Object>(mining::Main::getContainer()), player, rt::Dynamic(r), max,
                                 rt::nativeFunction([this](rt::Args a) {
                                   confirmed.push_back(rt::arg(a, 0).toInt());
                                   return rt::Dynamic();
                                 }));
  }
  // The text sprite showing `m` and the icon added just before it.
  static std::pair<rt::Ref<platform::display::DisplayObject>, rt::Ref<orvexfl::TextSprite>> entry(
      const rt::Ref<EatPrompt>& p, const rt::Ref<Mutable>& m) {
    // The search starts at 1 because the icon is the child before the text. It compares the
    // Mutable by identity, not by its text, so two gains showing the same number are not mixed up.
    // A null m skips the loop and gives a pair of nulls.
    for (int32_t i = 1; m && i < p->get_numChildren(); ++i)
      if (auto t = rt::as<orvexfl::TextSprite>(p->getChildAt(i)); t && t->text.get() == m.get())
        return {p->getChildAt(i - 1), t};
    return {nullptr, nullptr};
  }
  // A missing entry yields a readable marker, so a comparison fails with a message instead of
  // dereferencing null.
  static std::string shown(const rt::Ref<Mutable>& m) { return m ? m->get().toString().std() : "(none)"; }

  std::vector<int32_t> confirmed;
};

TEST_F(EatPromptTest, TheRowHoldsOneEntryPerGainCentredOnThePrompt) {
  struct Case {
    const char* id;
    int32_t entries;
    int32_t startX;
  };
  // The start is 52 minus 19 per entry, half of the 38-pixel spacing: one entry gives 33, two give
  // 14, three give -5. With none it stays at 52.
  const Case cases[] = {{"apple", 1, 33}, {"jerky", 2, 14}, {"soup", 3, -5}, {"water", 0, 52}};
  for (const Case& c : cases) {
    auto p = eat(c.id);
    // The four fixed gains are null when the item lacks them, so counting the non-null ones and
    // adding the buffs gives the number of entries.
    const int32_t n = (p->health != nullptr) + (p->stamina != nullptr) + (p->oxygen != nullptr) +
                      (p->storage != nullptr) + p->statsMutable->length();
    EXPECT_EQ(n, c.entries) << c.id;
    EXPECT_EQ(EatPrompt::rowStart(c.entries), c.startX) << c.id;
    // "water" has no entry to locate, so only its count and start are checked.
    if (!p->health) continue;
    auto [icon, text] = entry(p, p->health);
    ASSERT_TRUE(icon && text) << c.id;
    EXPECT_EQ(icon->get_x(), c.startX) << c.id;
    EXPECT_EQ(text->get_x(), c.startX + 10) << c.id;
  }
  // The entries follow each other 38 pixels apart, in the order health,
  // stamina, oxygen; a loss is shown like a gain.
  auto soup = eat("soup");
  // Soup starts at -5, so stamina sits at -5 + 38 = 33 and oxygen at 33 + 38 = 71.
  EXPECT_EQ(entry(soup, soup->stamina).first->get_x(), 33);
  EXPECT_EQ(entry(soup, soup->oxygen).first->get_x(), 71);
  EXPECT_EQ(shown(soup->stamina), "-2");
}

TEST_F(EatPromptTest, TotalsFollowTheCountForSharesBuffsAndLargeNumbers) {
  auto stew = eat("stew");
  EXPECT_EQ(stew->healthPerItem, 7);  // 35% of 20
  EXPECT_EQ(shown(stew->health), "7");  // the count starts at 1
  stew->spinner->setValue(3);
  EXPECT_EQ(shown(stew->health), "21");

  auto feast = eat("feast");
  ASSERT_EQ(feast->stats->length(), 2);
  EXPECT_EQ(shown(feast->statsMutable->get(0)), "2");
  // The buff's value is "lots", which cannot be read as a number. Its entry is kept and shows 0,
  // and multiplying by the count leaves it at 0.
  EXPECT_EQ(shown(feast->statsMutable->get(1)), "0");  // no number
  feast->spinner->setValue(4);
  // Each total is the amount per item times the count: health 1 × 4 = 4 and the health buff 2 × 4
  // = 8.
  EXPECT_EQ(shown(feast->health), "4");
  EXPECT_EQ(shown(feast->statsMutable->get(0)), "8");
  EXPECT_EQ(shown(feast->statsMutable->get(1)), "0");
  auto [icon, text] = entry(feast, feast->statsMutable->get(0));
  ASSERT_TRUE(icon && text);
  // A buff's text stands 18 pixels from its icon, against 10 for a plain health gain.
  EXPECT_EQ(text->get_x(), icon->get_x() + 18);
  rt::Ref<platform::geom::ColorTransform> tint = icon->getColorTransform();
  EXPECT_DOUBLE_EQ(tint->redMultiplier, 1.4338842975206612);
  EXPECT_DOUBLE_EQ(tint->greenMultiplier, 1.268595041322314);
  EXPECT_DOUBLE_EQ(tint->blueMultiplier, 0.6322314049586777);

  auto giant = eat("giant");
  giant->spinner->setValue(3);
  // 5000 × 3 = 15000, which is shortened for display.
  EXPECT_EQ(shown(giant->health), "15K");
}

TEST_F(EatPromptTest, TheStorageEntryUsesItsBarsTileOrATileNamedLikeIt) {
  // The bar has to be loaded before the prompt is built, because the prompt picks the icon for
  // "power" from it. No bar is loaded here for "coins_spin", so that entry takes the tile of the
  // same name, which is an animation.
  mining::ui::StatusBars::loadBar(rt::Xml::parseElement(rt::String(R"(<bar id="power" tile="stat.full" color="#FFFF00"/>)")));
  auto cell = eat("cell");
  ASSERT_TRUE(cell->storage);
  EXPECT_EQ(cell->storageType.std(), "power");
  EXPECT_EQ(shown(cell->storage), "5");
  EXPECT_EQ(entry(cell, cell->storage).first->get_scaleX(), 0.5);  // a 16-pixel tile
  auto spark = eat("spark");
  EXPECT_TRUE(rt::as<tiles::render::StaticPlayAnimation>(entry(spark, spark->storage).first));

  // A share of a storage the player does not have yet makes it; with no
  // capacity it gives nothing, and no entry is shown.
  int32_t added = 0;
  // The event counter shows that building the prompt is what creates the missing storage.
  player->addEventListener(rt::Atom("add_storage"), rt::fn([&](rt::Ref<rt::Event>) { ++added; }));
  auto empty = eat("honey");
  EXPECT_EQ(added, 1);
  EXPECT_FALSE(empty->storage);
  minetest::fillStorage(player->getStorage(rt::String("food")), 100);  // capacity 1000
  auto honey = eat("honey");
  // The share is taken of the capacity, not of the 100 stored: 50% of 1000 is 500.
  EXPECT_EQ(honey->storagePerItem, 500);
  EXPECT_EQ(shown(honey->storage), "500");
  honey->spinner->setValue(3);
  // The total is the plain product 500 × 3, and it is shown uncapped although it exceeds the
  // capacity of 1000.
  EXPECT_EQ(shown(honey->storage), "1500");
}

TEST_F(EatPromptTest, TheTitleComesFromTheItemOrTheDefault) {
  const std::string fallback =
      orvex::common::Lang::getText(rt::String("common"), rt::String("eat_item"))->get().toString().std();
  EXPECT_EQ(eat("apple")->label->markup.std(), fallback);
  // The text after ">>" is used literally as the title, with no language lookup.
  EXPECT_EQ(eat("feast")->label->markup.std(), "Feast time");
  // A reference that resolves to nothing falls back to the default.
  EXPECT_EQ(eat("pear")->label->markup.std(), fallback);
}

TEST_F(EatPromptTest, TheEatActionAsksAndEatsTheConfirmedCount) {
  // Prompts opened by the action are recorded only while this static array exists, so it is
  // created before the action runs and dropped at the end of the test.
  EatPrompt::opened = rt::make<rt::Array<rt::Ref<EatPrompt>>>();
  player->inventory->addItems(def("apple"), 6);
  player->health = 6;  // room for 14: three apples are useful
  // The eat action is the last one in the item's list.
  auto action = def("apple")->actionAt(def("apple")->actions->size() - 1);
  // The action returns false because using it only opens the prompt; the items are taken on
  // confirmation.
  EXPECT_FALSE(action->use(player, def("apple"), 0, rt::String(), rt::Dynamic(rt::String("inventory")), rt::Dynamic()));
  ASSERT_EQ(EatPrompt::opened->length(), 1);
  auto p = EatPrompt::opened->get(0);
  // The limit comes from need, not stock: 14 missing health at 5 per apple takes 3 apples,
  // although 6 are held.
  EXPECT_EQ(p->spinner->max, 3);
  EXPECT_EQ(count(player->inventory, "apple"), 6);  // nothing eaten yet
  frame(12);
  p->spinner->setValue(2);
  p->confirm();
  EXPECT_EQ(count(player->inventory, "apple"), 4);
  // Two apples at 5 each raise health from 6 to 16, and the stock falls from 6 to 4.
  EXPECT_EQ(player->health, 16);
  EatPrompt::opened = nullptr;
}

TEST_F(EatPromptTest, ClosedPromptsLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  auto cycle = [&] {
    // These three differ in what they build: buffs with tinted icons, an animated storage icon,
    // and a row of three plain gains.
    for (const char* id : {"feast", "spark", "soup"}) {
      auto p = eat(id);
      mining::Main::getContainer()->addDisplay(p, 3);
      frame(12);
      p->spinner->setValue(2);
      p->cancelButton->press();
      // The frames after the button press let the closing run its course before the next prompt
      // opens.
      frame(12);
    }
  };
  testsupport::expectNoLiveGrowth(cycle);
}

}  // namespace
