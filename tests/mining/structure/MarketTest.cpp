// Markets: stock draws, restocking and its countdown, the record (golden
// bytes, clamps), no restock on load, upgrades and dismantling, and the
// market sprite's offers.

#include "mining/structure/Market.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/network/Client.hpp"
#include "mining/structure/Fuelable.hpp"
#include "mining/structure/MarketRenderer.hpp"
#include "mining/structure/Storehouse.hpp"
#include "mining/structure/support/ScriptedRandom.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/events/FloatEvent.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "mining/structure/support/StructureRecords.hpp"

using namespace model_test;
using mining::item::ItemInfo;
using mining::structure::Market;
using mining::structure::Structure;
using mining::structure::StructureInfo;
using mining::world::Area;
using objects_test::structureInfo;

namespace {

using structuretest::save;
using structuretest::i32;
using structuretest::load;

class MarketTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    Structure::resetIds();
    area = rt::make<Area>(rt::String(), -1);
    Market::random = random.function();
    for (const char* text : {"<item id='bread' cost='4'/>", "<item id='copper' cost='8'/>",
                             "<item id='tonic' cost='20'/>", "<item id='arrow' cost='2'/>",
                             "<item id='gem' cost='50'/>"})
      ItemInfo::add(rt::make<ItemInfo>(view(text)));
  }
  void TearDown() override {
    mining::network::Client::instance = nullptr;
    Area::__WRITE_IDS = false;
    area = nullptr;
    ModelFixture::TearDown();
  }
  static rt::Ref<ItemInfo> item(const char* id) { return ItemInfo::_get(rt::String(id)); }
  rt::Ref<Market> market(const std::string& attrs, const std::string& inner = "", int32_t x = 0, int32_t y = 0) {
    auto info = structureInfo("<structure id='shop' type='market' width='48' height='48' " + attrs + ">" + inner +
                              "</structure>");
    return rt::cast<Market>(info->create(x, y));
  }
  // The market, stocked at its making, placed in the area.
  rt::Ref<Market> placed(const std::string& attrs, const std::string& inner = "") {
    rt::Ref<Market> m = market(attrs, inner);
    area->addStructure(m, nullptr);
    return m;
  }
  void tick(double units) { area->dispatchEvent(rt::make<orvexfl::events::FloatEvent>(rt::Atom("tick"), units)); }
  int32_t count(const rt::Ref<Market>& m, const char* id) { return m->inventory->getItemCount(item(id)); }

  structuretest::ScriptedRandom random;
  rt::Ref<Area> area;
};

TEST_F(MarketTest, StockCountsFollowTheRangeAndTheMultiplier) {
  struct Case {
    int min, max;
    double multiplier, r;
    int expected;
  } cases[] = {
      {2, 4, 1, 0.24, 2},   {2, 4, 1, 0.25, 3}, {2, 4, 1, 0.74, 3},  {2, 4, 1, 0.75, 4},
      // Wide ranges go in steps of five; a count of 0 adds nothing.
      {0, 20, 1, 0.1, 0},   {0, 20, 1, 0.3, 5}, {0, 20, 1, 0.5, 10}, {0, 20, 1, 0.99, 20},
      // 1.5 turns 3..5 into 5..8.
      {3, 5, 1.5, 0, 5},    {3, 5, 1.5, 0.99, 8},
      // A multiplier of 0 stocks nothing; max below min still draws from min.
      {3, 5, 0, 0.5, 0},    {4, 2, 1, 0.5, 3},
  };
  rt::Ref<Market> m = market("");
  for (const Case& c : cases) {
    m->inventory->clear();
    random.queue({c.r});
    m->_addItem(element("<item id='bread' min='" + std::to_string(c.min) + "' max='" + std::to_string(c.max) + "'/>"),
                c.multiplier);
    EXPECT_EQ(count(m, "bread"), c.expected) << c.min << ".." << c.max << " x" << c.multiplier << " r=" << c.r;
  }
  m->_addItem(element("<item id='nothing' min='5' max='5'/>"), 1);
  EXPECT_TRUE(traced("No Item found: nothing"));
}

