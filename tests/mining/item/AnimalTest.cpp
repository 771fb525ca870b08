// Animals: putting one in as an item, maturity and the item's value,
// maturing into the next kind (and where a chain stops), the name, and the
// record at its version gates.

#include "mining/item/Animal.hpp"

#include <string>
#include <vector>

#include "mining/item/support/CropsFixture.hpp"
#include "runtime/io/BytesOutput.hpp"

using mining::item::Animal;
using mining::item::CropInfo;
using mining::item::Item;
using mining::item::ItemInfo;
using model_test::RecordWriter;

namespace {

// Maturity (percent) and item value mirror each other: percent is the item's durability minus its
// value. A value of 0 is thus a fully grown animal, and a value equal to the durability one that
// has just begun.
class AnimalTest : public cropstest::CropsFixture {
 protected:
  // The base fixture has to be set up first, because the items and animals are defined on top of
  // it.
  void SetUp() override {
    CropsFixture::SetUp();
    item("<item id='chick' durability='100'/>");
    item("<item id='hen' durability='1000'/>");
    item("<item id='egg'/>");
    item("<item id='fast'><modifiers efficiency='2'/></item>");
    // With durability 100 and a grow time of 10 the chick gains nothing per tick, so the tests
    // decide when it matures.
    animal("<animal id='chick'><farmable item='feather' time='5'/><grow to='hen' value='0' time='10' "
           "achievement='raised'/></animal>");
    animal("<animal id='hen'><farmable item='egg' time='40'/><farmable item='feather' time='9' night='false'/></animal>");
    pen = rt::make<Animal>(nullptr, rt::Dynamic());
  }
  // The animal is released before the base fixture takes down what it was built on.
  void TearDown() override {
    pen = nullptr;
    CropsFixture::TearDown();
  }
  // A null name becomes a null string, which stands for "no name" and is not the same as an empty
  // one.
  static rt::Ref<Item> of(const char* id, int32_t value, const char* name = nullptr) {
    return rt::make<Item>(ItemInfo::_get(rt::String(id)), value, name ? rt::String(name) : rt::String());
  }
  static std::vector<uint8_t> bytes(const rt::Ref<Animal>& a) {
    auto out = rt::make<rt::io::BytesOutput>();
    a->write(out);
    return model_test::bytesOf(out);
  }
  rt::Ref<Animal> pen;
};

TEST_F(AnimalTest, AnItemBecomesTheAnimalAndItsValueTheMissingMaturity) {
  // The listeners are attached before setItem so that the whole sequence of its events is
  // recorded.
  listen(pen, {"prepare_change_crop", "update_crop", "update_percent", "update_name"});
  pen->setItem(of("hen", 250, "Bessie"));
  // The order is part of the rule: the change is announced before anything else, and the name is
  // set before update_crop tells listeners that the new animal is in place. The final maturity,
  // 1000 - 250 = 750, comes last.
  EXPECT_EQ(events, (std::vector<std::string>{"prepare_change_crop:object", "update_percent:-30000",
                                              "update_name:Bessie", "update_crop:object", "update_percent:750"}));
  EXPECT_EQ(pen->info, CropInfo::_get(rt::String("hen")));
  EXPECT_EQ(pen->percent, 750);
  EXPECT_EQ(pen->getMaxPercent(), 1000);
  EXPECT_EQ(pen->time, 0);  // hens do not grow into anything
  // The egg says nothing about night and so grows then, while the feather has night='false'.
  EXPECT_TRUE(pen->items->get(0)->info->night);
  EXPECT_FALSE(pen->items->get(1)->info->night);
  rt::Ref<Item> held = pen->getItem();
  ASSERT_TRUE(held);
  EXPECT_EQ(held->info->id.std(), "hen");
  EXPECT_EQ(held->value, 250);
  EXPECT_EQ(held->getNameStr().std(), "Bessie");
  // Asking again returns the same object, so a caller may keep it and listen to it.
  EXPECT_EQ(pen->getItem(), held);

  // Raising the item's value lowers maturity; the held item follows.
  int valueEvents = 0;
  held->addEventListener(rt::Atom("update_value"), rt::fn([&](rt::Ref<rt::Event>) { ++valueEvents; }));
  // Maturity drops from 750 to 740 and the item's value rises from 250 to 260, with a single event
  // on the item.
  pen->increaseValue(rt::Dynamic(), 10);
  EXPECT_EQ(pen->percent, 740);
  EXPECT_EQ(held->value, 260);
  EXPECT_EQ(valueEvents, 1);
  EXPECT_EQ(pen->getTickSpeed(), 1);

  // Removing clears the kind, the held item and the name. The name becomes null, so the next
  // animal does not inherit it.
  pen->remove();
  EXPECT_FALSE(pen->info);
  EXPECT_FALSE(pen->getItem());
  EXPECT_TRUE(pen->name.isNull());
}

TEST_F(AnimalTest, TheMaximumIsTheDurabilityOfAtLeastOne) {
  struct Case {
    const char* durability;
    int32_t max;
  };
  // Zero, a negative number, a word and a missing attribute all give 1, so the maximum is never
  // below one. Each round defines the goat again, and setItem picks up the new durability.
  for (const Case& c : {Case{"300", 300}, Case{"0", 1}, Case{"-3", 1}, Case{"lots", 1}, Case{nullptr, 1}}) {
    const std::string attr = c.durability ? std::string(" durability='") + c.durability + "'" : std::string();
    item("<item id='goat'" + attr + "/>");
    animal("<animal id='goat'/>");
    pen->setItem(of("goat", 0));
    EXPECT_EQ(pen->getMaxPercent(), c.max) << (c.durability ? c.durability : "none");
  }
}

// Maturity per tick unit: floor(max / (grow time x 200) + 0.5).
TEST_F(AnimalTest, TheGrowTimeSetsHowFastAnAnimalMatures) {
  struct Case {
    const char* durability;
    const char* growTime;
    int32_t time;
    bool warned;
  };
  // For 6000 and a time of 10 the sum is 6000 / 2000 + 0.5 = 3.5, giving 3, and for 1000 it is
  // exactly 1. In the last case 60000 / 0.02 would be 3,000,000, and the result is held at the
  // maximum of 60000. Times that are not positive numbers give 0 and a warning.
  const Case cases[] = {{"100", "10", 0, false}, {"1000", "10", 1, false}, {"6000", "10", 3, false},
                        {"1000", "0", 0, true},  {"1000", "-2", 0, true},  {"1000", "later", 0, true},
                        {"60000", "0.0001", 60000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.durability) + " " + c.growTime);
    // The log is emptied for each case, since a warning from an earlier calf would satisfy the
    // check.
    areatest::logLines().clear();
    item(std::string("<item id='calf' durability='") + c.durability + "'/>");
    animal(std::string("<animal id='calf'><grow to='hen' time='") + c.growTime + "'/></animal>");
    auto a = rt::make<Animal>(nullptr, rt::Dynamic());
    // A value of 1 leaves the calf one step short of grown. With 0 it would turn into a hen at
    // once, and the time read below would be the hen's.
    a->setItem(of("calf", 1));
    EXPECT_EQ(a->time, c.time);
    EXPECT_EQ(loggedPrefix("Warning: animal calf: grow time "), c.warned);
  }
}

