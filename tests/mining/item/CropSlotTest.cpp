// Growth slots and their products: changing what grows, day and night,
// fertilizer, harvests, the fertilizer count and the slot record at its
// version gates.

#include "mining/item/CropSlot.hpp"

#include <string>
#include <vector>

#include "mining/item/ItemCt.hpp"
#include "mining/item/support/CropsFixture.hpp"
#include "mining/structure/support/ScriptedRandom.hpp"
#include "runtime/io/BytesOutput.hpp"

using mining::item::CropInfo;
using mining::item::CropSlot;
using mining::item::FarmItem;
using mining::item::ItemInfo;
using model_test::RecordWriter;

namespace {

// Each test gets a fresh, unplanted slot and the "wheat" crop. A product's `growth` counts down
// from 200 per unit of its `time` to 0, where it is ready, so wheat starts at 400 and straw at
// 600. Straw carries night='true' and keeps growing in the dark, while wheat waits for day. The
// fixture's `listen` notes each named event in `events`, with its value after a colon where it has
// one.
class CropSlotTest : public cropstest::CropsFixture {
 protected:
  void SetUp() override {
    CropsFixture::SetUp();
    crop("<crop id='wheat' achievement='first_wheat'><farmable item='wheat' time='2'/>"
         "<farmable item='straw' time='3' night='true'/></crop>");
    slot = rt::make<CropSlot>(nullptr);
  }
  // The slot is let go first, while the state set up by the base fixture still stands.
  void TearDown() override {
    slot = nullptr;
    CropsFixture::TearDown();
  }
  // Looks the product up anew on each call, because planting replaces the contents of `items` and
  // a kept reference could belong to the former crop.
  rt::Ref<FarmItem> product(int32_t i) const { return slot->items->get(i); }
  std::vector<int32_t> growth() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < slot->items->length(); ++i) out.push_back(product(i)->growth);
    return out;
  }
  // Writes the slot into a fresh output, so the result holds this one record and can be compared
  // byte for byte.
  static std::vector<uint8_t> bytes(const rt::Ref<CropSlot>& s) {
    auto out = rt::make<rt::io::BytesOutput>();
    s->write(out);
    return model_test::bytesOf(out);
  }
  rt::Ref<CropSlot> slot;
};

TEST_F(CropSlotTest, PlantingRebuildsTheProductsAtFullGrowthBetweenTwoEvents) {
  listen(slot, {"prepare_change_crop", "update_crop"});
  slot->changeCrop(CropInfo::_get(rt::String("wheat")));
  EXPECT_EQ(events, (std::vector<std::string>{"prepare_change_crop:object", "update_crop:object"}));
  EXPECT_EQ(growth(), (std::vector<int32_t>{400, 600}));
  EXPECT_EQ(product(0)->getSlot(), slot);
  // Progress runs opposite to growth: 0 at full growth, 1 once growth has reached 0.
  EXPECT_EQ(product(0)->getProgress(), 0);
  slot->setPercent(50);
  // Planting null clears the slot: no products remain, so there is nothing to grow or harvest.
  slot->changeCrop(nullptr);
  EXPECT_EQ(slot->items->length(), 0);
  EXPECT_EQ(slot->percent, 50);  // fertilizer stays with the slot
  EXPECT_FALSE(slot->canProgress());
  EXPECT_FALSE(slot->canHarvest());
}

