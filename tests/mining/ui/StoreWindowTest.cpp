// The market's store window: its prices (factor, bargaining, zero and
// negative costs), which rows are listed and enabled, the prompts it opens,
// the trades at confirmation (coins read again, only what arrived is paid,
// the purse filling), achievements and the "coins" leaderboard, the price
// line of the details pane, and nothing left alive after closing.
#include <gtest/gtest.h>

#include "gog/GalaxyTestSupport.hpp"
#include "mining/MyAchievements.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "orvexfl/ENode.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/ui/BuyPrompt.hpp"
#include "mining/ui/SellPrompt.hpp"
#include "mining/ui/StoreWindow.hpp"
#include "mining/ui/support/StoreFixture.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/adv/AdvApp.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Function.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::BaseInventory;
using mining::item::Inventory;
using mining::ui::BuyPrompt;
using mining::ui::SellPrompt;
using mining::ui::StoreWindow;

class StoreWindowTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    stock = rt::make<Inventory>();
    types = rt::make<rt::IntMap<bool>>();
    types->set(index("food"), true);
  }
  void TearDown() override {
    stock = nullptr;
    types = nullptr;
    StoreFixture::TearDown();
  }
  rt::Ref<StoreWindow> open(double price = 1, const rt::Ref<rt::StringMap<rt::String>>& gains = nullptr) {
    auto w = rt::create<StoreWindow>(player, rt::Ref<BaseInventory>(player->inventory), rt::Ref<BaseInventory>(stock),
                                     rt::Ref<rt::Object>(mining::Main::getContainer()), types, price, gains);
    mining::Main::getContainer()->addDisplay(w, 2);
    model_test::settle(w);
    return w;
  }
  void bargaining(int32_t b) { player->stats->get(rt::String("bargaining"))->base = b; }
  // A row as the lists hand it to the window.
  rt::Dynamic rowOf(const rt::Ref<BaseInventory>& inv, const char* id, int32_t n = -1) { return rt::Dynamic(row(inv, id, n)); }
  rt::Ref<rt::Function> none() { return rt::nativeFunction([](rt::Args) { return rt::Dynamic(); }); }

  rt::Ref<Inventory> stock;
  rt::Ref<rt::IntMap<bool>> types;
};

TEST_F(StoreWindowTest, PricesFollowTheFactorAndTheBargainingStat) {
  struct Case {
    const char* id;
    double price;
    int32_t bargaining;
    int32_t buy, sell;
  };
  const Case cases[] = {
      {"pie", 1.5, 0, 5, 2},      // floor(4.5 + 0.5); floor(2.1 + 0.5)
      {"bread", 1, 0, 4, 3},      // floor(2.8 + 0.5)
      {"crumb", 1, 0, 1, 1},      // floor(0.7 + 0.5)
      {"cake", 1, 1, 100, 79},    {"cake", 1, 2, 100, 84}, {"cake", 1, 4, 100, 89}, {"cake", 2, 8, 200, 93},
      {"cake", 1, -1, 100, 70},   // below 0 counts as 0: a sale never pays above cost
      {"cake", 1, -9, 100, 70},   {"stale", 3, 0, 0, 0}, {"cursed", 1, 0, -5, 0},
  };
  for (const Case& c : cases) {
    bargaining(c.bargaining);
    auto w = open(c.price);
    EXPECT_EQ(w->buyPrice(def(c.id)), c.buy) << c.id << " at " << c.price;
    EXPECT_EQ(w->sellPrice(def(c.id)), c.sell) << c.id << " with " << c.bargaining;
    EXPECT_EQ(SellPrompt::unitPrice(player, def(c.id)->cost), c.sell) << c.id;
  }
}

