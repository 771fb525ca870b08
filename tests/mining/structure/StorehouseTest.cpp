// Storehouses: their own or scripted inventory, the record at every save
// version, the area's choice of its main storehouse (the core data's
// storehouses), the transfer window and stealing.

#include "mining/structure/Storehouse.hpp"

#include "mining/Player.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/structure/Market.hpp"
#include "mining/support/CoreDefs.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/ui/DialogueBox.hpp"
#include "mining/ui/StoreWindow.hpp"
#include "mining/ui/TransferInventory.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/MutableString.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "mining/structure/support/StructureRecords.hpp"

using namespace model_test;
using mining::item::ItemInfo;
using mining::structure::Storehouse;
using mining::structure::Structure;
using mining::structure::StructureInfo;
using objects_test::structureInfo;

namespace {

using structuretest::save;
using structuretest::i32;

// Builds a storehouse from a definition written in the test, with attrs added to its attributes.
// It stands in no area, so only the storehouse itself is under test.
rt::Ref<Storehouse> storehouse(const std::string& attrs) {
  return rt::cast<Storehouse>(
      structureInfo("<structure id='store' type='storehouse' width='16' height='16' " + attrs + "/>")->create(0, 0));
}

// Holds a small item list and a one-line language file, so that prices and the stealing message
// are known exactly.
class StorehouseTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // The costs decide what can be stolen: copper at 5 passes a limit of 10, gem at 50 does not,
    // and dust has no cost given and counts as 0.
    for (const char* text : {"<item id='copper' cost='5'/>", "<item id='gem' cost='50'/>", "<item id='dust'/>"})
      ItemInfo::add(rt::make<ItemInfo>(view(text)));
    // The text names the item twice, so the test can tell that every place is filled in and not
    // just the first.
    orvex::common::Lang::loadLanguage(
        *element("<lang id='en'><section id='trader'><text id='steal'>Gone: {item}, {item}</text></section></lang>"),
        rt::String("data/"));
    orvex::common::Lang::setLang(rt::String("en"));
  }
  static rt::Ref<ItemInfo> item(const char* id) { return ItemInfo::_get(rt::String(id)); }
  // Reads one record at the given version. The callback writes into a local variable, so load()
  // has to call it before returning, and the bytes left over must be 0, which catches a version
  // branch that reads too little.
  static rt::Ref<Structure> loadOne(const RecordWriter& w, int32_t version) {
    rt::Ref<Structure> got;
    auto in = w.input();
    auto onLoaded = rt::fn([&](rt::Ref<Structure> s) { got = s; });
    Structure::load(in, version, rt::Dynamic(onLoaded));
    EXPECT_EQ(in->bytesAvailable(), 0);
    return got;
  }
  // The text of the dialogue opened last, or an empty string when none was opened. The array may
  // be null as well as empty, because tests set it to null to start afresh.
  static std::string opened() {
    auto& open = mining::ui::DialogueBox::open;
    if (!open || open->length() == 0) return "";
    return open->get(open->length() - 1)->markup.std();
  }
};

TEST_F(StorehouseTest, ItsOwnInventoryIsInTheRecordAtEveryVersion) {
  rt::Ref<Storehouse> s = storehouse("");
  ASSERT_TRUE(s->inventory);
  s->inventory->addItems(item("gem"), 2);
  RecordWriter want;
  want.name("store");
  i32(want, 0);
  i32(want, 0);
  // The inventory follows the id and the two positions, with the item's name and its count of 2
  // near the end. A storehouse with a scripted inventory writes a single 0 at this place.
  want.u16(11).name("gem").u16(0xFFFF).u16(2).end();
  EXPECT_EQ(save(s), want.bytes);

  // Version 22 (tile positions, in place, plain counts), before the
  // versions a plain structure's "includeInventory" reads.
  RecordWriter old;
  old.name("store").u16(1).u16(2).name("gem").u16(4).end();
  rt::Ref<Structure> back = loadOne(old, 22);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->inventory->getItemCount(item("gem")), 4);
  // The old record gives x as tile 1, which becomes pixel 16.
  EXPECT_EQ(back->xPos, 16);
}