TEST_F(AnimalTest, AGrownAnimalBecomesTheNextKindKeepingItsName) {
  // The recorder has to exist before the chick matures, as the achievement is granted during the
  // change.
  auto achievements = rt::make<cropstest::RecordingAchievements>();
  pen->setItem(of("chick", 30, "Pip"));
  // The chick's item is kept to show later that the hen has a new item and that this one is let
  // go.
  rt::Ref<Item> young = pen->getItem();
  EXPECT_EQ(pen->percent, 70);
  pen->tick(1);  // time 0: no maturing by itself
  EXPECT_EQ(pen->percent, 70);
  // Reaching the maximum of 100 triggers the change inside setPercent. The hen starts with the
  // item value 0 given in the grow element, so its maturity is 1000 - 0 = 1000.
  pen->setPercent(100);
  EXPECT_EQ(pen->info, CropInfo::_get(rt::String("hen")));
  EXPECT_EQ(pen->percent, 1000);
  EXPECT_EQ(pen->name.std(), "Pip");
  EXPECT_EQ(pen->getItem()->info->id.std(), "hen");
  EXPECT_EQ(pen->getItem()->getNameStr().std(), "Pip");
  EXPECT_NE(pen->getItem(), young);
  // This changes the hen's item only; the chick's item stays at the 30 it was made with.
  pen->increaseValue(rt::Dynamic(), 5);
  EXPECT_EQ(young->value, 30);  // the old item no longer follows
  EXPECT_EQ(achievements->gained, (std::vector<std::string>{"raised"}));

  // A grown chick put in matures at once.
  auto other = rt::make<Animal>(nullptr, rt::Dynamic());
  other->setItem(of("chick", 0));
  EXPECT_EQ(other->info, CropInfo::_get(rt::String("hen")));
}