TEST_F(StoreWindowTest, RowsAreEnabledByPriceCountCategoryOwnershipAndCoins) {
  purse(10);
  for (const char* id : {"bread", "stale", "cursed", "ore", "relic", "pick", "plan"}) player->inventory->addItems(def(id), 2);
  for (const char* id : {"bread", "cake", "stale", "cursed", "pick", "rope", "ore", "plan"}) stock->addItems(def(id), 3);
  stock->addItems(def("crumb"), 3);
  auto w = open();
  auto mine = rt::Ref<BaseInventory>(player->inventory);
  auto theirs = rt::Ref<BaseInventory>(stock);
  struct Case {
    rt::Ref<BaseInventory> side;
    const char* id;
    int32_t count;
    bool enabled;
  };
  const Case cases[] = {
      {mine, "bread", 2, true},     // a bought category
      {mine, "bread", 0, false},    // an empty row
      {mine, "stale", 2, false},    // cost 0
      {mine, "cursed", 2, false},   // cost below 0
      {mine, "ore", 2, false},      // stocked but not bought: listed, disabled
      {mine, "relic", 2, false},    // no category: never bought
      {theirs, "bread", 3, true},   // 4 coins of 10
      {theirs, "cake", 3, false},   // dearer than the coins held
      {theirs, "stale", 3, false},  // cost 0
      {theirs, "cursed", 3, false},
      {theirs, "pick", 3, false},   // shows no count and one is owned
      {theirs, "rope", 3, true},    // a tool that shows its count
      {theirs, "plan", 3, true},    // a blueprint, for sale like any item
      {mine, "plan", 1, false},     // blueprints are not bought here
  };
  for (const Case& c : cases)
    EXPECT_EQ(w->isEnabled(rowOf(c.side, c.id, c.count)), c.enabled) << c.id << (c.side == mine ? " (mine)" : "");

  // Affordable at exactly the coins held; one coin less disables it, and
  // more coins enable it again.
  purse(4);
  EXPECT_TRUE(w->isEnabled(rowOf(theirs, "bread")));
  purse(3);
  EXPECT_FALSE(w->isEnabled(rowOf(theirs, "bread")));
  purse(50);
  EXPECT_TRUE(w->isEnabled(rowOf(theirs, "bread")));
  // A buy price that rounds below one coin is not for sale.
  auto cheap = open(0.2);
  EXPECT_EQ(cheap->buyPrice(def("crumb")), 0);
  EXPECT_FALSE(cheap->isEnabled(rowOf(theirs, "crumb")));
  // A tool without counts can be bought while none is owned, one at a time.
  player->inventory->setItemCount(def("pick"), 0);
  EXPECT_TRUE(w->isEnabled(rowOf(theirs, "pick")));
  auto prompt = rt::as<BuyPrompt>(w->createPrompt(rt::Ref<rt::Object>(mining::Main::getContainer()),
                                                  row(theirs, "pick"), none()));
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->max, 1);
  w->onMove(row(theirs, "pick"), 3);
  EXPECT_EQ(count(player->inventory, "pick"), 1);
  EXPECT_EQ(count(stock, "pick"), 2);
  EXPECT_FALSE(w->isEnabled(rowOf(theirs, "pick")));
}

TEST_F(StoreWindowTest, ListsWhatItBuysOrStocksAndEnablesTheirTabs) {
  stock->addItems(def("ore"), 1);
  auto w = open();
  EXPECT_TRUE(w->filterFrom(def("bread")));  // bought
  EXPECT_TRUE(w->filterFrom(def("ore")));    // stocked
  EXPECT_FALSE(w->filterFrom(def("pick")));  // neither
  EXPECT_FALSE(w->filterFrom(def("relic")));
  auto category = [](const char* id) { return mining::item::ItemCategory::types->get(rt::String(id)); };
  EXPECT_FALSE(w->hasItem(category("food")));  // bought, but the player has none
  player->inventory->addItems(def("bread"), 1);
  EXPECT_TRUE(w->hasItem(category("food")));
  EXPECT_TRUE(w->hasItem(category("material")));  // in stock
  EXPECT_FALSE(w->hasItem(category("tool")));
}

TEST_F(StoreWindowTest, PromptsAreLimitedByCoinsAndPurseAndAFullPurseWarns) {
  purse(25);
  stock->addItems(def("ore"), 5);
  player->inventory->addItems(def("bread"), 50);
  auto w = open();
  auto buy = rt::as<BuyPrompt>(w->createPrompt(rt::Ref<rt::Object>(mining::Main::getContainer()),
                                               row(rt::Ref<BaseInventory>(stock), "ore"), none()));
  ASSERT_TRUE(buy);
  EXPECT_EQ(buy->max, 2);  // 25 coins at 10
  EXPECT_EQ(buy->costPerItem, 10);
  auto sell = rt::as<SellPrompt>(w->createPrompt(rt::Ref<rt::Object>(mining::Main::getContainer()),
                                                 row(rt::Ref<BaseInventory>(player->inventory), "bread"), none()));
  ASSERT_TRUE(sell);
  EXPECT_EQ(sell->costPerItem, 3);
  EXPECT_EQ(sell->max, 25);  // ceil(75 / 3)

  // A full purse, and no purse at all: the warning, no prompt.
  for (int32_t capacity : {100, 0}) {
    purse(capacity, capacity);
    quiet();
    const int32_t before = warnings();
    EXPECT_FALSE(w->createPrompt(rt::Ref<rt::Object>(mining::Main::getContainer()),
                                 row(rt::Ref<BaseInventory>(player->inventory), "bread"), none()))
        << capacity;
    EXPECT_TRUE(played("sfx/warning_test")) << capacity;
    EXPECT_EQ(warnings(), before + 1) << capacity;
  }
  // Buying still works.
  EXPECT_TRUE(w->createPrompt(rt::Ref<rt::Object>(mining::Main::getContainer()),
                              row(rt::Ref<BaseInventory>(stock), "ore"), none()));
}