TEST_F(StorehouseTest, AScriptedInventoryIsAskedForEachTimeAndNotSaved) {
  auto shared = rt::make<mining::item::Inventory>();
  shared->addItems(item("copper"), 3);
  orvexfl::events::EventHandler::setGlobal(rt::String("shared"), rt::Dynamic(shared));
  // The attribute is a script expression that is evaluated to find the inventory; here it returns
  // the object registered under the global name above.
  rt::Ref<Storehouse> s = storehouse("inventory='getGlobal(\"shared\")'");
  // The field stays null although hasInventory() is true, so code that needs the contents of such
  // a storehouse has to go through accessInventory().
  EXPECT_FALSE(s->inventory);
  EXPECT_TRUE(s->hasInventory());
  EXPECT_FALSE(s->canReadInventory(81));
  // The very same object comes back, not a copy, so changes made through the storehouse reach
  // everyone who shares it.
  EXPECT_EQ(s->accessInventory().as<mining::item::Inventory>(), shared);

  RecordWriter want;
  want.name("store");
  i32(want, 0);
  i32(want, 0);
  // The three copper do not appear in the record: the contents belong to the script, and 0 stands
  // where an own inventory would be written.
  want.u16(0);
  EXPECT_EQ(save(s), want.bytes);

  // Anything but an inventory, or a failure (traced), falls back to the own
  // inventory: none for such a storehouse.
  EXPECT_TRUE(storehouse("inventory='42'")->accessInventory().isNull());
  // Emptied first, so that a trace found afterwards can only come from the failing script.
  traces().clear();
  EXPECT_TRUE(storehouse("inventory='missing()'")->accessInventory().isNull());
  EXPECT_FALSE(traces().empty());
}

TEST_F(StorehouseTest, StealingTakesOneOfAStackOfSeveralWithinTheCost) {
  // Each case gives the stock, the steal element, the expected return value and the item taken,
  // with null for no theft. In the third case gem comes first but costs 50, above the limit of 10,
  // so copper is taken. In the last one a limit that is no number lets nothing be stolen.
  struct Case {
    std::vector<std::pair<const char*, int>> stock;
    const char* element;
    int32_t result;
    const char* taken;
  } cases[] = {
      {{{"copper", 1}}, "<steal maxCost='10'/>", 0, nullptr},  // one bar stays
      {{{"copper", 3}, {"gem", 2}}, "<steal/>", 3, "copper"},
      {{{"gem", 2}, {"copper", 3}}, "<steal maxCost='10'/>", 3, "copper"},
      {{{"dust", 9}}, "<steal maxCost='99999'/>", 0, nullptr},  // cost 0 is never stolen
      {{{"copper", 3}}, "<steal maxCost='abc'/>", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    // Clears the dialogue of the case before, so that opened() reports on this case only.
    mining::ui::DialogueBox::open = nullptr;
    rt::Ref<Storehouse> s = storehouse("");
    for (auto [id, n] : c.stock) s->inventory->addItems(item(id), n);
    int32_t closed = 0;
    auto onClose = rt::fn([&]() { ++closed; });
    EXPECT_EQ(s->stealItem(rt::Dynamic(element(c.element)), rt::Dynamic(onClose)), c.result);
    // When nothing is taken no message may appear either, and there is no dialogue to close.
    if (!c.taken) {
      EXPECT_EQ(opened(), "");
      continue;
    }
    // Both cases with a theft start with three copper, so one piece gone leaves 2.
    EXPECT_EQ(s->inventory->getItemCount(item(c.taken)), 2);
    EXPECT_EQ(opened(), std::string("Gone: ") + c.taken + ", " + c.taken);
    // The caller's callback is tied to the dialogue: after closing it, the count must be exactly
    // 1.
    mining::ui::DialogueBox::open->get(0)->close();
    EXPECT_EQ(closed, 1);
  }
}

TEST_F(StorehouseTest, WithoutAnOwnInventoryNothingCanBeStolen) {
  rt::Ref<Storehouse> s = storehouse("inventory='null'");
  // With no inventory the filter refuses even an item far below the limit, here a gem of cost 50
  // against 99999.
  EXPECT_FALSE(s->costFilter(99999, item("gem")));
  EXPECT_EQ(s->stealItem(rt::Dynamic(element("<steal/>")), rt::Dynamic()), 0);
  EXPECT_EQ(opened(), "");
}

// ---- the core data's storehouses and market in a running game ----

class StorehouseGameTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    loaders = rt::make<rt::DynStringMap>();
    mining::Main::addActionEntries(loaders);
    minetest::loadCoreDefs(loaders, "items.xml");
    minetest::loadCoreDefs(loaders, "markets.xml");
    // The transfer and store windows opened by a test are looked up in these two arrays, in the
    // order of opening.
    mining::ui::TransferInventory::opened = rt::make<rt::Array<rt::Ref<mining::ui::TransferInventory>>>();
    mining::ui::StoreWindow::shown = rt::make<rt::Array<rt::Ref<mining::ui::StoreWindow>>>();
  }
  // Places a structure of the core definitions in the running game's field, with no player as its
  // builder.
  rt::Ref<Structure> add(const char* id, int32_t x) {
    rt::Ref<Structure> s = StructureInfo::getStructure(rt::String(id))->create(x, 0);
    field->addStructure(s, nullptr);
    return s;
  }
  rt::Ref<rt::DynStringMap> loaders;
};

