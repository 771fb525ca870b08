// The buy and sell prompts: their limits (money, purse room, prices of 0 or
// below), the total that follows the count, the currency icon (plain, tall,
// animated, missing) and where the currency line sits.
#include <gtest/gtest.h>

#include <string>

#include "mining/ui/BuyPrompt.hpp"
#include "mining/ui/SellPrompt.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "orvex/common/Utils.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "tiles/render/StaticPlayAnimation.hpp"

namespace {

using mining::ui::BuyPrompt;
using mining::ui::SellPrompt;

class TradePromptsTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    loadArt();
  }
  static rt::Ref<rt::Object> layer() { return rt::Ref<rt::Object>(mining::Main::getContainer()); }
  rt::Ref<rt::Function> record() {
    return rt::nativeFunction([this](rt::Args a) {
      confirmed.push_back(rt::arg(a, 0).toInt());
      return rt::Dynamic();
    });
  }
  rt::Ref<BuyPrompt> buy(int32_t coins, int32_t count, int32_t unit, const char* icon = nullptr) {
    auto r = row(rt::Ref<mining::item::BaseInventory>(player->inventory), "ore", count);
    return rt::create<BuyPrompt>(layer(), coins, rt::Dynamic(r), count, record(), unit,
                                 icon ? rt::String(icon) : rt::String());
  }
  // The currency line's text sprite (the one showing `cost`) and the child
  // added just before it, the icon.
  template <class P>
  static std::pair<rt::Ref<platform::display::DisplayObject>, rt::Ref<orvexfl::TextSprite>> line(const P& p) {
    for (int32_t i = 1; i < p->get_numChildren(); ++i)
      if (auto t = rt::as<orvexfl::TextSprite>(p->getChildAt(i)); t && t->text.get() == p->cost.get())
        return {p->getChildAt(i - 1), t};
    return {nullptr, nullptr};
  }
  static std::string shown(const rt::Ref<orvex::common::mutables::Mutable>& m) { return m->get().toString().std(); }
  static bool traced(const std::string& text) {
    for (const std::string& l : areatest::logLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<int32_t> confirmed;
};

TEST_F(TradePromptsTest, LimitsFollowTheMoneyAndThePurse) {
  struct Buy {
    int32_t coins, count, unit, max;
  };
  const Buy buys[] = {
      {25, 5, 10, 2}, {1000, 9999, 3, 333}, {0, 5, 10, 0}, {-20, 5, 10, 0}, {99, 3, 10, 3},
      {50, 7, 0, 7},   // no price: only the count limits
      {50, 7, -4, 7},  // nor does a negative one grow the limit
      {50, -2, 5, 0},
  };
  for (const Buy& b : buys) EXPECT_EQ(BuyPrompt::limit(b.coins, b.count, b.unit), b.max) << b.coins << "/" << b.unit;
  struct Sell {
    int32_t coins, maxCoins, count, unit, max;
  };
  const Sell sells[] = {
      {95, 100, 5, 10, 1}, {0, 100, 50, 7, 15}, {100, 100, 5, 7, 0}, {120, 100, 5, 7, 0},
      {0, 0, 5, 7, 0},     {0, 100, 3, 1, 3},    {0, 100, 4, 0, 4},   {90, 100, 9, 3, 4},  // the 4th part-paid
  };
  for (const Sell& s : sells)
    EXPECT_EQ(SellPrompt::limit(s.coins, s.maxCoins, s.count, s.unit), s.max) << s.coins << "/" << s.unit;
}

TEST_F(TradePromptsTest, TheBuyTotalFollowsTheCountAndIsHandedOnConfirm) {
  auto p = buy(25, 5, 10);
  EXPECT_EQ(p->spinner->min, 0);
  EXPECT_EQ(p->spinner->max, 2);
  EXPECT_EQ(p->spinner->value, 1);
  EXPECT_EQ(shown(p->cost), "10");
  p->spinner->setValue(2);
  EXPECT_EQ(shown(p->cost), "20");
  auto big = buy(2000000000, 9999, 1000);
  big->spinner->setValue(9999);
  EXPECT_EQ(shown(big->cost), orvex::common::Utils::largeNumberFormat(9999000).std());
  EXPECT_EQ(shown(big->cost).back(), 'M');
  mining::Main::getContainer()->addDisplay(p, 5);
  frame(12);
  p->confirm();
  EXPECT_EQ(confirmed, std::vector<int32_t>{2});
  // The prompt moved nothing and paid nothing.
  EXPECT_EQ(count(player->inventory, "ore"), 0);
}

TEST_F(TradePromptsTest, TheCurrencyIconIsPlainTallAnimatedOrMissing) {
  struct Case {
    const char* icon;
    double scale;
    bool animated;
  };
  const Case cases[] = {
      {nullptr, 0.5, false},       // "coins": a 16-pixel cell, halved
      {"coins_tall", 0.5, false},  // 32 pixels high
      {"coin", 1.0, false},        // an 8-pixel bar icon at full size
      {"coins_spin", 0.5, true},
  };
  for (const Case& c : cases) {
    auto p = buy(100, 5, 10, c.icon);
    EXPECT_EQ(p->icon.std(), c.icon ? c.icon : "coins");
    auto [icon, text] = line(p);
    ASSERT_TRUE(icon && text) << p->icon.std();
    EXPECT_EQ(icon->get_scaleX(), c.scale) << p->icon.std();
    EXPECT_EQ(static_cast<bool>(rt::as<tiles::render::StaticPlayAnimation>(icon)), c.animated) << p->icon.std();
    EXPECT_EQ(icon->get_x(), 34);
    EXPECT_EQ(text->get_x(), 52);
    EXPECT_EQ(icon->get_y(), text->get_y());
  }
  auto missing = buy(100, 5, 10, "no_such_coin");
  EXPECT_TRUE(traced("No Tile found: no_such_coin"));
  EXPECT_TRUE(line(missing).second);
  // A given title replaces "buy_item".
  auto titled = rt::create<BuyPrompt>(layer(), 10, rt::Dynamic(row(rt::Ref<mining::item::BaseInventory>(player->inventory), "ore", 1)), 1,
                                      record(), 1, rt::String(),
                                      rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Trade?"))));
  EXPECT_NE(titled->label->markup.std().find("Trade?"), std::string::npos);
}

TEST_F(TradePromptsTest, TheSalePromptPricesByBargainingAndShowsPlainCoins) {
  player->inventory->addItems(def("cake"), 50);
  player->stats->get(rt::String("bargaining"))->base = 4;
  auto r = row(rt::Ref<mining::item::BaseInventory>(player->inventory), "cake");
  auto p = rt::create<SellPrompt>(player, layer(), 0, 1000, rt::Dynamic(r), 50, record());
  EXPECT_EQ(p->costPerItem, 89);
  EXPECT_EQ(p->spinner->max, 12);  // ceil(1000 / 89)
  EXPECT_EQ(shown(p->cost), "89");
  p->spinner->setValue(3);
  EXPECT_EQ(shown(p->cost), "267");
  auto [icon, text] = line(p);
  ASSERT_TRUE(icon && text);
  EXPECT_EQ(icon->get_scaleX(), 1.0);  // always the plain tile, never halved
  EXPECT_EQ(icon->get_x(), 26);
  EXPECT_EQ(text->get_x(), 44);
  // Cancelling hands nothing on.
  mining::Main::getContainer()->addDisplay(p, 5);
  frame(12);
  p->cancelButton->press();
  frame(12);
  EXPECT_TRUE(confirmed.empty());
  EXPECT_FALSE(p->get_parent());
}

TEST_F(TradePromptsTest, ClosedPromptsLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  auto cycle = [&] {
    for (int k = 0; k < 2; ++k) {
      rt::Ref<mining::ui::CountPrompt> p;
      if (k == 0) p = buy(100, 5, 10, "coins_spin");
      else
        p = rt::create<SellPrompt>(player, layer(), 0, 100,
                                   rt::Dynamic(row(rt::Ref<mining::item::BaseInventory>(player->inventory), "ore", 3)),
                                   3, record());
      mining::Main::getContainer()->addDisplay(p, 5);
      frame(12);
      p->confirm();
      frame(12);
    }
  };
  // Counted after a settled run: the frame hub and the stage keep a few
  // objects of the last frames for a while, whatever the windows did.
  auto settled = [&] {
    cycle();
    frame(30);
    rt::collectCycles();
    rt::collectCycles();
    return rt::Object::liveCount();
  };
  settled();
  const int64_t live = settled();
  for (int i = 0; i < 3; ++i) cycle();
  EXPECT_LE(settled(), live);
}

}  // namespace