TEST_F(StoreWindowTest, ChoosingARowAlwaysAsksWhateverTheModifierKeys) {
  purse(50);
  player->inventory->addItems(def("bread"), 1);
  stock->addItems(def("ore"), 1);
  SellPrompt::opened = rt::make<rt::Array<rt::Ref<SellPrompt>>>();
  BuyPrompt::opened = rt::make<rt::Array<rt::Ref<BuyPrompt>>>();
  auto w = open();
  struct Keys {
    bool shift, ctrl;
  };
  int32_t asked = 0;
  for (Keys k : {Keys{false, false}, Keys{true, false}, Keys{false, true}}) {
    orvexfl::adv::AdvApp::shiftDown = k.shift;
    orvexfl::adv::AdvApp::ctrlDown = k.ctrl;
    w->onSelect(rowOf(rt::Ref<BaseInventory>(player->inventory), "bread"));
    w->onSelect(rowOf(rt::Ref<BaseInventory>(stock), "ore"));
    ++asked;
    EXPECT_EQ(SellPrompt::opened->length(), asked) << k.shift << k.ctrl;
    EXPECT_EQ(BuyPrompt::opened->length(), asked) << k.shift << k.ctrl;
    EXPECT_EQ(count(player->inventory, "bread"), 1);  // nothing moves without a prompt
    EXPECT_EQ(count(stock, "ore"), 1);
  }
  orvexfl::adv::AdvApp::shiftDown = false;
  orvexfl::adv::AdvApp::ctrlDown = false;
  // The last buy prompt, confirmed on its level, buys through the window.
  auto p = BuyPrompt::opened->get(BuyPrompt::opened->length() - 1);
  EXPECT_TRUE(p->get_parent());
  model_test::settle(p);
  p->confirm();
  EXPECT_EQ(count(player->inventory, "ore"), 1);
  EXPECT_EQ(held(), 40);
  SellPrompt::opened = nullptr;
  BuyPrompt::opened = nullptr;
}

TEST_F(StoreWindowTest, ABuyTakesWhatTheCoinsPayForAtConfirmation) {
  purse(25);
  stock->addItems(def("ore"), 5);
  auto w = open();
  auto r = row(rt::Ref<BaseInventory>(stock), "ore");
  auto prompt = rt::as<BuyPrompt>(w->createPrompt(rt::Ref<rt::Object>(mining::Main::getContainer()), r, none()));
  ASSERT_EQ(prompt->max, 2);
  purse(15);  // spent elsewhere while the prompt was open
  quiet();
  w->onMove(r, 2);
  EXPECT_EQ(count(player->inventory, "ore"), 1);
  EXPECT_EQ(count(stock, "ore"), 4);
  EXPECT_EQ(held(), 5);
  EXPECT_TRUE(played("sfx/buy_test"));
  // Nothing left to pay with: the warning, and nothing moves.
  quiet();
  w->onMove(r, 1);
  EXPECT_TRUE(played("sfx/warning_test"));
  EXPECT_FALSE(played("sfx/buy_test"));
  EXPECT_EQ(count(player->inventory, "ore"), 1);
  EXPECT_EQ(count(stock, "ore"), 4);
  EXPECT_EQ(held(), 5);
  // Counts of 0 or less, and rows of stock gone meanwhile, move nothing.
  purse(100);
  w->onMove(r, 0);
  w->onMove(r, -3);
  stock->setItemCount(def("ore"), 1);
  w->onMove(r, 4);  // the row still says 5
  EXPECT_EQ(count(player->inventory, "ore"), 2);
  EXPECT_EQ(count(stock, "ore"), 0);
  EXPECT_EQ(held(), 90);
}