TEST_F(MarketTest, ARestockDrawsEveryEntryAndTheSelections) {
  const std::string stock =
      "<item id='bread' min='2' max='2'/>"
      "<item id='gem' max='3' if='true'/>"
      "<select count='2'><item id='copper' min='1' max='1'/><item id='tonic' min='1' max='1'/>"
      "<item id='arrow' min='1' max='1'/><item id='gem' min='1' max='1'/><item id='bread' min='1' max='1'/></select>"
      "<select count='9'><item id='arrow' min='4' max='4'/></select>";
  // The shuffle of five swaps from the end: draws 0, 0, 0, 0 put the
  // entries in the order tonic, arrow, gem, bread, copper.
  random.queue({0.5, 0, 0, 0, 0});
  rt::Ref<Market> m = market("restock='1500'", stock);
  EXPECT_EQ(m->restock_ct, 1500);
  EXPECT_EQ(count(m, "bread"), 2);
  EXPECT_EQ(count(m, "gem"), 0);  // conditional: stocked when opened
  EXPECT_EQ(count(m, "tonic") + count(m, "arrow") + count(m, "copper") + count(m, "gem"), 2 + 4);
  EXPECT_EQ(count(m, "tonic"), 1);
  EXPECT_EQ(count(m, "arrow"), 1 + 4);  // a count above the group's size stocks all of it

  // Every restock announces itself.
  int32_t said = 0;
  m->addEventListener(Market::RESTOCK, rt::fn([&](rt::Ref<rt::Event>) { ++said; }));
  m->restock();
  EXPECT_EQ(said, 1);
}

TEST_F(MarketTest, ANewMarketIsStockedAtOnceAndOneReadFromARecordIsNot) {
  const std::string bread = "<item id='bread' min='3' max='3'/>";
  // Stocked by its making, before it stands in any area.
  rt::Ref<Market> m = market("restock='300'", bread);
  EXPECT_EQ(count(m, "bread"), 3);
  EXPECT_EQ(m->restock_ct, 300);
  int32_t said = 0;
  m->addEventListener(Market::RESTOCK, rt::fn([&](rt::Ref<rt::Event>) { ++said; }));
  area->addStructure(m, nullptr);  // joining the area stocks nothing again
  EXPECT_EQ(said, 0);

  // Read from a record: the record's stock and countdown, nothing drawn or
  // run, not even when it joins its area.
  m->inventory->addItems(item("bread"), -2);
  m->restock_ct = 77;
  RecordWriter w;
  w.bytes = save(m);
  w.end();
  const size_t drawsBefore = random.draws;
  auto got = load(w, 81);
  ASSERT_EQ(got.size(), 1u);
  rt::Ref<Market> back = rt::cast<Market>(got[0]);
  EXPECT_EQ(random.draws, drawsBefore);
  back->addEventListener(Market::RESTOCK, rt::fn([&](rt::Ref<rt::Event>) { ++said; }));
  area->addStructure(back, nullptr);
  EXPECT_EQ(count(back, "bread"), 1);
  EXPECT_EQ(back->restock_ct, 77);
  EXPECT_EQ(said, 0);
  EXPECT_EQ(random.draws, drawsBefore);
  // Only that one: the next market made is stocked again.
  EXPECT_EQ(count(market("", bread), "bread"), 3);

  // A joined game's new market waits, empty, for the host's stock.
  mining::network::Client::instance = rt::make<mining::network::Client>();
  rt::Ref<Market> joined = market("restock='300'", bread);
  EXPECT_EQ(count(joined, "bread"), 0);
  EXPECT_EQ(joined->restock_ct, Market::CLIENT_RESTOCK);
}

// Whether a market is made for a record is its construction's own argument,
// also by name; a fuelable made beside it keeps its own fourth argument.
TEST_F(MarketTest, MadeForARecordIsAnArgumentOfItsConstruction) {
  auto info = structureInfo(
      "<structure id='shop' type='market' width='48' height='48' restock='300'>"
      "<item id='bread' min='3' max='3'/></structure>");
  const rt::ClassInfo& cls = Market::__staticClass();
  struct Case {
    int args;
    bool forRecord;
    int32_t bread, countdown;
  } cases[] = {{3, false, 3, 300}, {4, false, 3, 300}, {4, true, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.args << " arguments, for a record: " << c.forRecord);
    rt::Dynamic args[] = {rt::Dynamic(info), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(c.forRecord)};
    const size_t drawsBefore = random.draws;
    rt::Ref<Market> m = rt::cast<Market>(cls.create(rt::Args(args, c.args)));
    EXPECT_EQ(count(m, "bread"), c.bread);
    EXPECT_EQ(m->restock_ct, c.countdown);
    EXPECT_EQ(random.draws > drawsBefore, !c.forRecord);
  }
  // The definition passes it on; the next market made is stocked again.
  EXPECT_EQ(count(rt::cast<Market>(info->instantiate(0, 0, true)), "bread"), 0);
  EXPECT_EQ(count(rt::cast<Market>(info->create(0, 0)), "bread"), 3);
  auto gate = structureInfo("<structure id='gate' type='fuelable' width='32' height='32'/>");
  auto fuelable = rt::cast<mining::structure::Fuelable>(gate->instantiate(0, 0, true));
  EXPECT_EQ(fuelable->getMaxFuel(), mining::structure::Fuelable::DEFAULT_MAX_FUEL);
}

