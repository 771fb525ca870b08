/*
 * Exercises an Inventory both live and saved: stack changes, renames, filtered and sorted
 * listings, and the byte record that write produces and read takes back. SetUp defines ore at
 * weight 0.25 and watches inv, so its changes collect as strings in events. Those strings
 * accumulate from call to call, which is why several tests clear them just before the step they
 * examine. An event string reads id, new count, signed change, value, old name, new name, with -
 * for a null name. The record tests pass read hand-built bytes plus a version number, and that
 * number selects the layout.
 */
#include "mining/item/Inventory.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/InventoryItemIterator.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemCategory.hpp"
#include "mining/item/ItemCt.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/SelectItemIterator.hpp"
#include "mining/item/support/InventoryFixture.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

using mining::item::Inventory;
using mining::item::ItemCt;
using mining::item::ItemInfo;
using model_test::RecordWriter;

namespace {

// Default-constructed, so it is the null string; it addresses the entry without a custom name.
const rt::String kNone;

// The framework builds a new fixture object per test, so ore and inv start fresh each time.
// Inventories made inside a test are not passed to watch here, so only inv is registered for
// events.
class InventoryTest : public inventory_test::InventoryFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first because def and watch belong to the fixture it prepares.
    InventoryFixture::SetUp();
    ore = def(R"(<item id="ore" weight="0.25"/>)");
    inv = rt::make<Inventory>();
    watch(inv);
  }
  // Drains the iterator, so a second look at the same listing needs another getItems call.
  static std::vector<std::string> ids(const rt::Ref<mining::item::_Inventory::ItemIterator>& it) {
    std::vector<std::string> out;
    while (it->hasNext()) out.push_back(it->next()->item->id.std());
    return out;
  }
  // Serializes into a fresh buffer each time, which lets two inventories be compared by their
  // bytes without walking their stacks.
  static std::vector<uint8_t> written(const rt::Ref<Inventory>& i) {
    auto out = rt::make<rt::io::BytesOutput>();
    i->write(out);
    return model_test::bytesOf(out);
  }

  rt::Ref<ItemInfo> ore;
  rt::Ref<Inventory> inv;
};

// 3 at 0.25 weigh 0.75 and round up to 1. The removal of 9 asks for value 0 without a name, yet it
// also takes the 2 held at value 7 under "n", so the event reports -5 and the stack is gone. The
// last three calls change nothing: they return false and add no event.
TEST_F(InventoryTest, AddingAndRemovingAnnounceEveryChange) {
  EXPECT_TRUE(inv->addItems(ore, 3));
  EXPECT_EQ(inv->weight, 1);
  EXPECT_TRUE(inv->addItems(ore, 2, 7, rt::String("n")));
  EXPECT_TRUE(inv->addItems(ore, -9));  // cut to what is held
  EXPECT_FALSE(inv->getItem(ore));
  EXPECT_EQ(inv->weight, 0);
  EXPECT_FALSE(inv->addItems(ore, 0));
  EXPECT_FALSE(inv->addItems(ore, -1));
  EXPECT_FALSE(inv->addItems(nullptr, 4));
  EXPECT_EQ(events, (std::vector<std::string>{"ore 3 3 0 - -", "ore 5 2 7 n n", "ore 0 -5 0 - -"}));
}

// The sum is cut at INT32_MAX instead of wrapping to a negative count. On a full stack nothing
// fits, so the call returns false. After one is taken out, adding 5 fits just 1, and the event
// reports that real change of 1, not the requested 5.
TEST_F(InventoryTest, AStackNeverCountsPastTheLargestCount) {
  auto dust = def(R"(<item id="dust"/>)");
  EXPECT_TRUE(inv->addItems(dust, INT32_MAX));
  EXPECT_FALSE(inv->addItems(dust, 5));
  EXPECT_TRUE(inv->addItems(dust, -1));
  EXPECT_TRUE(inv->addItems(dust, 5));
  EXPECT_EQ(inv->getItemCount(dust), INT32_MAX);
  EXPECT_EQ(events.back(), "dust 2147483647 1 0 - -");
}

