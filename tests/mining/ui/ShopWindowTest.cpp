// The shop window: what its offers list, the three kinds of currency (also
// for a rider), buying through the prompt or at once, an amount that
// changed while the prompt was open, blueprints, the refusals, the HUD coin
// counter shown in the shop's currency and put back, the rows' look, the
// "shop" window type of event scripts, and that closed shops leave nothing
// alive.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "controls/Spinner.hpp"
#include "mining/State.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Storage.hpp"
#include "mining/npc/HandlerFixture.hpp"
#include "mining/support/CoreTexts.hpp"
#include "mining/support/RecordingText.hpp"
#include "mining/support/StorageItems.hpp"
#include "mining/support/WindowSteps.hpp"
#include "mining/ui/BuyPrompt.hpp"
#include "mining/ui/Coins.hpp"
#include "mining/ui/GUI.hpp"
#include "mining/ui/InventoryList.hpp"
#include "mining/ui/InventoryTab.hpp"
#include "mining/ui/InventoryTabs.hpp"
#include "mining/ui/ShopWindow.hpp"
#include "mining/ui/details/ItemDetails.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "runtime/CycleCollector.hpp"
#include "runtime/Xml.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::item::ItemInfo;
using mining::item::ItemParent;
using mining::ui::ShopWindow;

// Every offer, row and stock check below finds its item through this lookup, so both sides of a
// comparison name the same definition.
rt::Ref<ItemInfo> def(const char* id) { return ItemInfo::_get(rt::String(id)); }