TEST_F(AnimalTest, TicksGrowTheProductsAndTheMaturity) {
  // The chick is defined again with a shorter time before it is put in: 100 / (0.25 x 200) + 0.5 =
  // 2.5, so it gains 2 per tick.
  animal("<animal id='chick'><farmable item='feather' time='5'/><grow to='hen' time='0.25'/></animal>");
  // A value equal to the durability of 100 starts the chick at maturity 0.
  pen->setItem(of("chick", 100));
  EXPECT_EQ(pen->time, 2);
  setHour(2);  // night: animal products grow unless they say otherwise
  pen->tick(10);
  EXPECT_EQ(pen->percent, 20);
  // Growth counts down to ripeness. A time of 5 starts at 5 x 200 = 1000, and ten ticks leave 990.
  // Maturity counts up instead, by 10 x 2 = 20.
  EXPECT_EQ(pen->items->get(0)->growth, 990);
  // Forty more ticks add 80, which brings maturity to exactly 100 and turns the chick into a hen.
  pen->tick(40);
  EXPECT_EQ(pen->info, CropInfo::_get(rt::String("hen")));
}

// A "to" that names no item leaves the animal grown; a loop of kinds that
// mature at once stops after 16 changes.
TEST_F(AnimalTest, AMaturingChainStopsAtAMissingItemOrAfterSixteenChanges) {
  item("<item id='lizard' durability='10'/>");
  animal("<animal id='lizard'><grow to='dragonling'/></animal>");
  // The lizard is grown from the start, so the failed change happens within setItem. It keeps its
  // kind and its full maturity of 10, and the lookup is logged once.
  pen->setItem(of("lizard", 0));
  EXPECT_EQ(pen->info, CropInfo::_get(rt::String("lizard")));
  EXPECT_EQ(pen->percent, 10);
  EXPECT_EQ(count("No Item found: dragonling"), 1u);
  EXPECT_TRUE(loggedPrefix("Warning: animal lizard: grows to dragonling"));

  item("<item id='egg_a' durability='5'/>");
  item("<item id='egg_b' durability='5'/>");
  // Both kinds hand over a value of 0, so each is grown the moment it appears and would change
  // again without end.
  animal("<animal id='egg_a'><grow to='egg_b' value='0'/></animal>");
  animal("<animal id='egg_b'><grow to='egg_a' value='0'/></animal>");
  int changes = 0;
  auto loop = rt::make<Animal>(nullptr, rt::Dynamic());
  loop->addEventListener(rt::Atom("update_crop"), rt::fn([&](rt::Ref<rt::Event>) { ++changes; }));
  loop->setItem(of("egg_a", 0));
  // One event is for the item put in and sixteen are for the changes that follow.
  EXPECT_EQ(changes, 17);
  EXPECT_TRUE(loggedPrefix("Warning: animal egg_a: its grow chain changed kind 16 times at once"));
  EXPECT_EQ(loop->percent, 5);
}

TEST_F(AnimalTest, ANameChangeIsAnnouncedOnceAndReachesTheHeldItem) {
  pen->setItem(of("hen", 0, "Bessie"));
  rt::Ref<Item> held = pen->getItem();
  // Listening starts after setItem, so the name given with the item is not recorded.
  listen(pen, {"update_name"});
  pen->setName(rt::Dynamic(), rt::String("Bessie"));
  EXPECT_TRUE(events.empty());
  pen->setName(rt::Dynamic(), rt::String("Clara"));
  EXPECT_EQ(events, (std::vector<std::string>{"update_name:Clara"}));
  // The item fetched before the change is checked, which shows that it is updated in place.
  EXPECT_EQ(held->getNameStr().std(), "Clara");
}