// Each row: the hour, the stock, the units of one tick, the growth after it
// of the day product (time 2) and of the night product (time 3), and the
// stock after it.
TEST_F(CropSlotTest, GrowthFollowsTheHourAndTheFertilizer) {
  // `units` is the argument of a single tick, not a number of ticks. That matters for the stock,
  // which drops by one per call however many units the call carries.
  struct Case {
    double hour;
    int32_t stock;
    int32_t units;
    int32_t day, night, stockAfter;
  };
  // Day runs from 5 to 20 with both ends included: at 4.99 and 20.01 wheat stays at 400 while
  // straw goes on. Fertilizer makes each unit count four times, so 3 units at stock 10 take 12
  // off, 400 to 388, and cost one unit of stock. In the last row 500 units would take 2000, and
  // both growths stop at 0.
  const Case cases[] = {
      {12, 0, 1, 399, 599, 0},   {5.0, 0, 3, 397, 597, 0}, {20.0, 0, 1, 399, 599, 0},
      {4.99, 0, 1, 400, 599, 0}, {20.01, 0, 2, 400, 598, 0}, {0, 0, 1, 400, 599, 0},
      {12, 10, 1, 396, 596, 9},  {12, 10, 3, 388, 588, 9},  {23, 10, 2, 400, 592, 9},
      {12, 1, 500, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    // A new slot per row keeps growth and stock from carrying over from the row before.
    slot = rt::make<CropSlot>(nullptr);
    slot->changeCrop(CropInfo::_get(rt::String("wheat")));
    slot->percent = c.stock;
    setHour(c.hour);
    slot->tick(c.units);
    EXPECT_EQ(growth(), (std::vector<int32_t>{c.day, c.night}));
    EXPECT_EQ(slot->percent, c.stockAfter);
  }
}

TEST_F(CropSlotTest, TheLastUnitOfFertilizerGoesWithOneTickAndOnlyWhileSomethingGrows) {
  slot->changeCrop(CropInfo::_get(rt::String("wheat")));
  slot->percent = 1;
  listen(slot, {"update_percent"});
  // The slot and its first product use the same event name. The slot's event carries the change of
  // the stock, the product's has no value, and that tells them apart in `events`.
  listen(product(0), {"update_percent"});
  // The single unit of stock still gives the whole tick its fourfold speed, 400 to 396. The next
  // tick finds the stock empty and takes 1, 396 to 395.
  slot->tick(1);
  EXPECT_EQ(events, (std::vector<std::string>{"update_percent:-1", "update_percent"}));
  EXPECT_EQ(growth(), (std::vector<int32_t>{396, 596}));
  slot->tick(1);
  EXPECT_EQ(growth(), (std::vector<int32_t>{395, 595}));

  // Ready products, or day products at night, leave the stock alone.
  slot->percent = 5;
  // With both products ready the speed is 1 despite a stock of 5, since nothing is left to speed
  // up.
  product(0)->growth = 0;
  product(1)->growth = 0;
  EXPECT_EQ(slot->getTickSpeed(), 1);
  product(1)->growth = 10;
  // At hour 2 the unfinished wheat is a day product and the night product is already ready.
  // Neither can advance, so the tick must change neither growth nor stock.
  setHour(2);
  product(0)->growth = 10;
  product(1)->growth = 0;
  EXPECT_FALSE(slot->canProgress());
  slot->tick(1);
  EXPECT_EQ(slot->percent, 5);
  EXPECT_EQ(growth(), (std::vector<int32_t>{10, 0}));
}

TEST_F(CropSlotTest, AGrowthNeverGoesBelowZero) {
  slot->changeCrop(CropInfo::_get(rt::String("wheat")));
  slot->percent = 100;
  // One tick of 2 units with fertilizer takes 8, more than the 5 left, so the result must stop at
  // 0 and not turn negative.
  product(0)->growth = 5;
  slot->tick(2);
  EXPECT_EQ(product(0)->growth, 0);
  EXPECT_TRUE(slot->canHarvest());
  EXPECT_EQ(product(0)->getProgress(), 1);
}

TEST_F(CropSlotTest, TheStockIsClampedAndOnlyAChangeIsAnnounced) {
  listen(slot, {"update_percent"});
  // The stock is held between 0 and 10000 and the event carries the change actually made, not the
  // value asked for. From 9990, asking for 12000 gives 10000 and announces 10; asking for 10000
  // again announces nothing; -5 becomes 0 and announces -10000.
  slot->setPercent(9990);
  slot->setPercent(12000);
  slot->setPercent(10000);
  slot->setPercent(-5);
  EXPECT_EQ(events, (std::vector<std::string>{"update_percent:9990", "update_percent:10", "update_percent:-10000"}));
  EXPECT_EQ(slot->percent, 0);
}

TEST_F(CropSlotTest, HarvestingTakesReadyProductsAndStartsThemAgain) {
  structuretest::ScriptedRandom random;
  mining::item::FarmInfo::random = random.function();
  item("<item id='wheat'/>");
  // Three products cover three outcomes: one whose amount can be 0, one whose item "ghost" is not
  // defined, and one plain product that yields a single wheat.
  crop("<crop id='beet'><farmable item='wheat' min='0' max='2' time='1'/><farmable item='ghost' time='1'/>"
       "<farmable item='wheat' time='1'/></crop>");
  slot->changeCrop(CropInfo::_get(rt::String("beet")));
  listen(slot, {"harvest"});
  std::vector<std::string> got;
  // The receiver gets the item's definition and the amount, noted as "wheat x1".
  auto receive = rt::fn([&](rt::Ref<ItemInfo> i, int32_t n) { got.push_back(i->id.std() + " x" + std::to_string(n)); });
  slot->harvest(rt::Dynamic(receive));  // all growing
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(events.empty());

  // Setting growth to 0 makes all three ready at once without ticking. The log is emptied before
  // the harvest so that the count of "ghost" messages belongs to this call alone.
  for (int32_t i = 0; i < 3; ++i) product(i)->growth = 0;
  random.queue({0.0});  // the first product yields 0 items
  areatest::logLines().clear();
  slot->harvest(rt::Dynamic(receive));
  // Only the third product reaches the receiver, yet all three announce a harvest and start again
  // at 200. An amount of 0 or a missing item does not leave a product standing ready.
  EXPECT_EQ(got, (std::vector<std::string>{"wheat x1"}));
  EXPECT_EQ(events, (std::vector<std::string>{"harvest:object", "harvest:object", "harvest:object"}));
  EXPECT_EQ(count("No Item found: ghost"), 1u);
  EXPECT_EQ(growth(), (std::vector<int32_t>{200, 200, 200}));
  EXPECT_EQ(product(0)->harvest(), 0);  // growing again
}

// A "fertilizer" value that is not above 0 fills nothing.
TEST_F(CropSlotTest, TheFertilizerCountFillsTheStock) {
  struct Case {
    const char* fertilizer;
    int32_t stock, count;
    bool roundDown;
    int32_t expected;
  };
  // The count is how many items fit in the room left below 10000, limited by how many are held. At
  // 9950 the room is 50: half an item of 100, so 1 rounded up and 0 rounded down. For 3000 an
  // empty slot has room for 3.33, hence 3 rounded down. A full slot takes none.
  const Case cases[] = {{"100", 9950, 5, false, 1}, {"100", 9950, 5, true, 0}, {"100", 0, 5, false, 5},
                        {"2500", 0, 9, false, 4},   {"3000", 0, 9, true, 3},   {"100", 10000, 5, false, 0},
                        {"0", 0, 5, false, 0},      {"-50", 0, 5, false, 0},   {"rich", 0, 5, false, 0},
                        {nullptr, 0, 5, false, 0}};
  for (const Case& c : cases) {
    // A null pointer leaves the attribute out altogether, which is a different case from a value
    // that is not a number, such as "rich".
    const std::string attr = c.fertilizer ? std::string(" fertilizer='") + c.fertilizer + "'" : std::string();
    rt::Ref<ItemInfo> compost = item("<item id='compost'" + attr + "/>");
    slot->percent = c.stock;
    EXPECT_EQ(slot->getMaxFertilizer(rt::make<mining::item::ItemCt>(compost, c.count), c.roundDown), c.expected)
        << (c.fertilizer ? c.fertilizer : "none") << " " << c.stock;
  }
}

TEST_F(CropSlotTest, EveryPlantingOfACropGainsItsAchievement) {
  auto achievements = rt::make<cropstest::RecordingAchievements>();
  slot->changeCrop(CropInfo::_get(rt::String("wheat")));
  // Planting the crop that already stands there counts as a new planting and gains the achievement
  // a second time.
  slot->changeCrop(CropInfo::_get(rt::String("wheat")));
  EXPECT_EQ(achievements->gained, (std::vector<std::string>{"first_wheat", "first_wheat"}));
  // Without the service planting goes on.
  orvexfl::achievement::Achievements::instance = nullptr;
  slot->changeCrop(CropInfo::_get(rt::String("wheat")));
  EXPECT_EQ(slot->items->length(), 2);
}

TEST_F(CropSlotTest, TheRecordIsWrittenAndReadBack) {
  slot->changeCrop(CropInfo::_get(rt::String("wheat")));
  slot->percent = 300;
  product(0)->growth = 123;
  product(1)->growth = 0;
  const std::vector<uint8_t> written = bytes(slot);
  // The layout is the crop's name, the stock, then a name and growth for each product, closed by
  // an end mark. Ready products are written too, with growth 0.
  EXPECT_EQ(written, RecordWriter().name("wheat").u16(300).name("wheat").u16(123).name("straw").u16(0).end().bytes);

  auto back = rt::make<CropSlot>(nullptr);
  RecordWriter w;
  w.bytes = written;
  // Version 81 lies past the gate at 20, so the reader expects the stock and the named products
  // that `write` puts out.
  back->read(w.input(), 81);
  EXPECT_EQ(back->info, slot->info);
  EXPECT_EQ(back->percent, 300);
  EXPECT_EQ(back->items->get(0)->growth, 123);
  EXPECT_EQ(back->items->get(1)->growth, 0);

  // An empty slot puts 0xFFFF where the crop's name would stand, followed by a stock of 0 and the
  // end mark.
  EXPECT_EQ(bytes(rt::make<CropSlot>(nullptr)), RecordWriter().u16(0xFFFF).u16(0).end().bytes);
}

// Version 20 and later name their products: ones the definition lost are
// skipped, ones it gained start fresh. 18 and 19 hold bare values in the
// old order; before 18 nothing is there.
TEST_F(CropSlotTest, OldRecordsAtEachVersionGate) {
  crop("<crop id='orchard'><farmable item='fruit' time='2'/><farmable item='wood' time='3'/>"
       "<farmable item='sap' time='4'/></crop>");
  struct Case {
    int32_t version;
    RecordWriter record;
    std::vector<int32_t> growth;
    int32_t percent;
  };
  std::vector<Case> cases;
  // "bark" is not in the definition and its value 9 is dropped, "wood" takes 55, and the two
  // products without an entry start at 400 and 800.
  cases.push_back({81, RecordWriter().name("orchard").u16(70).name("bark").u16(9).name("wood").u16(55).end(),
                   {400, 55, 800}, 70});
  // Values beyond the limits are cut on reading: a stock of 10001 becomes 10000, and a growth of
  // 65535 becomes fruit's full 400.
  cases.push_back({20, RecordWriter().name("orchard").u16(10001).name("fruit").u16(65535).end(), {400, 600, 800},
                   10000});
  // The first bare value belongs to wood and the second to fruit, so 11, 22 reads back as 22, 11.
  // Sap has no value and starts at 800; the stock is not in the record and stays 0.
  cases.push_back({19, RecordWriter().name("orchard").u16(11).u16(22), {22, 11, 800}, 0});
  cases.push_back({18, RecordWriter().name("orchard").u16(1).u16(2), {2, 1, 800}, 0});
  cases.push_back({17, RecordWriter().name("orchard"), {400, 600, 800}, 0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.version);
    auto s = rt::make<CropSlot>(nullptr);
    auto in = c.record.input();
    s->read(in, c.version);
    // No byte may be left over, since whatever follows the slot in a larger record would then be
    // read from the wrong place.
    EXPECT_EQ(in->bytesAvailable(), 0);
    ASSERT_TRUE(s->info);
    std::vector<int32_t> got;
    for (int32_t i = 0; i < s->items->length(); ++i) got.push_back(s->items->get(i)->growth);
    EXPECT_EQ(got, c.growth);
    EXPECT_EQ(s->percent, c.percent);
  }
}

TEST_F(CropSlotTest, ARecordOfAnUnknownCropEmptiesTheSlotAndIsReadToItsEnd) {
  slot->changeCrop(CropInfo::_get(rt::String("wheat")));
  // The number after the end mark stands for the data that follows a slot. It comes out right only
  // if the unknown crop's stock and products were read through and not left in the stream.
  auto in = RecordWriter().name("moonflower").u16(5).name("petal").u16(3).end().u16(0xBEEF).input();
  slot->read(in, 81);
  EXPECT_FALSE(slot->info);
  EXPECT_EQ(slot->items->length(), 0);
  EXPECT_EQ(count("No Crop found: moonflower"), 1u);
  EXPECT_EQ(in->readUInt16(), 0xBEEF);

  // An old record of a kind the old orders do not list keeps its products.
  crop("<crop id='reed'><farmable item='reed'/></crop>");
  auto old = rt::make<CropSlot>(nullptr);
  auto oldIn = RecordWriter().name("reed").u16(0xBEEF).input();
  // With no old order for "reed", nothing after the name is consumed: the product keeps its full
  // growth of 200 and the next number is still there to read.
  old->read(oldIn, 19);
  EXPECT_EQ(old->items->get(0)->growth, 200);
  EXPECT_EQ(oldIn->readUInt16(), 0xBEEF);
}

TEST_F(CropSlotTest, TheSlotShowsItsCropsNameAndProducts) {
  slot->changeCrop(CropInfo::_get(rt::String("wheat")));
  EXPECT_TRUE(slot->getName().as<orvex::common::mutables::Mutable>());
  EXPECT_TRUE(slot->createIcon().isNull());
  EXPECT_TRUE(slot->getElement().isNull());
  auto target = rt::make<platform::display::Sprite>();
  // Only the presence of some content is checked, not its layout.
  slot->addInfo(target, 80, 0, 0);
  EXPECT_GT(target->get_numChildren(), 0);
}

}  // namespace