// The fixture keeps one open shop in shop and drives it with the rows row() builds from its
// offers. Opening another shop only replaces that reference and leaves the first window on its
// layer, so a test that opens several removes each one before the next. Prompts are reached
// through prompt(), and texts through the recording factory that SetUp installs.
class ShopWindowTest : public npctest::HandlerFixture {
 public:
  // The base comes first because it provides the player and the container. A fresh
  // BuyPrompt::opened array makes prompts show up in prompt(), and the value returned by install()
  // is kept so that TearDown can put it back.
  void SetUp() override {
    HandlerFixture::SetUp();
    looks_.emplace();
    texts_ = minetest::RecordingText::install();
    mining::ui::BuyPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::BuyPrompt>>>();
    mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String("<itemtype id='food'/>")));
    mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String("<itemtype id='material'/>")));
    mining::item::ItemCategory::load(rt::Xml::parseElement(rt::String("<itemtype id='blueprint'/>")));
    // The cost here is not what the shop asks, since each offer carries its own price. Three buns
    // offered at 4 must take 12, while this cost of 3 would take only 9.
    playertest::defineItem("<item id='bun' type='food' cost='3'/>");
    // The icon differs from the item's id, so the currency test can tell that the shop took it
    // from the definition.
    playertest::defineItem("<item id='ruby' type='material' icon='gem'/>");
    playertest::defineItem("<item id='plan' type='blueprint' cost='50'/>");
  }
  // Undoes SetUp in reverse: the shop leaves the display while the player, the text factory and
  // the button looks still exist, the rider is dismounted before the cart is dropped, and the base
  // goes last.
  void TearDown() override {
    // A test may have removed or closed its shop already, so only one that still has a parent is
    // taken off.
    if (shop && shop->get_parent()) orvexfl::OrvexFL::remove(shop);
    shop = nullptr;
    if (cart) cart->fakeDismount();
    cart = nullptr;
    orvexfl::ui::FormattedTooltip::createFormattedText = texts_;
    mining::ui::BuyPrompt::opened = nullptr;
    looks_.reset();
    HandlerFixture::TearDown();
  }

  // An offer is told apart by item, value and name. Without a name it gets the same default String
  // that row() passes, so both reach the unnamed stack.
  static rt::Dynamic offer(const char* id, int32_t price, int32_t value = 0, const char* name = nullptr) {
    return rt::Dynamic(rt::make<mining::item::ItemValueCt>(def(id), price, value,
                                                           name ? rt::String(name) : rt::String(), true));
  }
  // Opens a shop on the window layer (and lets it slide in).
  rt::Ref<ShopWindow> open(std::initializer_list<rt::Dynamic> offers, const char* currency = nullptr,
                           const char* icon = nullptr, const char* node = nullptr) {
    // Currency, icon and node stay empty when they are not given, which leaves the choice of
    // defaults to the window itself.
    auto list = rt::make<rt::DynArray>();
    for (const rt::Dynamic& o : offers) list->push(o);
    shop = rt::make<ShopWindow>(player, rt::Ref<rt::Object>(mining::Main::getContainer()), list,
                                icon ? rt::String(icon) : rt::String(),
                                currency ? rt::String(currency) : rt::String(),
                                rt::make<orvex::common::mutables::Static>(rt::Dynamic(rt::String("Pedlar"))),
                                node ? rt::Xml::parseElement(rt::String(node)) : nullptr);
    // Layer 2 is also where the script test looks for its window. Prompts are expected one layer
    // above, on 3.
    mining::Main::getContainer()->addDisplay(shop, 2);
    model_test::settle(shop);
    return shop;
  }
  // The listed row of an offer (its price is the stack's count).
  rt::Ref<ItemParent> row(const char* id, int32_t value = 0, const char* name = nullptr) {
    // The price is read back from the listed offers, so buns offered at 4 and at 6 give a row at
    // 10. An item that is not listed at all gives a row at price 0.
    rt::Ref<mining::item::ItemData> stack = shop->offerInventory->getItem(def(id));
    const int32_t price = stack ? stack->getValues(name ? rt::String(name) : rt::String())->getValueCount(value) : 0;
    return rt::make<ItemParent>(shop->offerInventory, def(id), price, value, name ? rt::String(name) : rt::String());
  }
  // Counts the player's own inventory only. For a rider, whose goods may lie in the cargo, the
  // currency test asks player->getItemCount instead.
  int32_t held(const char* id) { return player->inventory->getItemCount(def(id)); }
  // Sets the purse to n rather than adding to it: 40 followed by 15 leaves 15. The amount has to
  // fit the storage, which is why the prompt test caps its 20000 at kTankCapacity.
  void coins(int32_t n) { minetest::fillStorage(player->getStorage(rt::String("coins")), n); }
  // The HUD's coin counter, showing the purse.
  rt::Ref<mining::ui::Coins> hud() {
    // These two values are what the counter has to show again after a shop with another currency
    // has gone. Tests call this before open(), so that the shop finds the counter through
    // player->gui.
    player->currencyIcon = rt::String("coins");
    player->currencyValue = rt::String("coins");
    auto gui = rt::make<mining::ui::GUI>(rt::Ref<rt::Object>(player));
    auto counter = rt::make<mining::ui::Coins>(player, nullptr);
    gui->coins = counter;
    player->gui = gui;
    mining::Main::getContainer()->addDisplay(counter, 3);
    return counter;
  }
  // Has to run before anything touches cart, which is null until then. From here on the player is
  // a rider, whose purchases and blueprint checks include the cargo.
  void mount() {
    auto vinfo = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='cart' health='10'/>")), rt::String("data/core/")));
    cart = rt::make<mining::world::vehicle::Vehicle>(vinfo);
    cart->setPlayer(player);
  }
  // The text of the warning over the player, or "" when none shows.
  std::string warning() {
    // Returns the markup of the first recorded text in the warning. A warning without such a text
    // gives "?", so it can't be mistaken for no warning at all.
    if (!player->warning) return "";
    for (int32_t i = 0; i < player->warning->get_numChildren(); ++i)
      if (auto t = rt::as<minetest::RecordingText>(player->warning->getChildAt(i))) return t->markup.std();
    return "?";
  }
  // The newest buy prompt still on the prompt layer (3), or null.
  static rt::Ref<mining::ui::BuyPrompt> prompt() {
    // Prompts stay in the record after they close, so the newest one counts only while its parent
    // is the container's child 3. The child count is checked before that layer is fetched. An
    // older prompt that is still open beneath a closed newer one is not reported.
    auto& opened = mining::ui::BuyPrompt::opened;
    if (!opened || opened->length() == 0) return nullptr;
    rt::Ref<mining::ui::BuyPrompt> p = opened->get(opened->length() - 1);
    rt::Ref<orvexfl::ContainerSprite> c = mining::Main::getContainer();
    if (!p->get_parent() || c->get_numChildren() <= 3 || p->get_parent() != c->getChildAt(3)) return nullptr;
    return p;
  }
  // Confirms the prompt once it has slid in.
  static void confirm(const rt::Ref<mining::ui::BuyPrompt>& p) {
    // The first settle lets the prompt arrive, the second lets it leave, so callers can check
    // straight afterwards that it has no parent.
    model_test::settle(p);
    p->confirm();
    model_test::settle(p);
  }

  rt::Ref<ShopWindow> shop;
  rt::Ref<mining::world::vehicle::Vehicle> cart;

 private:
  // Optional, so that the looks live from SetUp to TearDown and not as long as the fixture object.
  std::optional<model_test::PlainButtonLooks> looks_;
  rt::Ref<rt::Function> texts_;
};