TEST_F(AnimalTest, AnItemWithoutAnAnimalKindLeavesTheSlotEmpty) {
  // The third argument is put before the item's id to find the kind, so the item "hen" looks up
  // "pen_hen".
  auto prefixed = rt::make<Animal>(nullptr, rt::Dynamic(), rt::String("pen_"));
  animal("<animal id='pen_hen'><farmable item='egg'/></animal>");
  prefixed->setItem(of("hen", 100));
  EXPECT_EQ(prefixed->info, CropInfo::_get(rt::String("pen_hen")));
  // The prefix is taken off again, so the item given back is the ordinary hen.
  EXPECT_EQ(prefixed->getItemId().std(), "hen");
  EXPECT_EQ(prefixed->getItem()->value, 100);
  // The egg exists as an item but there is no kind "pen_egg". The hen that was in the slot is
  // cleared all the same, and nothing of it stays behind.
  prefixed->setItem(of("egg", 0));
  EXPECT_FALSE(prefixed->info);
  EXPECT_EQ(count("No Crop found: pen_egg"), 1u);
  EXPECT_EQ(prefixed->percent, 0);
}

TEST_F(AnimalTest, TheRecordIsTheSlotsThenTheName) {
  pen->setItem(of("hen", 400, "Bessie"));
  // A growth unlike the fresh value of 8000 shows that the record carries the current state and
  // not the default.
  pen->items->get(0)->growth = 77;
  const std::vector<uint8_t> written = bytes(pen);
  // Maturity is stored, here 1000 - 400 = 600, and the item's value is not. Each product follows
  // by name with its growth; the untouched feather has 9 x 200 = 1800.
  EXPECT_EQ(written, RecordWriter()
                         .name("hen").u16(600).name("egg").u16(77).name("feather").u16(1800).end()
                         .name("Bessie").bytes);
  auto back = rt::make<Animal>(nullptr, rt::Dynamic());
  RecordWriter w;
  w.bytes = written;
  back->read(w.input(), 81);
  EXPECT_EQ(back->info, pen->info);
  EXPECT_EQ(back->percent, 600);
  EXPECT_EQ(back->name.std(), "Bessie");
  EXPECT_EQ(back->items->get(0)->growth, 77);
  // The value is worked out anew from the maturity read: 1000 - 600 = 400.
  EXPECT_EQ(back->getItem()->value, 400);
  // An empty animal's record is the marker 0xFFFF, a zero and the end mark, with nothing after
  // them.
  EXPECT_EQ(bytes(rt::make<Animal>(nullptr, rt::Dynamic())), RecordWriter().u16(0xFFFF).u16(0).end().bytes);
}