TEST_F(StorehouseGameTest, TheMainStorehouseIsTheMarkedOneNeverAPantry) {
  rt::Ref<Structure> pantry = add("pantry", -64);
  // The pantry is tried alone first: it must not be chosen even when there is no other storehouse.
  EXPECT_FALSE(field->getMainStorehouse());
  rt::Ref<Structure> crate = add("crate", 0);
  EXPECT_EQ(field->getMainStorehouse().get(), crate.get());
  rt::Ref<Structure> depot = add("depot", 64);
  // The depot takes over from the crate although it was placed later, so the choice does not
  // simply go to the first one placed.
  EXPECT_EQ(field->getMainStorehouse().get(), depot.get());
  EXPECT_TRUE(rt::as<Storehouse>(pantry));
}

TEST_F(StorehouseGameTest, OperatingOpensTheTransferWindowOnTheRightSides) {
  rt::Ref<mining::Player> p = local();
  // The joined inventory needs to exist, even with no members, because the pantry's window is
  // expected to use this very object as its source.
  p->storehouseInventory = rt::make<mining::item::CompoundInventory>(nullptr);
  rt::Ref<Structure> crate = add("crate", 0);
  rt::Ref<Structure> pantry = add("pantry", 64);
  crate->onOperate(p);
  pantry->onOperate(p);
  auto& shown = mining::ui::TransferInventory::opened;
  ASSERT_EQ(shown->length(), 2);
  // In the order of operating: the crate's window first, then the pantry's. The crate trades with
  // what the player carries, the pantry with the player's joined storehouses.
  auto plain = shown->get(0), joined = shown->get(1);
  EXPECT_EQ(plain->fromInventory().get(), p->inventory.get());
  EXPECT_EQ(joined->fromInventory().get(), p->storehouseInventory.get());
  EXPECT_EQ(plain->toInventory().get(), crate->inventory.get());
  EXPECT_EQ(plain->player.get(), p.get());
  ASSERT_TRUE(plain->fromWeight);
  // The weight shown on the player's side uses the player's own capacity object; the crate's side
  // has no weight display.
  EXPECT_EQ(plain->fromWeight->capacity.get(), p->capacity.get());
  EXPECT_EQ(plain->centerCol, 24);
  EXPECT_FALSE(plain->toWeight);
  EXPECT_EQ(plain->get_parent()->get_parent().get(), app->container.get());  // layer 2 of the container
}