// Rounding happens per stack, before summing. With ore 1, a 4 and b 10 the parts are 0.25, 1 and
// 2.5, giving 1 + 1 + 3 = 5; rounding the total of 3.75 would give 4. The rows build on one
// another, so their order matters: the fifth row brings ore to 4, which still weighs 1.
TEST_F(InventoryTest, WeightRoundsEachStackUp) {
  auto a = def(R"(<item id="a" weight="0.25"/>)");
  auto b = def(R"(<item id="b" weight="0.25"/>)");
  struct Case {
    rt::Ref<ItemInfo> item;
    int32_t count, weight;
  };
  for (const Case& c : {Case{ore, 1, 1}, Case{a, 4, 2}, Case{b, 10, 5}, Case{b, -10, 2}, Case{ore, 3, 2},
                        Case{a, -3, 2}, Case{a, -1, 1}}) {
    inv->addItems(c.item, c.count);
    EXPECT_EQ(inv->getWeight(), c.weight) << c.item->id.std() << " " << c.count;
  }
}

// One item of the two at value 4 moves to "Gus" and the total stays 2, so the event carries a
// change of 0 with the old and new names. The event is sent even if no item had the old name; it
// is left out only when the inventory has no stack of that definition.
TEST_F(InventoryTest, RenamingMovesOneItemAndAlwaysAnnounces) {
  inv->addItems(ore, 2, 4);
  events.clear();
  inv->changeName(ore, 4, kNone, rt::String("Gus"));
  EXPECT_EQ(inv->getItemValueCount(ore, 4, rt::String("Gus")), 1);
  EXPECT_EQ(inv->getItemValueCount(ore, 4, kNone), 1);
  inv->changeName(ore, 4, rt::String("Nobody"), rt::String("Gus"));  // nothing to move
  EXPECT_EQ(inv->getItemValueCount(ore, 4, rt::String("Gus")), 1);
  inv->changeName(def(R"(<item id="other"/>)"), 0, kNone, rt::String("x"));  // not held: silent
  EXPECT_EQ(events, (std::vector<std::string>{"ore 2 0 4 - Gus", "ore 2 0 4 Nobody Gus"}));
  EXPECT_EQ(inv->getItemCount(ore), 2);
}

// Ore weighs 0.5, rounded up to 1, and gem 2, so both inventories weigh 3. Clearing sends one
// event per stack in the order the stacks were added, with value 0 even though the ore was held at
// value 3.
TEST_F(InventoryTest, ClearAndCopyAnnounceEachStack) {
  auto gem = def(R"(<item id="gem" weight="2"/>)");
  inv->addItems(ore, 2, 3);
  inv->addItems(gem, 1);
  auto copy = rt::make<Inventory>();
  copy->copyFrom(inv);
  EXPECT_EQ(copy->getItemValueCount(ore, 3, kNone), 2);
  EXPECT_EQ(copy->weight, inv->weight);
  events.clear();
  inv->clear();
  EXPECT_EQ(events, (std::vector<std::string>{"ore 0 -2 0 - -", "gem 0 -1 0 - -"}));
  EXPECT_FALSE(inv->hasItem());
  EXPECT_EQ(inv->weight, 0);
}

// Unsorted listings keep the order of first adding, and a stack emptied again does not show up.
// The category index leads in both cost orders, so ore with index 0 comes first. Pick and axe have
// the same cost and fall back to their ids, a fallback that turns around with descCost.
TEST_F(InventoryTest, ListingFiltersAndSorts) {
  auto tools = rt::make<mining::item::ItemCategory>(1, rt::String("tools"), rt::String(), rt::String());
  auto ores = rt::make<mining::item::ItemCategory>(0, rt::String("ores"), rt::String(), rt::String());
  auto pick = def(R"(<item id="pick"/>)");
  auto axe = def(R"(<item id="axe"/>)");
  ore->type = ores;
  pick->type = tools;
  axe->type = tools;
  inv->addItems(pick, 1);
  inv->addItems(ore, 1);
  inv->addItems(axe, 1);
  inv->addItems(def(R"(<item id="gone"/>)"), 1);
  inv->addItems(ItemInfo::_get(rt::String("gone")), -1);
  EXPECT_TRUE(inv->hasItem());
  EXPECT_EQ(ids(inv->getItems()), (std::vector<std::string>{"pick", "ore", "axe"}));
  // Filters and comparators reach getItems as script functions, so the static C++ helpers are
  // wrapped and their arguments unpacked from Args. The filter receives the item definition, while
  // a comparator receives two counted records.
  auto isTool = rt::nativeFunction(
      [&](rt::Args a) { return rt::Dynamic(Inventory::filterType(tools, a[0].as<ItemInfo>())); });
  EXPECT_EQ(ids(inv->getItems(isTool)), (std::vector<std::string>{"pick", "axe"}));
  auto by = [](int32_t (*cmp)(const rt::Ref<ItemCt>&, const rt::Ref<ItemCt>&)) {
    return rt::nativeFunction([cmp](rt::Args a) { return rt::Dynamic(cmp(a[0].as<ItemCt>(), a[1].as<ItemCt>())); });
  };
  EXPECT_EQ(ids(inv->getItems(nullptr, by(&Inventory::ascCost))), (std::vector<std::string>{"ore", "axe", "pick"}));
  EXPECT_EQ(ids(inv->getItems(nullptr, by(&Inventory::descCost))), (std::vector<std::string>{"ore", "pick", "axe"}));
  EXPECT_EQ(ids(inv->getItems(isTool, by(&Inventory::cmpId))), (std::vector<std::string>{"axe", "pick"}));
}