TEST_F(MarketTest, ScriptErrorsAreTracedAndCountAsNothing) {
  rt::Ref<Market> m = placed("restock='nope.call()' multiplyStock='[1,2'", "<item id='bread' min='3' max='3'/>");
  EXPECT_EQ(m->restock_ct, 0);
  EXPECT_EQ(count(m, "bread"), 0);  // the factor counts as 0
  EXPECT_TRUE(traced("Script Error: "));
  EXPECT_TRUE(traced("nope.call()"));
  rt::Ref<Market> plain = placed("restock='null'", "<item id='bread' min='3' max='3'/>");
  EXPECT_EQ(plain->restock_ct, 0);
  EXPECT_EQ(count(plain, "bread"), 3);
}

TEST_F(MarketTest, TheCountdownKeepsToWhatTheRecordCanHold) {
  struct Case {
    const char* script;
    int32_t expected;
  } cases[] = {{"3000", 3000}, {"70000", 65535}, {"-5", 0}, {"2.7", 2}, {"'abc'", 0}, {"4000000000.0", 65535}};
  for (const Case& c : cases) {
    rt::Ref<Market> m = placed(std::string("restock=\"") + c.script + "\"");
    EXPECT_EQ(m->restock_ct, c.expected) << c.script;
  }
  EXPECT_TRUE(traced("Warning: the restock countdown of market shop is"));

  // A countdown set past the range by a script is saved clamped.
  rt::Ref<Market> m = market("");
  for (auto [set, saved] : {std::pair{70000, 0xFFFF}, std::pair{-3, 0}}) {
    m->restock_ct = set;
    std::vector<uint8_t> bytes = save(m);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[bytes.size() - 2] | (bytes[bytes.size() - 1] << 8), saved) << set;
  }
}

TEST_F(MarketTest, TicksCountDownWithTheirFractionsAndOnlyOnTheHost) {
  rt::Ref<Market> m = placed("restock='10'");
  std::vector<int32_t> left;
  for (int i = 0; i < 4; ++i) {
    tick(1.3);
    left.push_back(m->restock_ct);
  }
  EXPECT_EQ(left, std::vector<int32_t>({9, 8, 7, 5}));
  EXPECT_NEAR(m->partial, 0.2, 1e-9);
  tick(0);
  tick(-1);
  EXPECT_EQ(m->restock_ct, 5);

  int32_t said = 0;
  m->addEventListener(Market::RESTOCK, rt::fn([&](rt::Ref<rt::Event>) { ++said; }));
  mining::network::Client::instance = rt::make<mining::network::Client>();
  tick(20);  // a joined game waits for the host
  EXPECT_EQ(m->restock_ct, 5);
  mining::network::Client::instance = nullptr;
  tick(5);
  EXPECT_EQ(said, 1);
  EXPECT_EQ(m->restock_ct, 10);

  // Out of the area the countdown stops.
  area->removeStructure(m);
  tick(100);
  EXPECT_EQ(m->restock_ct, 10);
  EXPECT_EQ(area->listenerCount(rt::Atom("tick")), 0);
}

TEST_F(MarketTest, AJoinedGameWaitsForTheHostsStock) {
  mining::network::Client::instance = rt::make<mining::network::Client>();
  int32_t said = 0;
  rt::Ref<Market> m = market("restock='50'", "<item id='bread' min='3' max='3'/>");
  m->addEventListener(Market::RESTOCK, rt::fn([&](rt::Ref<rt::Event>) { ++said; }));
  area->addStructure(m, nullptr);
  EXPECT_EQ(m->restock_ct, Market::CLIENT_RESTOCK);
  EXPECT_EQ(count(m, "bread"), 0);
  EXPECT_EQ(said, 0);
}