TEST_F(StorehouseGameTest, TheTradingPostOpensItsStoreAndWarnsOnceBeforeARestock) {
  rt::Ref<mining::Player> p = local();
  p->storehouseInventory = rt::make<mining::item::CompoundInventory>(nullptr);
  auto market = rt::cast<mining::structure::Market>(add("trading_post", 0));
  EXPECT_EQ(market->restock_ct, 3000);
  // Only a lower bound is checked for the stock the market starts with.
  EXPECT_GE(market->inventory->getItemCount(ItemInfo::_get(rt::String("bread"))), 2);
  rt::Ref<ItemInfo> lantern = ItemInfo::_get(rt::String("lantern"));

  // Set to null so that the check after the first visit proves that no dialogue at all was opened.
  mining::ui::DialogueBox::open = nullptr;
  market->onOperate(p);
  EXPECT_EQ(market->inventory->getItemCount(lantern), 0);  // not befriended
  ASSERT_EQ(mining::ui::StoreWindow::shown->length(), 1);
  auto window = mining::ui::StoreWindow::shown->get(0);
  EXPECT_EQ(window->fromInventory().get(), p->storehouseInventory.get());
  EXPECT_EQ(window->toInventory().get(), market->inventory.get());
  EXPECT_DOUBLE_EQ(window->price, 1.2);
  EXPECT_EQ(window->buy_types.get(), market->buy_types.get());
  EXPECT_FALSE(mining::ui::DialogueBox::open);  // 3000 units left: no warning

  // The flag meets the condition on the lantern. Conditional stock is looked at again on each
  // visit, so the next onOperate brings it in without a restock.
  p->state->setFlag(rt::String("trader_friend"), true);
  // Low enough to warn, where the 3000 of the first visit was not.
  market->restock_ct = 999;
  market->onOperate(p);
  // The second visit in the same period has to change nothing: still one lantern and still one
  // warning.
  market->onOperate(p);
  EXPECT_EQ(market->inventory->getItemCount(lantern), 1);  // exactly "max"
  ASSERT_TRUE(mining::ui::DialogueBox::open);
  EXPECT_EQ(mining::ui::DialogueBox::open->length(), 1);  // once per period

  // A restock clears the mark; a message reference naming nothing shows nothing.
  market->restock();
  // Lowered again by hand after the restock, so that the next visit falls into the warning time of
  // a new period and the dialogues go from 1 to 2.
  market->restock_ct = 10;
  market->onOperate(p);
  EXPECT_EQ(mining::ui::DialogueBox::open->length(), 2);
  // The message is given as a reference to a text that does not exist, so restock_message stays
  // null and the count of dialogues stays at 2.
  auto silent = rt::cast<mining::structure::Market>(
      structureInfo("<structure id='mute' type='market' width='16' height='16' restockMessage='market.nothing'/>")
          ->create(128, 0));
  field->addStructure(silent, nullptr);
  silent->onOperate(p);
  EXPECT_EQ(mining::ui::DialogueBox::open->length(), 2);
  EXPECT_FALSE(silent->restock_message);
  // A message starting with two angle brackets is literal text: it is shown without them and not
  // looked up. No restock time is given here, and the warning still comes on the first visit.
  auto custom = rt::cast<mining::structure::Market>(
      structureInfo("<structure id='loud' type='market' width='16' height='16' restockMessage='>>Closing soon'/>")
          ->create(160, 0));
  field->addStructure(custom, nullptr);
  custom->onOperate(p);
  ASSERT_EQ(mining::ui::DialogueBox::open->length(), 3);
  EXPECT_EQ(mining::ui::DialogueBox::open->get(2)->markup.std(), "Closing soon");
}