TEST_F(ShopWindowTest, OffersListEachItemOnceAtTheSumOfItsPrices) {
  // Name and value each split off a stack of their own: only the plain buns at value 0 are added
  // up. Were the -2 counted too, that sum would be 8 instead of 10.
  open({offer("bun", 4), offer("bun", 6), offer("bun", 0), offer("bun", -2), offer("bun", 5, 0, "Sweet"),
        offer("bun", 7, 3), offer("ruby", 9)});
  rt::Ref<mining::item::ItemData> buns = shop->offerInventory->getItem(def("bun"));
  ASSERT_TRUE(buns);
  EXPECT_EQ(buns->getValues(rt::String())->getValueCount(0), 10);  // 4 + 6; no price below 1 is listed
  EXPECT_EQ(buns->getValues(rt::String("Sweet"))->getValueCount(0), 5);
  EXPECT_EQ(buns->getValues(rt::String())->getValueCount(3), 7);
  EXPECT_EQ(shop->offerInventory->getItem(def("ruby"))->count, 9);
  // The question is asked by item type, so it is the missing blueprint offer that makes the second
  // answer false.
  EXPECT_TRUE(shop->hasItem(def("bun")->type));
  EXPECT_FALSE(shop->hasItem(def("plan")->type));
  // Buying never reduces an offer.
  coins(100);
  // The second argument is the amount the row was chosen with, the third the count. Two buns at 10
  // take 20 of the 100 coins.
  EXPECT_TRUE(shop->onBuy(row("bun"), 100, 2));
  EXPECT_EQ(shop->offerInventory->getItem(def("bun"))->getValues(rt::String())->getValueCount(0), 10);
}

TEST_F(ShopWindowTest, CurrencyAndIconDefaults) {
  struct Case {
    const char* currency;
    const char* icon;
    const char* wantCurrency;
    const char* wantIcon;
  };
  // An icon that is given wins, then the icon of the currency item, then "coins". The ghost item
  // is not defined and so has no icon to lend.
  const Case cases[] = {
      {nullptr, nullptr, "coins", "coins"},
      {"item:ruby", nullptr, "item:ruby", "gem"},  // the item's own icon
      {"item:ghost", nullptr, "item:ghost", "coins"},
      {"var:gold", "star", "var:gold", "star"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wantCurrency);
    open({offer("bun", 4)}, c.currency, c.icon);
    EXPECT_EQ(shop->currency.std(), c.wantCurrency);
    EXPECT_EQ(shop->icon.std(), c.wantIcon);
    orvexfl::OrvexFL::remove(shop);
  }
  EXPECT_TRUE(areatest::AreaFixture::logged("No Item found: ghost"));
}