TEST_F(StoreWindowTest, ASaleFillsThePurseAndTheLastItemMayBePaidInPart) {
  purse(95);
  player->inventory->addItems(def("pie"), 5);  // 2 coins each
  auto w = open();
  auto r = row(rt::Ref<BaseInventory>(player->inventory), "pie");
  w->onMove(r, 5);  // only ceil(5 / 2) = 3 fit
  EXPECT_EQ(count(player->inventory, "pie"), 2);
  EXPECT_EQ(count(stock, "pie"), 3);
  EXPECT_EQ(held(), 100);
  // A full purse: the warning and nothing sold.
  quiet();
  const int32_t before = warnings();
  w->onMove(r, 2);
  EXPECT_TRUE(played("sfx/warning_test"));
  EXPECT_EQ(warnings(), before + 1);
  EXPECT_EQ(count(player->inventory, "pie"), 2);
}

TEST_F(StoreWindowTest, BuyingGainsItsAchievementAndScoresTheCoins) {
  // The GOG glue over the recording stand-in, signed in with its statistics
  // and leaderboards retrieved.
  auto sdk = std::make_shared<platform::galaxy::ScriptedBackend>();
  platform::galaxy::Galaxy::setBackend(sdk);
  std::vector<rt::Ref<rt::Function>> pumps;
  ASSERT_TRUE(gog::GoGAPI::init(galaxytest::kClientId, galaxytest::kClientSecret,
                                rt::fn([&](rt::Ref<rt::Function> f) { pumps.push_back(f); })));
  for (int i = 0; i < 2; ++i)
    for (auto& p : std::vector<rt::Ref<rt::Function>>(pumps)) p->call(rt::Args());
  ASSERT_TRUE(gog::GoGAPI::isLoggedIn && gog::GoGAPI::hasLeaderboards);
  auto requested = [&](const std::string& call) {
    auto r = sdk->requests();
    return std::count(r.begin(), r.end(), call);
  };

  auto keeper = rt::as<mining::MyAchievements>(orvexfl::achievement::Achievements::instance);
  ASSERT_TRUE(keeper);
  keeper->add(rt::Xml::parseElement(rt::String(R"(<achievement id="first_ore"/>)")), rt::String("data/core/"));
  auto gains = rt::make<rt::StringMap<rt::String>>();
  gains->set(rt::String("ore"), rt::String("first_ore"));
  purse(300, 300);
  stock->addItems(def("ore"), 5);
  stock->addItems(def("cake"), 1);
  auto w = open(1, gains);
  w->onMove(row(rt::Ref<BaseInventory>(stock), "cake"), 1);
  EXPECT_FALSE(keeper->hasAchievement(rt::String("first_ore")));
  w->onMove(row(rt::Ref<BaseInventory>(stock), "ore"), 2);
  w->onMove(row(rt::Ref<BaseInventory>(stock), "ore"), 1);  // asked again, gained once
  EXPECT_TRUE(keeper->hasAchievement(rt::String("first_ore")));
  EXPECT_EQ(requested("SetAchievement(first_ore)"), 1);
  EXPECT_EQ(held(), 170);
  // A sale raises the best coins score; a purchase never lowers it.
  player->inventory->addItems(def("bread"), 20);
  w->onMove(row(rt::Ref<BaseInventory>(player->inventory), "bread"), 20);
  EXPECT_EQ(held(), 230);
  EXPECT_EQ(score("coins"), 230);
  EXPECT_EQ(sdk->leaderboardScores().at("coins"), 230);
  EXPECT_EQ(requested("SetLeaderboardScore(coins, 170, forceUpdate=false)"), 0);

  gog::GoGAPI::shutdown();
  platform::galaxy::Galaxy::setBackend(nullptr);
}

TEST_F(StoreWindowTest, TheDetailsPaneReadsBuyOrSellWithOneItemsPrice) {
  player->inventory->addItems(def("cake"), 1);
  stock->addItems(def("cake"), 1);
  bargaining(2);
  auto w = open(1.5);
  auto text = [&](const rt::Ref<mining::item::ItemParent>& r) {
    auto pane = rt::make<platform::display::Sprite>();
    EXPECT_GT(w->additionalInfo(r, pane, 92, 4, 10), 10);
    std::string all;
    for (int32_t i = 0; i < pane->get_numChildren(); ++i)
      if (auto t = rt::as<orvexfl::TextSprite>(pane->getChildAt(i))) all += t->text->get().toString().std();
    return all;
  };
  EXPECT_NE(text(row(rt::Ref<BaseInventory>(stock), "cake")).find("150"), std::string::npos);
  EXPECT_NE(text(row(rt::Ref<BaseInventory>(player->inventory), "cake")).find("84"), std::string::npos);
  // Other windows' sell line follows the same rule, a stat below 0 counting as 0.
  bargaining(-3);
  auto pane = rt::make<platform::display::Sprite>();
  def("cake")->addCost(pane, 92, 4, 10);
  std::string line;
  for (int32_t i = 0; i < pane->get_numChildren(); ++i)
    if (auto t = rt::as<orvexfl::TextSprite>(pane->getChildAt(i))) line += t->text->get().toString().std();
  EXPECT_NE(line.find("70"), std::string::npos) << line;
  EXPECT_EQ(line.find("1"), std::string::npos) << line;  // not the 117 of a factor above 1
}