TEST_F(MarketTest, TheRecordIsTheStructurePayloadThenTheCountdown) {
  rt::Ref<Market> m = placed("restock='300'", "<item id='bread' min='3' max='3'/>");
  m->xPos = 32;
  m->yPos = -16;
  RecordWriter want;
  want.name("shop");
  i32(want, 32);
  i32(want, -16);
  want.u16(15).name("bread").u16(0xFFFF).u16(3).end().u16(300);
  EXPECT_EQ(save(m), want.bytes);

  // Read back: the saved stock and countdown, and no restock, also when it
  // joins its area.
  want.end();
  const size_t drawsBefore = random.draws;
  auto got = load(want, 81);
  ASSERT_EQ(got.size(), 1u);
  rt::Ref<Market> back = rt::cast<Market>(got[0]);
  int32_t said = 0;
  back->addEventListener(Market::RESTOCK, rt::fn([&](rt::Ref<rt::Event>) { ++said; }));
  area->addStructure(back, nullptr);
  EXPECT_EQ(back->restock_ct, 300);
  EXPECT_EQ(count(back, "bread"), 3);
  EXPECT_EQ(said, 0);
  EXPECT_EQ(random.draws, drawsBefore);

  // For the network the id follows the countdown.
  Area::__WRITE_IDS = true;
  back->__loadId(5);
  RecordWriter withId;
  withId.name("shop");
  i32(withId, 32);
  i32(withId, -16);
  withId.u16(18).name("bread").u16(0xFFFF).u16(3).end().u16(300).u8(5).u8(0).u8(0);
  EXPECT_EQ(save(back), withId.bytes);
  Structure::resetIds();
  withId.end();
  got = load(withId, 81);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->__id, 5);
  EXPECT_EQ(rt::cast<Market>(got[0])->restock_ct, 300);
}

TEST_F(MarketTest, OldRecordsCarryTheStockInPlace) {
  structureInfo("<structure id='shop' type='market' width='48' height='48'/>");
  structureInfo("<structure id='shed' width='16' height='16'/>");
  // Version 22: tile positions, the payload in place, plain stack counts.
  RecordWriter w22;
  w22.name("shop").u16(2).u16(3).name("copper").u16(7).end().u16(1234);
  w22.name("shed").u16(1).u16(1).end();
  // Version 55: pixel positions, the payload in place.
  RecordWriter w55;
  w55.name("shop");
  i32(w55, 48);
  i32(w55, 32);
  w55.name("copper").u16(0xFFFF).u16(7).end().u16(1234);
  w55.name("shed");
  i32(w55, 16);
  i32(w55, 16);
  w55.end();
  for (auto [w, version] : {std::pair{&w22, 22}, std::pair{&w55, 55}}) {
    SCOPED_TRACE(version);
    auto got = load(*w, version);
    ASSERT_EQ(got.size(), 2u);
    rt::Ref<Market> m = rt::cast<Market>(got[0]);
    EXPECT_EQ(m->xPos, 32 + (version == 55 ? 16 : 0));
    EXPECT_EQ(m->yPos, 48 - (version == 55 ? 16 : 0));
    EXPECT_EQ(count(m, "copper"), 7);
    EXPECT_EQ(m->restock_ct, 1234);
    EXPECT_EQ(got[1]->infoId().std(), "shed");
  }
}

TEST_F(MarketTest, AnOversizeMarketIsLeftOutOfTheSaveAlone) {
  rt::Ref<Market> m = market("includeName='true'");
  m->name = rt::String(std::string(70000, 'a'));
  EXPECT_TRUE(save(m).empty());
  EXPECT_TRUE(traced("is not saved"));
}

TEST_F(MarketTest, TheStockStaysTheShopsThroughUpgradesAndDismantling) {
  rt::Ref<Market> m = placed("", "<item id='gem' min='2' max='2'/>");
  EXPECT_TRUE(m->accessInventory().isNull());
  EXPECT_TRUE(m->hasInventory());
  EXPECT_TRUE(m->canReadInventory(11));

  // Upgrading into a market carries nothing over.
  auto store = structureInfo("<structure id='store' type='storehouse' width='16' height='16'/>");
  rt::Ref<Structure> old = store->create(0, 0);
  old->inventory->addItems(item("copper"), 4);
  old->name = rt::String("Old");
  rt::Ref<Market> next = market("");
  next->upgradeFrom(old);
  EXPECT_EQ(next->inventory->getItemCount(item("copper")), 0);
  EXPECT_TRUE(next->name.isNull());

  // Upgrading a market into a storehouse gathers the market's stock.
  rt::Ref<Structure> into = store->create(0, 0);
  into->upgradeFrom(m);
  EXPECT_EQ(into->inventory->getItemCount(item("gem")), 2);
  EXPECT_EQ(count(m, "gem"), 0);
}