TEST_F(ShopWindowTest, EachCurrencyPaysExactlyThePriceTimesTheCount) {
  struct Case {
    const char* currency;
    bool mounted;
    std::function<void(int32_t)> give;
    std::function<int32_t()> read;
  };
  // The lambdas capture the fixture and read cart only when called, so the table can be built
  // before mount() has made the vehicle.
  const Case cases[] = {
      {"coins", false, [this](int32_t n) { coins(n); },
       [this]() { return player->getStorageValue(rt::String("coins")); }},
      {"var:gold", false, [this](int32_t n) { player->state->setVar(rt::String("gold"), n); },
       [this]() { return player->state->getVar(rt::String("gold")); }},
      {"item:ruby", false, [this](int32_t n) { player->inventory->addItems(def("ruby"), n); },
       [this]() { return player->inventory->getItemCount(def("ruby")); }},
      // A rider pays from the cargo as well: the vehicle's full inventory.
      {"item:ruby", true, [this](int32_t n) { cart->inventory->addItems(def("ruby"), n); },
       [this]() { return cart->fullInventory->getItemCount(def("ruby")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.currency) + (c.mounted ? " mounted" : ""));
    // Mounting comes before give(), which for this case puts the rubies into the cart.
    if (c.mounted) mount();
    c.give(30);
    open({offer("bun", 4)}, c.currency);
    EXPECT_EQ(shop->getCurrency(), 30);
    // Buns from earlier cases are not taken away, so the count is compared with what was there
    // before this purchase.
    const int32_t before = player->getItemCount(rt::String("bun"));
    EXPECT_TRUE(shop->onBuy(row("bun"), 30, 3));
    // 30 less 3 times 4 leaves 18. That pays for four more buns at most (16), so the request for
    // five (20) below is refused.
    EXPECT_EQ(c.read(), 18);
    EXPECT_EQ(player->getItemCount(rt::String("bun")), before + 3);
    // More than the amount pays for, or no count at all: nothing happens.
    EXPECT_FALSE(shop->onBuy(row("bun"), 18, 5));
    EXPECT_FALSE(shop->onBuy(row("bun"), 18, 0));
    EXPECT_FALSE(shop->onBuy(row("bun"), 18, -1));
    EXPECT_EQ(c.read(), 18);
    EXPECT_EQ(player->getItemCount(rt::String("bun")), before + 3);
    orvexfl::OrvexFL::remove(shop);
    // The unmounted ruby case ends with 18 rubies in the player's inventory. Left there, they
    // would add to the 30 in the cargo, and the rider would start with 48.
    player->inventory->setItemCount(def("ruby"), 0);
    if (cart) cart->fakeDismount();
    cart = nullptr;
  }
}

TEST_F(ShopWindowTest, PricesComeFromTheOffersNotFromTheRowAskedFor) {
  coins(100);
  open({offer("ruby", 9), offer("bun", 4, 2)});
  // Builds a row whose price is only a claim, unlike row(), which copies the price from the
  // offers.
  auto forged = [this](const char* id, int32_t price, int32_t value) {
    return rt::make<ItemParent>(shop->offerInventory, def(id), price, value, rt::String());
  };
  // A row claiming a lower price pays the offer's.
  EXPECT_TRUE(shop->onBuy(forged("ruby", 1, 0), 100, 2));
  // Two rubies at the offered 9 take 18 of 100. At the claimed price of 1 the purse would still
  // hold 98.
  EXPECT_EQ(player->getStorageValue(rt::String("coins")), 82);
  // What is not offered (another value, another item) is not for sale at
  // any price, not even for nothing.
  for (const auto& row : {forged("bun", 0, 0), forged("bun", 4, 0), forged("plan", 5, 0)}) {
    EXPECT_FALSE(shop->isEnabled(rt::Dynamic(row))) << row->item->id.std();
    EXPECT_FALSE(shop->onBuy(row, 100, 1)) << row->item->id.std();
    shop->onSelect(rt::Dynamic(row));
    EXPECT_FALSE(prompt()) << row->item->id.std();
  }
  EXPECT_EQ(player->getStorageValue(rt::String("coins")), 82);
  EXPECT_EQ(held("bun"), 0);
  EXPECT_EQ(held("plan"), 0);
}

TEST_F(ShopWindowTest, TheAmountIsReadAgainWhenBuying) {
  // Spent meanwhile: the amount the row was chosen with no longer counts.
  coins(40);
  open({offer("bun", 10)});
  coins(15);
  // The 40 passed in would cover three buns at 10, but the purse now holds 15. The refusal is
  // complete: it does not sell the single bun that 15 could pay for.
  EXPECT_FALSE(shop->onBuy(row("bun"), 40, 3));
  EXPECT_EQ(player->getStorageValue(rt::String("coins")), 15);
  EXPECT_EQ(held("bun"), 0);
  orvexfl::OrvexFL::remove(shop);
  // A variable that gained meanwhile keeps the gain: the price is taken
  // from what it holds now.
  player->state->setVar(rt::String("gold"), 40);
  open({offer("bun", 10)}, "var:gold");
  player->state->addVar(rt::String("gold"), 5);
  EXPECT_TRUE(shop->onBuy(row("bun"), 40, 3));
  // 40 plus 5 less 30 is 15. Working from the 40 passed in would write back 10 and lose the gain.
  EXPECT_EQ(player->state->getVar(rt::String("gold")), 15);
}

TEST_F(ShopWindowTest, MissingCurrenciesReadNothingAndAStorageIsMadeOnce) {
  int32_t made = 0;
  // Counts the storages the player reports as added. The listener is in place before the shop
  // opens, so one made during opening is counted too.
  player->addEventListener(mining::Player::ADD_STORAGE, rt::nativeFunction([&made](rt::Args) {
                             ++made;
                             return rt::Dynamic();
                           }));
  open({offer("bun", 1)}, "shells");
  // Reading an unknown plain currency gives 0 and leaves an empty storage behind. The further
  // reads below must find that one, so the count stays at 1.
  EXPECT_EQ(shop->getCurrency(), 0);
  EXPECT_TRUE(player->hasStorage(rt::String("shells")));
  EXPECT_FALSE(shop->isEnabled(rt::Dynamic(row("bun"))));
  EXPECT_EQ(shop->getCurrency(), 0);
  EXPECT_EQ(made, 1);
  orvexfl::OrvexFL::remove(shop);
  for (const char* c : {"var:unset", "item:ghost"}) {
    open({offer("bun", 1)}, c);
    EXPECT_EQ(shop->getCurrency(), 0) << c;
    // The 5 passed in would pay for a bun at 1, so the refusal has to come from the currency
    // itself, which holds nothing.
    EXPECT_FALSE(shop->onBuy(row("bun"), 5, 1)) << c;
    orvexfl::OrvexFL::remove(shop);
  }
  EXPECT_EQ(held("bun"), 0);
  // Unlike a storage, a variable is not created by being read or by a refused purchase.
  EXPECT_FALSE(player->state->hasVar(rt::String("unset")));
}

TEST_F(ShopWindowTest, ABlueprintIsForSaleOnlyWhileNoneIsHeld) {
  coins(500);
  open({offer("plan", 50), offer("bun", 2)});
  EXPECT_TRUE(shop->isEnabled(rt::Dynamic(row("plan"))));
  shop->onSelect(rt::Dynamic(row("plan")));
  ASSERT_TRUE(prompt());
  // Taken away so that the later check for no prompt can't find this one.
  orvexfl::OrvexFL::remove(prompt());
  player->inventory->addItems(def("plan"), 1);
  EXPECT_FALSE(shop->isEnabled(rt::Dynamic(row("plan"))));
  // Holding a blueprint blocks that row only, and other offers stay for sale.
  EXPECT_TRUE(shop->isEnabled(rt::Dynamic(row("bun"))));
  // Choosing it anyway tells why and opens no prompt.
  shop->onSelect(rt::Dynamic(row("plan")));
  EXPECT_FALSE(prompt());
  EXPECT_EQ(warning(), orvex::common::Lang::getText(rt::String("warning"), rt::String("have_blueprint"))
                           ->get()
                           .toString()
                           .std());
  // A rider's cargo counts as held too.
  player->inventory->addItems(def("plan"), -1);
  mount();
  // The player's own blueprint was taken back above, so the one in the cargo is the only reason
  // left for the row to be disabled.
  cart->inventory->addItems(def("plan"), 1);
  EXPECT_FALSE(shop->isEnabled(rt::Dynamic(row("plan"))));
}

TEST_F(ShopWindowTest, ChoosingARowPromptsBuysAtOnceOrRefuses) {
  // The not-enough warning checked further down takes its wording from these texts.
  playertest::loadCoreTexts("shop.xml");
  coins(250);
  // The prompt offers what the amount pays for, at most 9999.
  open({offer("ruby", 100), offer("bun", 1)});
  shop->onSelect(rt::Dynamic(row("ruby")));
  rt::Ref<mining::ui::BuyPrompt> p = prompt();
  ASSERT_TRUE(p);
  // 250 coins pay for two whole rubies at 100, and the rest of 50 doesn't count.
  EXPECT_EQ(p->spinner->max, 2);
  EXPECT_EQ(p->costPerItem, 100);
  p->spinner->setValue(2);
  confirm(p);
  EXPECT_EQ(held("ruby"), 2);
  EXPECT_EQ(player->getStorageValue(rt::String("coins")), 50);
  EXPECT_FALSE(p->get_parent());
  coins(20000 > minetest::kTankCapacity ? minetest::kTankCapacity : 20000);
  shop->onSelect(rt::Dynamic(row("bun")));
  ASSERT_TRUE(prompt());
  // At a price of 1 the purse itself would be the limit, so the maximum is the smaller of 9999 and
  // what the storage can hold.
  EXPECT_EQ(prompt()->spinner->max, std::min(9999, minetest::kTankCapacity));
  orvexfl::OrvexFL::remove(prompt());
  orvexfl::OrvexFL::remove(shop);

  // "buy_prompt" "false": one item per click, no prompt.
  coins(7);
  // The name attribute gives the currency a name for the not-enough warning. The last shop in this
  // test leaves it out.
  open({offer("bun", 3)}, nullptr, nullptr, "<shop buy_prompt='false' name='common.coins'/>");
  shop->onSelect(rt::Dynamic(row("bun")));
  shop->onSelect(rt::Dynamic(row("bun")));
  EXPECT_FALSE(prompt());
  EXPECT_EQ(held("bun"), 2);
  // Each click takes 3: 7, then 4, then 1. The third click finds less than one price left.
  EXPECT_EQ(player->getStorageValue(rt::String("coins")), 1);
  // Too little left: the not-enough warning names the currency.
  shop->onSelect(rt::Dynamic(row("bun")));
  EXPECT_EQ(held("bun"), 2);
  EXPECT_NE(warning().find("[tile=coins]"), std::string::npos) << "[" << warning() << "]";
  orvexfl::OrvexFL::remove(shop);
  // Without a currency name nothing is said.
  player->warning = nullptr;
  open({offer("bun", 3)}, nullptr, nullptr, "<shop buy_prompt='false'/>");
  shop->onSelect(rt::Dynamic(row("bun")));
  EXPECT_EQ(warning(), "");
  EXPECT_EQ(held("bun"), 2);
}

TEST_F(ShopWindowTest, ACancelledPromptOrOneConfirmedAfterSpendingBuysNothing) {
  coins(60);
  open({offer("bun", 20)});
  shop->onSelect(rt::Dynamic(row("bun")));
  rt::Ref<mining::ui::BuyPrompt> p = prompt();
  ASSERT_TRUE(p);
  // Three at 20 use up exactly the 60 coins held while the prompt opens, so the count is valid at
  // this point.
  p->spinner->setValue(3);
  coins(30);  // spent elsewhere while the prompt is open
  confirm(p);
  // The purse is checked again on confirming. 30 coins would still pay for one bun, but the order
  // for three is refused as a whole and not cut down.
  EXPECT_EQ(held("bun"), 0);
  EXPECT_EQ(player->getStorageValue(rt::String("coins")), 30);
}

TEST_F(ShopWindowTest, TheHudCounterShowsTheShopCurrencyWhileOpen) {
  rt::Ref<mining::ui::Coins> counter = hud();
  player->state->setVar(rt::String("gold"), 12);
  open({offer("bun", 5)}, "var:gold", "star");
  EXPECT_EQ(counter->tile.std(), "star");
  EXPECT_EQ(counter->storage.std(), "var:gold");
  EXPECT_EQ(counter->coins->get().toString().std(), "12");
  // The shop keeps the counter's former tile and storage itself, which is how it can put them back
  // when it goes.
  EXPECT_EQ(shop->oldTile.std(), "coins");
  EXPECT_EQ(shop->oldStorage.std(), "coins");
  shop->onBuy(row("bun"), 12, 2);
  // The counter follows the purchase without being reopened: 12 less 2 times 5 is 2.
  EXPECT_EQ(counter->coins->get().toString().std(), "2");
  // Taking the window off the display is enough to restore the counter, so it doesn't depend on
  // close(). The saved tile is cleared as well.
  orvexfl::OrvexFL::remove(shop);
  EXPECT_EQ(counter->tile.std(), "coins");
  EXPECT_EQ(counter->storage.std(), "coins");
  EXPECT_TRUE(shop->oldTile.isNull());
  // A player without a HUD counter: nothing to switch, nothing put back.
  player->gui = nullptr;
  open({offer("bun", 5)}, "var:gold");
  EXPECT_TRUE(shop->oldTile.isNull());
  orvexfl::OrvexFL::remove(shop);
  // The counter object is still on the display, but the shop can no longer reach it through the
  // player, so its storage must be unchanged.
  EXPECT_EQ(counter->storage.std(), "coins");
}

TEST_F(ShopWindowTest, RowsShowTheirStateAndAlwaysSelect) {
  coins(10);
  // With 10 coins the bun at 4 is affordable and the ruby at 25 is not, giving one row of each
  // state. Without the prompt, a click on a row buys directly.
  open({offer("bun", 4), offer("ruby", 25)}, nullptr, nullptr, "<shop buy_prompt='false'/>");
  mining::ui::_ShopWindow::ShopItemRenderer renderer(shop);
  EXPECT_EQ(renderer.getWidth(), 120);
  auto cheap = rt::as<mining::ui::_ShopWindow::ShopItemButton>(renderer.create(rt::Dynamic(row("bun")), 0, 0));
  auto dear = rt::as<mining::ui::_ShopWindow::ShopItemButton>(renderer.create(rt::Dynamic(row("ruby")), 0, 0));
  ASSERT_TRUE(cheap && dear);
  EXPECT_EQ(cheap->text->get_alpha(), 1.0);
  EXPECT_EQ(dear->text->get_alpha(), 0.5);
  EXPECT_TRUE(dear->onClick());  // a disabled row still selects: nothing to buy
  EXPECT_EQ(held("ruby"), 0);
  EXPECT_TRUE(cheap->onClick());
  // The click bought one bun for 4, leaving 6 coins.
  EXPECT_EQ(held("bun"), 1);
  // 2 coins no longer pay for a bun, so the same button must look disabled after an update.
  coins(2);
  renderer.update(cheap, rt::Dynamic());
  EXPECT_EQ(cheap->text->get_alpha(), 0.5);
  // Hovering fills the details pane with the price line; leaving hides it.
  cheap->onHover(true);
  EXPECT_FALSE(shop->details->info.isNull());
  cheap->onHover(false);
  EXPECT_TRUE(shop->details->info.isNull());
}

// The buttons of the shop's rows in a grid.
int32_t rowsIn(const rt::Ref<controls::ListGrid>& grid) {
  // Children of other kinds are skipped, and a null grid counts as having no rows.
  int32_t n = 0;
  for (int32_t i = 0; grid && i < grid->get_numChildren(); ++i)
    if (rt::as<mining::ui::_ShopWindow::ShopItemButton>(grid->getChildAt(i))) ++n;
  return n;
}

TEST_F(ShopWindowTest, TabsShowTheOffersOfOneCategory) {
  open({offer("bun", 4), offer("bun", 2, 0, "Sweet"), offer("ruby", 9), offer("plan", 50)});
  frame(2);  // the model fills its grids
  // The window's tabs are found by type among its children, so the test doesn't depend on their
  // position.
  rt::Ref<mining::ui::InventoryTabs> tabs;
  for (int32_t i = 0; i < shop->get_numChildren(); ++i)
    if (auto t = rt::as<mining::ui::InventoryTabs>(shop->getChildAt(i))) tabs = t;
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->tabs().size(), 4u);  // all, food, material, blueprint
  // No two of these offers share item, value and name, so nothing is merged and four offers give
  // four rows.
  EXPECT_EQ(rowsIn(shop->list->list), 4);  // blueprints are listed among all offers
  shop->setTab(def("bun")->type);
  // Choosing a tab swaps in the category's own grid, so the same object is expected and not merely
  // equal content.
  EXPECT_EQ(shop->list->list.get(), shop->inventory->getGrid(def("bun")->type).get());
  // The plain and the "Sweet" buns are one item but two rows, because each name has its own price.
  EXPECT_EQ(rowsIn(shop->list->list), 2);
  // A null type stands for the tab with all offers.
  shop->setTab(nullptr);
  EXPECT_EQ(rowsIn(shop->list->list), 4);
}