// Category index decides first and ascends in both cost orders; c at cost 9 precedes d at cost 0
// because d sits in the second category. Within a category cost decides, then the id.
TEST_F(InventoryTest, ComparatorsOrderByCategoryCostAndName) {
  auto first = rt::make<mining::item::ItemCategory>(0, rt::String("c0"), rt::String(), rt::String());
  auto second = rt::make<mining::item::ItemCategory>(1, rt::String("c1"), rt::String(), rt::String());
  auto make = [&](const char* id, const rt::Ref<mining::item::ItemCategory>& type, int32_t cost) {
    auto i = def(std::string("<item id=\"") + id + "\"/>");
    i->type = type;
    i->cost = cost;
    return rt::make<ItemCt>(i, 1);
  };
  auto a = make("a", first, 5), b = make("b", first, 5), c = make("c", first, 9), d = make("d", second, 0);
  // 70000 is above 65535, so a sort key giving cost only 16 bits below the category would push
  // this item past d.
  auto rich = make("e", first, 70000);  // a cost past 16 bits stays within its category
  struct Case {
    int32_t (*cmp)(const rt::Ref<ItemCt>&, const rt::Ref<ItemCt>&);
    rt::Ref<ItemCt> x, y;
    int sign;
  };
  const std::vector<Case> cases = {
      {&Inventory::cmpId, a, b, -1},     {&Inventory::cmpId, b, a, 1},      {&Inventory::cmpId, a, a, 0},
      {&Inventory::ascCost, a, c, -1},   {&Inventory::ascCost, a, b, -1},   {&Inventory::ascCost, c, d, -1},
      {&Inventory::ascCost, rich, d, -1}, {&Inventory::descCost, c, a, -1}, {&Inventory::descCost, a, b, 1},
      {&Inventory::descCost, d, a, 1},   {&Inventory::descCost, rich, d, -1}, {&Inventory::descCost, rich, c, -1},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const int32_t r = cases[i].cmp(cases[i].x, cases[i].y);
    // Comparators promise only a sign, so the result is reduced to -1, 0 or 1 before comparing.
    EXPECT_EQ((r > 0) - (r < 0), cases[i].sign) << "case " << i;
  }
}

// An entry is one value and name pair inside a stack. The two ore at value 5 therefore yield a
// single Item, while value 7 yields another from the same stack. The iterator walks the listing it
// is given, so an empty listing ends at once.
TEST_F(InventoryTest, SelectIteratorHandsOutOneItemPerEntry) {
  inv->addItems(ore, 2, 5);
  inv->addItems(ore, 1, 7);
  auto gem = def(R"(<item id="gem"/>)");
  inv->addItems(gem, 1, 0, rt::String("Rex"));
  auto it = rt::make<mining::item::SelectItemIterator>(inv->getItems(), inv);
  std::vector<std::string> out;
  while (it->hasNext()) {
    rt::Ref<mining::item::Item> i = it->next();
    out.push_back(i->info->id.std() + ":" + std::to_string(i->value) + ":" + str(i->getCustomName()));
  }
  EXPECT_EQ(out, (std::vector<std::string>{"ore:5:-", "ore:7:-", "gem:0:Rex"}));
  EXPECT_FALSE(rt::make<mining::item::SelectItemIterator>(rt::make<Inventory>()->getItems(), inv)->hasNext());
}

