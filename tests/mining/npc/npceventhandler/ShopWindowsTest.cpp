// The trading and storage windows scripts open: shop offers (their price,
// their value against the item's durability, their names), the store and
// the storehouse forms, and that no window hands out more than was paid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/npc/support/WindowTypesFixture.hpp"
#include "mining/ui/LimitTransferInventory.hpp"
#include "mining/ui/ShopWindow.hpp"
#include "mining/ui/StoreWindow.hpp"
#include "mining/ui/ToggleTransferInventory.hpp"
#include "mining/ui/TransferInventory.hpp"
#include "runtime/CycleCollector.hpp"
#include "support/LiveCensus.hpp"

namespace {

using mining::npc::NPCEventHandler;

// The tests open trading windows by script or call the entry builder directly, then check prices,
// inventories and the window class. A window holds the script until it is closed and has slid out,
// so most tests close each one before they look at the notes or open the next.
class NPCEventHandlerShopWindowsTest : public npctest::WindowTypesFixture {};

TEST_F(NPCEventHandlerShopWindowsTest, ShopEntriesKeepTheirValueWithinTheItemsDurability) {
  // One item has a durability of 100. The other's is no number, which counts as having none.
  for (const char* xml : {"<item id='pick' durability='100'/>", "<item id='rope' durability='x'/>"})
    mining::item::ItemInfo::loadItem(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(xml)), rt::String("data/")));
  auto entries = rt::make<rt::DynArray>();
  // The returned function appends one entry to `entries` for each element of a known item, so the
  // entries keep the order of the cases.
  rt::Ref<rt::Function> add = NPCEventHandler::shopEntry(entries);
  struct Case {
    const char* element;
    int32_t count, value;
  };
  // The stored value is the durability less the script's value, kept between 0 and the durability:
  // 100 - 40 = 60, 100 - 250 becomes 0, and 100 + 50 becomes 100. A value that is no number takes
  // nothing off and gives 100, while a missing value gives 0. The cost becomes the count, or 0 if
  // it is missing or no number.
  const Case cases[] = {
      {"<i id='pick' cost='30' value='40' name='Worn pick'/>", 30, 60},
      {"<i id='pick'/>", 0, 0},
      {"<i id='pick' cost='x' value='x'/>", 0, 100},
      {"<i id='pick' value='250'/>", 0, 0},     // not below nothing
      {"<i id='pick' value='-50'/>", 0, 100},   // nor better than new
      {"<i id='rope' value='5'/>", 0, 0},       // no durability: nothing to take from
      {"<i id='rope' value='-70000'/>", 0, 0},  // nor anything to add to
  };
  for (const Case& c : cases)
    rt::callFunction(rt::Dynamic(add), {rt::Dynamic(rt::Xml::parseElement(rt::String(c.element)))});
  // Cleared first, so that the flag checked below can only come from the unknown item.
  mining::Main::error = false;
  rt::callFunction(rt::Dynamic(add), {rt::Dynamic(rt::Xml::parseElement(rt::String("<i id='ghost'/>")))});
  EXPECT_TRUE(areatest::AreaFixture::logged("No Item found: ghost"));
  EXPECT_TRUE(mining::Main::error);
  mining::Main::error = false;
  const int32_t n = static_cast<int32_t>(std::size(cases));
  // The unknown item must add no entry, so the length is exactly the number of cases.
  ASSERT_EQ(entries->length(), n);
  for (int32_t i = 0; i < n; ++i) {
    auto e = entries->get(i).as<mining::item::ItemValueCt>();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->count, cases[i].count) << cases[i].element;
    EXPECT_EQ(e->value, cases[i].value) << cases[i].element;
    EXPECT_TRUE(e->incCount);
  }
  EXPECT_EQ(entries->get(0).as<mining::item::ItemValueCt>()->name.std(), "Worn pick");
  // A missing name stays null, which is distinct from an empty one.
  EXPECT_TRUE(entries->get(1).as<mining::item::ItemValueCt>()->name.isNull());
}