TEST_F(ShopWindowTest, TheShopWindowTypeListsTheItemsItsScriptMakes) {
  playertest::loadCoreTexts("shop.xml");
  // Wraps the script in a root element and runs its events. Its note() calls end up in notes,
  // which shows how far the script has come.
  auto run = [&](const std::string& script) { mining::npc::NPCEventHandler::runAll(handler("<s>" + script + "</s>")); };
  // No title: nothing opens and the script goes on.
  run("<window type='shop'><item id='bun' cost='2'/></window><action>note('on')</action>");
  EXPECT_EQ(notes, std::vector<std::string>{"on"});
  run("<window type='shop' title='pedlar.title' currency='var:gold'><item id='bun' cost='2'/>"
      "<item id='bun' cost='3'/><item id='ruby' cost='4' if='false'/><item id='ghost' cost='1'/></window>"
      "<action>note('closed')</action>");
  // Still only "on": the script waits at the open window, and "closed" must not be noted before
  // the shop has gone.
  EXPECT_EQ(notes.size(), 1u);
  rt::Ref<orvexfl::ContainerSprite> c = mining::Main::getContainer();
  auto layer = rt::as<platform::display::DisplayObjectContainer>(c->getChildAt(2));
  // The script made this window, so it is not in shop and TearDown won't remove it. The test has
  // to find and close it itself.
  rt::Ref<ShopWindow> opened;
  for (int32_t i = 0; layer && i < layer->get_numChildren(); ++i)
    if (auto w = rt::as<ShopWindow>(layer->getChildAt(i))) opened = w;
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->currency.std(), "var:gold");
  // The two bun entries add up to 2 + 3. The ruby is dropped by its condition and the ghost
  // because no such item exists.
  EXPECT_EQ(opened->offerInventory->getItem(def("bun"))->count, 5);
  EXPECT_FALSE(opened->offerInventory->getItem(def("ruby")));
  EXPECT_TRUE(areatest::AreaFixture::logged("No Item found: ghost"));
  model_test::settle(opened);
  // Closing takes effect only after the slide-out, so the window is settled again before its
  // parent and the resumed script are checked.
  opened->close();
  model_test::settle(opened);
  EXPECT_FALSE(opened->get_parent());
  EXPECT_EQ(notes, (std::vector<std::string>{"on", "closed"}));
}