TEST_F(StoreWindowTest, TheStoreWindowOfScriptsNeedsAStockInventory) {
  StoreWindow::shown = rt::make<rt::Array<rt::Ref<StoreWindow>>>();
  std::vector<std::string> notes;
  auto vars = orvexfl::events::EventHandler::createVariables();
  vars->set(rt::String("goods"), rt::Dynamic(stock));
  vars->set(rt::String("note"), rt::Dynamic(rt::nativeFunction([&](rt::Args a) {
              notes.push_back(rt::arg(a, 0).toString().std());
              return rt::Dynamic();
            })));
  auto run = [&](const std::string& inner) {
    rt::Ref<rt::Xml> root = rt::Xml::parseElement(rt::String("<s>" + inner + "<action>note('on')</action></s>"));
    mining::npc::NPCEventHandler::runAll(rt::make<mining::npc::NPCEventHandler>(
        rt::Dynamic(rt::make<orvexfl::ENode>(root->elements(), rt::String("data/"))), nullptr, rt::Dynamic(), nullptr,
        vars, rt::Dynamic()));
  };
  // No inventory under the name: nothing opens, the error is logged and the
  // script goes on.
  run("<window type='store' inventory='missing'/>");
  EXPECT_EQ(StoreWindow::shown->length(), 0);
  EXPECT_EQ(notes, std::vector<std::string>{"on"});
  bool logged = false;
  for (const std::string& l : areatest::logLines()) logged |= l.find("store window: missing") != std::string::npos;
  EXPECT_TRUE(logged);
  // A stock: the window opens with the element's categories and price and
  // the script waits for it to close.
  run("<window type='store' inventory='goods' price='2.5'><buy type='material'/></window>");
  ASSERT_EQ(StoreWindow::shown->length(), 1);
  auto w = StoreWindow::shown->get(0);
  EXPECT_EQ(w->toInventory().get(), stock.get());
  EXPECT_DOUBLE_EQ(w->price, 2.5);
  EXPECT_TRUE(w->buy_types->exists(index("material")));
  EXPECT_FALSE(w->buy_types->exists(index("food")));
  EXPECT_FALSE(w->achievement_map);
  EXPECT_EQ(notes.size(), 1u);
  model_test::settle(w);
  w->close();
  model_test::settle(w);
  EXPECT_EQ(notes, (std::vector<std::string>{"on", "on"}));
  StoreWindow::shown = nullptr;
}

TEST_F(StoreWindowTest, AClosedWindowLeavesNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  purse(500, 500);
  stock->addItems(def("ore"), 50);
  player->inventory->addItems(def("bread"), 50);
  auto trade = [&] {
    auto w = open();
    // A hovered row, a bought and a sold one, each through its prompt.
    w->onHover(rowOf(rt::Ref<BaseInventory>(stock), "ore"));
    w->onMove(row(rt::Ref<BaseInventory>(stock), "ore"), 1);
    w->onMove(row(rt::Ref<BaseInventory>(player->inventory), "bread"), 1);
    auto p = w->createPrompt(rt::Ref<rt::Object>(mining::Main::getContainer()),
                             row(rt::Ref<BaseInventory>(stock), "ore"), none());
    if (auto bp = rt::as<BuyPrompt>(p)) {
      mining::Main::getContainer()->addDisplay(bp, 5);
      model_test::settle(bp);
      bp->confirm();
      model_test::settle(bp);
    }
    w->close();
    model_test::settle(w);
    frame();
  };
  // The first rounds warm the caches of texts, sounds and coins.
  testsupport::expectNoLiveGrowth(trade, 2, 1, [] { orvexfl::DeveloperConsole::clear(); });
}

}  // namespace