TEST_F(NPCEventHandlerShopWindowsTest, AShopListsItsOffersOnceAndSellsOnlyWhatIsPaid) {
  give(nail, 5);
  notes.clear();
  // The offers are priced in nails. The set command among them runs while the window's children
  // are read, and its variable is used after the close.
  run("<window type='shop' title='>>Stall' currency='item:nail'><item id='plank' cost='2' value='30'/>"
      "<item id='plank' cost='9' if='false'/><item id='ghost' cost='1'/><set id='seen' value='1'/></window>"
      "<action>note('after ' + seen)</action>");
  mining::Main::error = false;
  auto shop = opened<mining::ui::ShopWindow>();
  ASSERT_TRUE(shop);
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(shop->currency.std(), "item:nail");
  // One offer: the conditional one is left out, the unknown item reported.
  EXPECT_EQ(shop->offerInventory->getItemCount(plank), 2);
  EXPECT_TRUE(areatest::AreaFixture::logged("No Item found: ghost"));
  // A row for the plank offer at a price of 2, made by hand so that onBuy can be called without
  // clicking.
  auto row = rt::make<mining::item::ItemParent>(shop->offerInventory, plank, 2, 70, rt::String());
  struct Step {
    int32_t count;
    bool bought;
    int32_t nails, planks;
  };
  // Two planks at 2 nails each take 4 of the 5 nails. The next plank costs 2 and only 1 nail is
  // left, so the purchase is refused and neither count changes.
  for (Step s : {Step{2, true, 1, 2}, Step{1, false, 1, 2}}) {
    EXPECT_EQ(shop->onBuy(row, shop->getCurrency(), s.count), s.bought) << s.count;
    EXPECT_EQ(held(nail), s.nails);
    EXPECT_EQ(held(plank), s.planks);
  }
  shop->close();
  slideOut(shop);
  // The note shows both that the script waited for the close and that `seen` was set by the
  // window's own child.
  EXPECT_EQ(notes, std::vector<std::string>{"after 1"});
}