TEST_F(MarketTest, BoughtCategoriesComeFromTheBuyList) {
  using mining::item::ItemCategory;
  ItemCategory::load(element("<itemtype id='food'/>"));
  ItemCategory::load(element("<itemtype id='block' default='true'/>"));
  ItemCategory::load(element("<itemtype id='material'/>"));
  rt::Ref<Market> m = market("",
                             "<buy type='food'/><buy type='food'/><buy type='none'/><buy type='unknown'/><buy/>"
                             "<buy type='material'/>");
  std::vector<int32_t> keys;
  for (const auto& e : *m->buy_types) keys.push_back(e.key);
  EXPECT_EQ(keys, std::vector<int32_t>({0, 1, 2}));  // food, the default (block), material
  EXPECT_DOUBLE_EQ(market("price='1.5'")->price, 1.5);
  EXPECT_DOUBLE_EQ(market("")->price, 1);
}

// ---- the sprite ----

TEST_F(MarketTest, TheBubbleStandsOverTheMiddleOfTheMarket) {
  struct Case {
    const char* size;
    double x, y;
  } cases[] = {{"width='48' height='48'", 24, 13},
               {"width='33' height='48'", 16, 13},
               {"width='48' height='48' speechX='3' speechY='-4'", 27, 9}};
  for (const Case& c : cases) {
    auto info = structureInfo(std::string("<structure id='stall' type='market' ") + c.size + "/>");
    auto r = rt::cast<mining::structure::_Market::MarketRenderer>(info->create(0, 0)->createRenderer());
    ASSERT_TRUE(r->bubble);
    EXPECT_EQ(r->bubble->get_parent().get(), r.get());
    EXPECT_DOUBLE_EQ(r->bubble->get_x(), c.x) << c.size;
    EXPECT_DOUBLE_EQ(r->bubble->get_y(), c.y) << c.size;
  }
}

TEST_F(MarketTest, OffersComeFromTheStockWhileShowOffersIsTrue) {
  using mining::structure::_Market::MarketRenderer;
  auto offersOf = [&](const std::string& attrs) {
    rt::Ref<Market> m = placed(attrs, "<item id='bread' min='1' max='1'/><item id='copper' min='1' max='1'/>"
                                      "<item id='gem' min='1' max='1'/>");
    return rt::cast<MarketRenderer>(m->createRenderer());
  };
  rt::Ref<MarketRenderer> r = offersOf("");
  std::vector<std::string> shown;
  for (double d : {0.0, 0.34, 0.67, 0.999}) {
    random.queue({d});
    shown.push_back(r->getNextItem()->id.std());
  }
  EXPECT_EQ(shown, std::vector<std::string>({"bread", "copper", "gem", "gem"}));
  r->market->inventory->clear();
  EXPECT_FALSE(r->getNextItem());  // no stock, no offer

  EXPECT_FALSE(offersOf("show_offers='false'")->getNextItem());
  EXPECT_FALSE(offersOf("show_offers='1'")->getNextItem());  // only the value true counts
  EXPECT_TRUE(offersOf("show_offers='this.restock_ct == 0'")->getNextItem());
  EXPECT_TRUE(offersOf("show_offers='((('")->getNextItem());  // does not parse: always shown
  traces().clear();
  EXPECT_FALSE(offersOf("show_offers='missing()'")->getNextItem());
  EXPECT_TRUE(traced("show_offers"));

  // The bubble asks every 200 time units and hides while there is nothing.
  rt::Ref<MarketRenderer> hidden = offersOf("show_offers='false'");
  hidden->bubble->speech_frames = 200;
  hidden->bubble->advanceFrame(199);
  EXPECT_EQ(hidden->bubble->speech_frames, 1);
  hidden->bubble->advanceFrame(1.5);
  EXPECT_FALSE(hidden->bubble->item);
  EXPECT_FALSE(hidden->bubble->get_visible());
  r->market->inventory->addItems(item("tonic"), 1);  // after a restock: the new stock
  r->bubble->turn();
  EXPECT_EQ(r->bubble->item, item("tonic"));
  EXPECT_TRUE(r->bubble->get_visible());
}

}  // namespace