// Numbers are 16-bit, low byte first, and each id follows its length. Ore has only unnamed items
// of value 0, so it uses the short form: 0xFFFF, then the count. "ab" holds value 3, so it lists
// value and count pairs closed by 0xFFFF. A last 0xFFFF where the next id length would stand ends
// the inventory.
TEST_F(InventoryTest, RecordWritesHeldStacksThenTheEnd) {
  EXPECT_EQ(written(inv), (std::vector<uint8_t>{0xFF, 0xFF}));
  inv->addItems(ore, 5);
  inv->addItems(def(R"(<item id="ab"/>)"), 2, 3);
  EXPECT_EQ(written(inv), (std::vector<uint8_t>{3, 0, 'o', 'r', 'e', 0xFF, 0xFF, 5, 0,  //
                                                2, 0, 'a', 'b', 3, 0, 2, 0, 0xFF, 0xFF,   //
                                                0xFF, 0xFF}));
  auto back = rt::make<Inventory>();
  back->read(rt::make<rt::io::BytesInput>(model_test::RecordWriter{written(inv)}.toBytes()), 81);
  EXPECT_EQ(written(back), written(inv));
  EXPECT_EQ(back->weight, inv->weight);
}

// Reading replaces the old content: the 9 held before are announced as removed first. "ore_too"
// resolves to the same definition, so its 2 are added to the 2 already read and give 4. Unknown
// ids are traced once per occurrence.
TEST_F(InventoryTest, ReadingResolvesAliasesMergesDuplicatesAndSkipsUnknownIds) {
  if (!ItemInfo::aliases) ItemInfo::aliases = rt::make<rt::StringMap<rt::Ref<mining::item::Item>>>();
  ItemInfo::aliases->set(rt::String("ore_too"), rt::make<mining::item::Item>(ore, 5, kNone));  // no custom name
  inv->addItems(ore, 9);
  // Lowered beforehand so that finding it raised later proves that this read set it.
  mining::Main::error = false;
  events.clear();
  RecordWriter r;
  r.name("lost").u16(0xFFFF).u16(6);      // unknown: skipped whole
  r.name("ore").u16(0xFFFF).u16(2);
  r.name("ore_too").u16(0xFFFF).u16(2);   // the same definition: merged after the rest
  r.name("lost").u16(0xFFFF).u16(1);
  r.end();
  inv->read(r.input(), 81);
  EXPECT_EQ(inv->getItemCount(ore), 4);
  EXPECT_EQ(inv->weight, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"ore 0 -9 0 - -", "ore 2 2 0 - -", "ore 4 2 0 - -"}));
  EXPECT_EQ(traced("No Item found: lost"), 2u);
  EXPECT_TRUE(mining::Main::error);

  // An alias with a custom name moves the unnamed items of value 0 to it.
  def(R"(<item id="ore" alias="ore_named" name="Nugget"/>)");
  // The pairs hold 3 items of value 0 and 1 of value 4. The alias name goes to the first group
  // only, so the item at value 4 stays unnamed. The 0xFFFF closes the pairs, and end closes the
  // inventory.
  RecordWriter named;
  named.name("ore_named").u16(0).u16(3).u16(4).u16(1).u16(0xFFFF).end();
  inv->read(named.input(), 81);
  rt::Ref<mining::item::Item> alias = ItemInfo::getAlias(rt::String("ore_named"));
  EXPECT_EQ(inv->getItemValueCount(ore, 0, alias->getCustomName()), 3);
  EXPECT_EQ(inv->getItemValueCount(ore, 0, kNone), 0);
  EXPECT_EQ(inv->getItemValueCount(ore, 4, kNone), 1);
}