// 41 and later: maturity on the animal's own scale; before 41 on 0..10,000
// with 0 for grown (but for wyrms and cocoons); before 33 no name; before
// 20 maturity after the products.
TEST_F(AnimalTest, OldRecordsAtEachVersionGate) {
  // A durability of 300 differs from the old scale of 10,000, so a maturity that was not converted
  // would be noticed.
  item("<item id='chicken' durability='300'/>");
  item("<item id='wyrm' durability='300'/>");
  animal("<animal id='chicken'><farmable item='meat' time='3'/><farmable item='eggs' time='2'/></animal>");
  animal("<animal id='wyrm'><farmable item='dragonblood' time='2'/></animal>");
  // A null name means that the animal must come back without one. The growth values are listed in
  // the order of the kind's products.
  struct Case {
    int32_t version;
    RecordWriter record;
    const char* kind;
    int32_t percent;
    const char* name;
    std::vector<int32_t> growth;
  };
  std::vector<Case> cases;
  // The same bytes are read at 41 and at 40. At 41 the 0 is a maturity of 0, while at 40 it means
  // grown and becomes 300.
  cases.push_back({41, RecordWriter().name("chicken").u16(0).end().name("Hen"), "chicken", 0, "Hen", {600, 400}});
  cases.push_back({40, RecordWriter().name("chicken").u16(0).end().name("Hen"), "chicken", 300, "Hen", {600, 400}});
  // The wyrm is exempt from that rule, so its 0 stays 0. The closing 0xFFFF is a null name.
  cases.push_back({40, RecordWriter().name("wyrm").u16(0).end().u16(0xFFFF), "wyrm", 0, nullptr, {400}});
  // 5000 of 10,000 is half, so 150 of 300. Products are matched by name: the eggs get their 9, and
  // the meat, which the record does not list, keeps its fresh 3 x 200 = 600.
  cases.push_back({33, RecordWriter().name("chicken").u16(5000).name("eggs").u16(9).end().name("Hen"), "chicken", 150,
                   "Hen", {600, 9}});
  cases.push_back({32, RecordWriter().name("chicken").u16(10000).end(), "chicken", 300, nullptr, {600, 400}});
  cases.push_back({20, RecordWriter().name("chicken").u16(2500).end(), "chicken", 75, nullptr, {600, 400}});
  // Here the growths come without names, in the order of the kind's products, and the maturity
  // follows them.
  cases.push_back({19, RecordWriter().name("chicken").u16(11).u16(22).u16(5000), "chicken", 150, nullptr, {11, 22}});
  // This record ends after its 0, so both products start fresh and the animal counts as grown.
  cases.push_back({17, RecordWriter().name("chicken").u16(0), "chicken", 300, nullptr, {600, 400}});
  for (Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + " " + c.kind);
    auto a = rt::make<Animal>(nullptr, rt::Dynamic());
    auto in = c.record.input();
    a->read(in, c.version);
    ASSERT_TRUE(a->info);
    EXPECT_EQ(a->info->id.std(), c.kind);
    EXPECT_EQ(a->percent, c.percent);
    if (c.name)
      EXPECT_EQ(a->name.std(), c.name);
    else
      EXPECT_TRUE(a->name.isNull());
    std::vector<int32_t> got;
    for (int32_t i = 0; i < a->items->length(); ++i) got.push_back(a->items->get(i)->growth);
    EXPECT_EQ(got, c.growth);
    // Every byte must have been used. A reader that took the wrong branch at a gate could give the
    // right values and still leave the following record out of step.
    EXPECT_EQ(in->bytesAvailable(), 0);
  }
}

// A record cut short throws, and what it read stays within range: here
// an unknown kind (maximum 1) whose stored maturity was 120.
TEST_F(AnimalTest, ARecordCutShortLeavesTheSlotInRange) {
  // The 40 begins a product entry whose remaining bytes are not there, so reading fails after the
  // maturity has been taken in.
  auto in = RecordWriter().name("moa").u16(120).u16(40).input();
  EXPECT_ANY_THROW(pen->read(in, 81));
  EXPECT_FALSE(pen->info);
  // The stored 120 is brought down to the maximum of 1 even though the read was broken off.
  EXPECT_EQ(pen->percent, 1);
  // A plain crop slot has no kind's durability to go by and limits the stored 60000 to 10000.
  auto crop = rt::make<mining::item::CropSlot>(nullptr);
  EXPECT_ANY_THROW(crop->read(RecordWriter().name("moa").u16(60000).input(), 81));
  EXPECT_EQ(crop->percent, 10000);
}

// The products are made when the kind is read, before the name: their
// times follow the modifier the name read carries.
TEST_F(AnimalTest, ReadingRecomputesTheProductTimesFromTheName) {
  auto in = RecordWriter().name("hen").u16(10).name("egg").u16(8000).end().name("mfast&Bessie").input();
  pen->read(in, 81);
  // The part of the name before the "&" refers to the item "fast", whose efficiency of 2 halves
  // the egg's time from 40 to 20.
  EXPECT_EQ(pen->items->get(0)->time, 20);
  // The stored 8000 was a fresh egg at the old time. With a time of 20 a fresh one has 20 x 200 =
  // 4000, so the growth is cut to that.
  EXPECT_EQ(pen->items->get(0)->growth, 4000);  // no later than a fresh product
  // Half of 9 is 4.5, which is rounded up to 5.
  EXPECT_EQ(pen->items->get(1)->time, 5);
  // Putting the animal in as an item with the same name must give the same time as reading it from
  // a record.
  pen->setItem(of("hen", 0, "mfast&Bessie"));
  EXPECT_EQ(pen->items->get(0)->time, 20);
}

}  // namespace