TEST_F(ShopWindowTest, ClosedShopsLeaveNothingAlive) {
  // Without the census there are no live-object counts to compare, so the test is skipped rather
  // than passed without checking.
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  rt::Ref<mining::ui::Coins> counter = hud();
  coins(100);
  // One full visit with hover, choice, confirmed prompt and close, so that the popup, the prompt
  // and the HUD switch all take part in the count.
  auto once = [this] {
    open({offer("bun", 4), offer("plan", 5), offer("ruby", 3, 0, "Red")});
    shop->onHover(rt::Dynamic(row("bun")));
    shop->onSelect(rt::Dynamic(row("bun")));
    if (auto p = prompt()) confirm(p);
    model_test::settle(shop);
    shop->close();
    model_test::settle(shop);
    frame(100);  // the item popup fades
    // The fixture's own reference would keep the last window alive and count as growth.
    shop = nullptr;
    // The prompts the fixture records are kept alive by that record only.
    mining::ui::BuyPrompt::opened = rt::make<rt::Array<rt::Ref<mining::ui::BuyPrompt>>>();
  };
  // The first round makes the caches and names that later rounds reuse.
  testsupport::expectNoLiveGrowth(once, 3, 3, [] { orvexfl::DeveloperConsole::clear(); });
  // After all the rounds the counter must be back on the purse, so repeated switching has not left
  // a shop's state behind.
  EXPECT_EQ(counter->storage.std(), "coins");
}

}  // namespace