// Having a stack and having an item are different questions: getItem finds this empty stack while
// hasItem is false. Clearing has nothing to take from it and leaves it in place, and a later add
// fills it as usual.
TEST_F(InventoryTest, EmptyStacksFromARecordStayButAreNeverListedOrWritten) {
  RecordWriter r;
  r.name("ore").u16(0).u16(0).u16(0xFFFF).end();  // one pair of count 0
  inv->read(r.input(), 81);
  EXPECT_EQ(events, std::vector<std::string>{"ore 0 0 0 - -"});
  ASSERT_TRUE(inv->getItem(ore));
  EXPECT_FALSE(inv->hasItem());
  EXPECT_FALSE(inv->getItems()->hasNext());
  inv->clear();
  EXPECT_TRUE(inv->getItem(ore));
  EXPECT_EQ(written(inv), (std::vector<uint8_t>{0xFF, 0xFF}));
  inv->addItems(ore, 2);
  EXPECT_EQ(inv->getItemCount(ore), 2);
}

// An unknown id must still be consumed in full, or the next id length would be read from the
// middle of its data. Version 20 needs one number skipped after "lost". At version 29 iron_sword
// is not defined here, yet its id alone tells the reader to skip pairs up to 0xFFFF.
TEST_F(InventoryTest, OldVersionsAndUnknownIdsAreSkippedByTheirLayout) {
  RecordWriter r;
  r.name("lost").u16(7).name("ore").u16(5).end();  // bare counts before version 28
  inv->read(r.input(), 20);
  EXPECT_EQ(inv->getItemCount(ore), 5);
  // At version 29 only the old durable items carry pairs.
  RecordWriter old;
  old.name("ore").u16(3).name("iron_sword").u16(1).u16(1).u16(0xFFFF).end();
  inv->read(old.input(), 29);
  EXPECT_EQ(inv->getItemCount(ore), 3);
  EXPECT_EQ(traced("No Item found: iron_sword"), 1u);
  EXPECT_EQ(Inventory::load(rt::String("ore"), RecordWriter{}.u16(0xFFFF).u16(9).input(), 81), 9);
}

// The second "ore" has no data behind it, so reading past the end throws. The first stack was
// stored before that and stays at 2. With both registries null a lookup finds nothing, and the id
// is traced and skipped like an unknown one.
TEST_F(InventoryTest, EmptyRegistriesReadAsEmptyAndCutRecordsKeepWhatWasRead) {
  RecordWriter cut;
  cut.name("ore").u16(0xFFFF).u16(2).name("ore");
  EXPECT_THROW(inv->read(cut.input(), 81), rt::Throw);
  EXPECT_EQ(inv->getItemCount(ore), 2);
  ItemInfo::items = nullptr;
  ItemInfo::aliases = nullptr;
  auto fresh = rt::make<Inventory>();
  RecordWriter r;
  r.name("ore").u16(0xFFFF).u16(2).end();
  fresh->read(r.input(), 81);
  EXPECT_FALSE(fresh->hasItem());
  EXPECT_EQ(traced("No Item found: ore"), 1u);
}

}  // namespace

namespace {

// Calls by name go through the same methods, so the same event appears. The argument array is
// shared: getItemCount sees only its first element because the length passed is 1.
TEST_F(InventoryTest, ScriptsReachTheInventoryAndItsEventsByName) {
  const rt::Dynamic self(inv);
  rt::Dynamic args[] = {rt::Dynamic(ore), rt::Dynamic(2)};
  EXPECT_TRUE(rt::Reflect::callField(self, rt::Atom("addItems"), rt::Args(args, 2)).toBool());
  EXPECT_EQ(rt::Reflect::callField(self, rt::Atom("getItemCount"), rt::Args(args, 1)).toInt(), 2);
  EXPECT_EQ(rt::Reflect::field(self, rt::Atom("weight")).toInt(), 1);
  EXPECT_EQ(events, std::vector<std::string>{"ore 2 2 0 - -"});
  rt::Dynamic it = rt::Reflect::callField(self, rt::Atom("getItems"), rt::Args());
  ASSERT_TRUE(rt::Reflect::callField(it, rt::Atom("hasNext"), rt::Args()).toBool());
  EXPECT_EQ(rt::Reflect::field(rt::Reflect::callField(it, rt::Atom("next"), rt::Args()), rt::Atom("count")).toInt(), 2);
  EXPECT_EQ(rt::Reflect::field(rt::Dynamic(rt::ClassInfo::byName("com.tamsinvoll.mining.item.Inventory")->value()),
                               rt::Atom("ITEM_ADDED")),
            rt::Dynamic(rt::String("item_added")));
}

}  // namespace