TEST_F(StorehouseGameTest, ConditionalStockAndAchievementsComeFromTheDefinition) {
  rt::Ref<mining::Player> p = local();
  // Three kinds of stock: an item whose condition holds, one whose condition calls an unknown
  // function, and one picked from a select group, which must be stocked with exactly one.
  auto market = rt::cast<mining::structure::Market>(
      structureInfo("<structure id='stall' type='market' width='16' height='16' restock='5000'>"
                    "<item id='bread' max='4' if='player != null' achievement='fed'/>"
                    "<item id='tonic' max='4' if='nope()'/>"
                    "<select count='1'><item id='copper' min='1' max='1' achievement='smith'/></select>"
                    "</structure>")
          ->create(0, 0));
  field->addStructure(market, nullptr);
  // Both items start above what the definition allows, so the visit has to take stock away: tonic
  // goes from 6 to 0 because its condition fails, and bread from 9 down to its max of 4.
  market->inventory->addItems(ItemInfo::_get(rt::String("tonic")), 6);
  market->inventory->addItems(ItemInfo::_get(rt::String("bread")), 9);
  // Cleared so that the search below sees only lines logged by this visit; the failing condition
  // must count as false without logging a script error.
  areatest::logLines().clear();
  market->onOperate(p);
  EXPECT_EQ(market->inventory->getItemCount(ItemInfo::_get(rt::String("bread"))), 4);
  EXPECT_EQ(market->inventory->getItemCount(ItemInfo::_get(rt::String("tonic"))), 0);  // an error is false
  for (const std::string& line : areatest::logLines()) EXPECT_EQ(line.find("Script Error"), std::string::npos) << line;
  // The window gets a map from item id to achievement. It also covers items inside a select group,
  // as the copper entry shows.
  auto gains = mining::ui::StoreWindow::shown->get(0)->achievement_map;
  ASSERT_TRUE(gains);
  EXPECT_EQ(gains->get(rt::String("bread")).std(), "fed");
  EXPECT_EQ(gains->get(rt::String("copper")).std(), "smith");
}

TEST_F(StorehouseGameTest, AnAreaWithAMarketAndStorehousesReloadsByteExact) {
  auto market = rt::cast<mining::structure::Market>(add("trading_post", 0));
  rt::Ref<Structure> depot = add("depot", 64);
  depot->inventory->addItems(ItemInfo::_get(rt::String("copper")), 12);
  depot->set_name(rt::String("North depot"));
  // Differs from the 3000 a new trading post starts with, so a restock or a fresh countdown while
  // reading would show.
  market->restock_ct = 1234;
  auto out = rt::make<rt::io::BytesOutput>();
  field->write(out);
  const std::vector<uint8_t> first = bytesOf(out);

  rt::Ref<mining::world::Area> back = mining::world::Area::readArea(
      rt::String("field"), rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(first)), 81, nullptr);
  ASSERT_TRUE(back);
  rt::Ref<mining::structure::Market> again;
  rt::Ref<Storehouse> store;
  // The area holds one structure of each kind, so the order of the list does not matter here; a
  // failed cast gives null and leaves the variable alone.
  for (const rt::Ref<orvex::pack::Boundable>& b : back->structures->objectList->items()) {
    if (auto m = rt::as<mining::structure::Market>(b)) again = m;
    if (auto s = rt::as<Storehouse>(b)) store = s;
  }
  ASSERT_TRUE(again);
  ASSERT_TRUE(store);
  EXPECT_EQ(again->restock_ct, 1234);  // the saved countdown, no restock
  // Compared with the market that was written, since the test fixes no number for its bread.
  EXPECT_EQ(again->inventory->getItemCount(ItemInfo::_get(rt::String("bread"))),
            market->inventory->getItemCount(ItemInfo::_get(rt::String("bread"))));
  EXPECT_EQ(store->name.std(), "North depot");
  EXPECT_EQ(store->inventory->getItemCount(ItemInfo::_get(rt::String("copper"))), 12);
  auto out2 = rt::make<rt::io::BytesOutput>();
  back->write(out2);
  // Writing the area read back must give the same bytes, which also covers order and fields that
  // are not checked one by one above.
  EXPECT_EQ(bytesOf(out2), first);
}

}  // namespace