TEST_F(NPCEventHandlerShopWindowsTest, TradingWindowsWithoutWhatTheyTradeOpenNothing) {
  struct Case {
    const char* element;
    const char* warning;
  };
  // An inventory that fails to evaluate, or an expression the window cannot use as one, gets the
  // same warning as a missing attribute.
  const Case cases[] = {
      {"<window type='shop'><item id='plank' cost='1'/></window>", "shop window: missing \"title\"; nothing opened"},
      {"<window type='store' title='>>Buyer'/>", "store window: missing \"inventory\"; nothing opened"},
      {"<window type='store' inventory='nope('/>", "store window: missing \"inventory\"; nothing opened"},
      {"<window type='storehouse' inventory='player'/>", "storehouse window: missing \"inventory\"; nothing opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    notes.clear();
    // The log is emptied for each case, so a count of one cannot include a warning from an earlier
    // one.
    areatest::logLines().clear();
    run(std::string(c.element) + "<action>note('next')</action>");
    // A window that does not open must not hold the script either.
    EXPECT_EQ(notes, std::vector<std::string>{"next"});
    EXPECT_EQ(areatest::AreaFixture::loggedCount(c.warning), 1u);
  }
  EXPECT_FALSE(lastOn<mining::ui::ShopWindow>(2));
}

TEST_F(NPCEventHandlerShopWindowsTest, AStoreBuysAtItsPriceFactorFromTheSideTheScriptNames) {
  // The script's inventory, which should end up as the side that receives the goods.
  auto stock = rt::make<mining::item::Inventory>();
  // A separate object for the storehouse, so that the check below can tell it from the player's
  // inventory by address.
  player->storehouseInventory =
      rt::make<mining::item::CompoundInventory>(rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>());
  struct Case {
    const char* attributes;
    double price;
    bool storehouse;
  };
  // A price that is no number counts as 1. The storehouse is used only for the exact text "true",
  // so '1' leaves the player's own inventory as the source.
  for (Case c : {Case{"", 1, false}, Case{"price='0.5'", 0.5, false}, Case{"price='cheap'", 1, false},
                 Case{"includeStorehouse='true'", 1, true}, Case{"includeStorehouse='1'", 1, false}}) {
    SCOPED_TRACE(c.attributes);
    run(std::string("<window type='store' inventory='stock' ") + c.attributes + "><buy type='tools'/></window>",
        varsWith("stock", rt::Dynamic(stock)));
    auto store = opened<mining::ui::StoreWindow>();
    ASSERT_TRUE(store);
    EXPECT_DOUBLE_EQ(store->price, c.price);
    EXPECT_EQ(store->toInventory().get(), static_cast<mining::item::BaseInventory*>(stock.get()));
    // Both sides are cast to the base class, so that the addresses compared are of the same type.
    const mining::item::BaseInventory* side =
        c.storehouse ? static_cast<mining::item::BaseInventory*>(player->storehouseInventory.get())
                     : static_cast<mining::item::BaseInventory*>(player->inventory.get());
    EXPECT_EQ(store->fromInventory().get(), side);
    store->close();
    // Each store is closed and gone before the next case opens its own.
    slideOut(store);
  }
}

TEST_F(NPCEventHandlerShopWindowsTest, StorehousesPickTheirFormFromTheirAttributes) {
  auto chest = rt::make<mining::item::Inventory>();
  // Despite its name this is a compound inventory, the kind that a weight limit cannot be applied
  // to.
  auto plain = rt::make<mining::item::CompoundInventory>(rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>());
  player->storehouseInventory =
      rt::make<mining::item::CompoundInventory>(rt::make<rt::Array<rt::Ref<mining::item::BaseInventory>>>());
  auto vars = varsWith("chest", rt::Dynamic(chest));
  vars->set(rt::String("plain"), rt::Dynamic(plain));
  enum Form { Limit, Toggle, Transfer };
  struct Case {
    const char* attributes;
    Form form;
  };
  // A max_weight on a simple inventory gives the limited form. Otherwise includeStorehouse gives
  // the toggle form, and what remains is the general transfer window. A to_weight alone does not
  // make a limited form.
  const Case cases[] = {
      {"inventory='chest' max_weight='40'", Limit},
      {"inventory='plain' max_weight='40' includeStorehouse='true'", Toggle},  // no plain inventory to limit
      {"inventory='plain' max_weight='40'", Transfer},
      {"inventory='chest' to_weight='12'", Transfer},
      {"inventory='chest' includeStorehouse='true'", Toggle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    notes.clear();
    run(std::string("<window type='storehouse' ") + c.attributes + "/><action>note('after')</action>", vars);
    // Looked up by the common base class, since the form is what the next two checks decide.
    rt::Ref<mining::ui::TransferInventory> w = opened<mining::ui::TransferInventory>();
    ASSERT_TRUE(w);
    EXPECT_EQ(static_cast<bool>(rt::as<mining::ui::LimitTransferInventory>(w)), c.form == Limit);
    // In a Transfer case both casts must fail, which leaves the general form.
    EXPECT_EQ(static_cast<bool>(rt::as<mining::ui::ToggleTransferInventory>(w)), c.form == Toggle);
    w->close();
    slideOut(w);
    EXPECT_EQ(notes, std::vector<std::string>{"after"});
  }
}

TEST_F(NPCEventHandlerShopWindowsTest, ClosedTradingWindowsLeaveNothingAlive) {
  if (!rt::Object::censusEnabled()) GTEST_SKIP() << "the live-object census is off in optimised builds";
  auto chest = rt::make<mining::item::Inventory>();
  auto vars = varsWith("chest", rt::Dynamic(chest));
  // The three windows open one after another, each when the one before has closed, so they are
  // closed in the order of the script. The chest and the variables live outside the round and do
  // not count as growth.
  testsupport::expectNoLiveGrowth([&] {
    run("<window type='shop' title='>>S'><item id='plank' cost='1'/></window>"
        "<window type='storehouse' inventory='chest'/><window type='store' inventory='chest'/>",
        vars);
    auto shop = opened<mining::ui::ShopWindow>();
    shop->close();
    slideOut(shop);
    auto box = opened<mining::ui::TransferInventory>();
    box->close();
    slideOut(box);
    auto store = opened<mining::ui::StoreWindow>();
    store->close();
    slideOut(store);
    // These references would keep the closed windows alive through the collection below, so they
    // are dropped first.
    store = nullptr;
    shop = nullptr;
    box = nullptr;
    orvexfl::DeveloperConsole::clear();
    // Objects that refer to each other in a ring are not freed by dropping the references, so the
    // collector runs before the round ends.
    rt::collectCycles();
  });
}

}  // namespace
