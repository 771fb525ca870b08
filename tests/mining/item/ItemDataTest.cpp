// Item data: counts per value and custom name, the removal order, the walk
// over its records, and the item-data record in every layout it was saved
// with (plain counts before 28, per-value lists for the old durable items in
// 28 and 29, the current layout from 30 on).

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "mining/item/ItemData.hpp"
#include "mining/item/ItemDataIterator.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::item::ItemData;
using mining::item::ItemInfo;
using model_test::RecordWriter;

// (name or "-" for none, value) -> count, of every entry.
using Content = std::map<std::pair<std::string, int>, int>;

// The two items differ in what matters to the record: iron_sword is durable and on the old durable
// list, while rock is neither.
class ItemDataTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    ItemInfo::loadItem(model_test::view(R"(<item id="iron_sword" durability="300"/>)"));
    ItemInfo::loadItem(model_test::view(R"(<item id="rock"/>)"));
    sword = ItemInfo::get(rt::String("iron_sword"));
    rock = ItemInfo::get(rt::String("rock"));
  }
  static rt::String n(const char* s) { return s ? rt::String(s) : rt::String(); }
  // Entries of count 0 are kept, so a test can tell an empty entry from a missing one.
  static Content content(const rt::Ref<ItemData>& d) {
    Content out;
    for (auto it = d->getItemValues(); it->hasNext();) {
      auto r = it->next();
      out[{r->name.isNull() ? "-" : r->name.std(), r->value}] = r->count;
    }
    return out;
  }
  static std::vector<uint8_t> written(const rt::Ref<ItemData>& d) {
    auto out = rt::make<rt::io::BytesOutput>();
    d->write(out);
    return model_test::bytesOf(out);
  }
  // Starts from a stack of count 0, so what it holds afterwards came from the record. The optional
  // position tells how many bytes were consumed.
  rt::Ref<ItemData> readBack(const rt::Ref<ItemInfo>& info, const RecordWriter& w, int version,
                             int32_t* position = nullptr) {
    auto d = rt::make<ItemData>(info, 0, 0, rt::String());
    auto in = w.input();
    d->read(in, version);
    if (position) *position = in->position();
    return d;
  }
  rt::Ref<ItemInfo> sword, rock;
};

// Of the 4 removed, 1 comes from "A" at value 9, 2 from the unnamed items at the same value, and
// the last from "B", which keeps 4.
TEST_F(ItemDataTest, RemovalTakesTheRequestedValueAndNameFirst) {
  auto d = rt::make<ItemData>(rock, 1, 9, n("A"));
  d->add(2, 9, n(nullptr));
  d->add(5, 3, n("B"));
  EXPECT_EQ(d->count, 8);
  d->add(-4, 9, n("A"));
  EXPECT_EQ(d->count, 4);
  EXPECT_EQ(content(d), (Content{{{"B", 3}, 4}}));
  EXPECT_EQ(d->getValueCount(9, n("A")), 0);
  EXPECT_TRUE(d->getValues(n("A"), true));  // an emptied map stays

  // Removing more than held: the maps give up everything, the count drops in full.
  d->add(-10, 3, n("B"));
  // 4 held minus 10 gives -6. ItemData does not cut the amount to what is held, so a caller that
  // needs a count of at least 0 has to cut it first.
  EXPECT_EQ(d->count, -6);
  EXPECT_TRUE(content(d).empty());
}

// Once the requested value runs out, removal goes on through the other values of the map. Entries
// that reach 0 this way disappear, while adding 0 creates an entry of count 0. Such an entry is
// listed but does not make hasValue true.
TEST_F(ItemDataTest, ValueMapsSpillOverInMapOrder) {
  auto d = rt::make<ItemData>(rock, 2, 1, n(nullptr));
  d->add(3, 2, n(nullptr));
  d->add(4, 3, n(nullptr));
  d->add(-4, 1, n(nullptr));  // 2 of value 1, then 2 of value 2
  EXPECT_EQ(content(d), (Content{{{"-", 2}, 1}, {{"-", 3}, 4}}));
  d->add(0, 8, n(nullptr));  // an entry of count 0
  EXPECT_EQ(content(d), (Content{{{"-", 2}, 1}, {{"-", 3}, 4}, {{"-", 8}, 0}}));
  auto empty = rt::make<ItemData>(rock, 0, 0, n(nullptr));
  empty->add(0, 5, n(nullptr));
  EXPECT_FALSE(empty->values->hasValue());
  EXPECT_EQ(content(empty), (Content{{{"-", 5}, 0}}));
}

// Each move takes one item unless a count is given, and the total stays 2. A move is all or
// nothing: asking for 2 at value 6 with 1 held moves none.
TEST_F(ItemDataTest, ChangeValueAndChangeNameMoveOnlyWhatIsHeld) {
  auto d = rt::make<ItemData>(sword, 2, 5, n(nullptr));
  d->changeValue(n(nullptr), 7, 9);  // nothing at 7
  d->changeValue(n("X"), 5, 9);      // no such name
  d->changeValue(n(nullptr), 5, 6);
  EXPECT_EQ(content(d), (Content{{{"-", 5}, 1}, {{"-", 6}, 1}}));
  d->changeName(5, n(nullptr), n("&Ed"));
  d->changeName(5, n(nullptr), n("&Ed"));  // none left at 5
  d->changeName(6, n(nullptr), n("&Ed"), 2);  // only 1 held
  EXPECT_EQ(content(d), (Content{{{"-", 6}, 1}, {{"&Ed", 5}, 1}}));
  EXPECT_EQ(d->count, 2);
  EXPECT_TRUE(d->hasName());
}

// Values are held between 0 and 0xFFFD because 0xFFFE and 0xFFFF act as markers in the record. So
// 0x1FFFF is stored as 0xFFFD and -3 as 0, and moving to 0xFFFF lands on the value the item
// already had.
TEST_F(ItemDataTest, ValuesStayWithinTheRecordRange) {
  auto d = rt::make<ItemData>(sword, 1, 0x1FFFF, n(nullptr));
  d->add(1, -3, n(nullptr));
  d->changeValue(n(nullptr), 0xFFFD, 0xFFFF);
  EXPECT_EQ(content(d), (Content{{{"-", 0}, 1}, {{"-", 0xFFFD}, 1}}));
}

// The content picks the layout. Unnamed items of value 0 alone are written as 0xFFFF and a count;
// any held value or name switches to pairs, with 0xFFFE opening a named section and 0xFFFF closing
// the list. Counts share the upper limit of values, so 70000 is written as 0xFFFD in either
// layout.
TEST_F(ItemDataTest, GoldenRecordsOfTheCurrentLayout) {
  auto plain = rt::make<ItemData>(rock, 5, 0, n(nullptr));
  EXPECT_EQ(written(plain), (RecordWriter().u16(0xFFFF).u16(5).bytes));

  auto big = rt::make<ItemData>(rock, 70000, 0, n(nullptr));
  EXPECT_EQ(written(big), (RecordWriter().u16(0xFFFF).u16(0xFFFD).bytes));

  auto worn = rt::make<ItemData>(sword, 3, 0, n(nullptr));
  worn->add(2, 17, n(nullptr));
  EXPECT_EQ(written(worn), (RecordWriter().u16(0).u16(3).u16(17).u16(2).u16(0xFFFF).bytes));

  auto named = rt::make<ItemData>(sword, 1, 4, n(nullptr));
  named->add(2, 0, n("&Ed"));
  named->add(0, 9, n("&Ed"));       // count 0: written as a pair
  named->add(0, 1, n("&Nobody"));  // holds nothing: no section
  EXPECT_EQ(written(named), (RecordWriter()
                                 .u16(4).u16(1)
                                 .u16(0xFFFE).name("&Ed").u16(0).u16(2).u16(9).u16(0)
                                 .u16(0xFFFF)
                                 .bytes));

  auto crowded = rt::make<ItemData>(sword, 70000, 3, n(nullptr));
  EXPECT_EQ(written(crowded), (RecordWriter().u16(3).u16(0xFFFD).u16(0xFFFF).bytes));
}

TEST_F(ItemDataTest, NegativeValuesAreSkippedByTheTestsAndTheWriterAlike) {
  // Scripts reach the raw maps; a negative value there is neither written
  // nor lets the writer pick a layout that would then hold nothing.
  auto d = rt::make<ItemData>(sword, 0, 0, n(nullptr));
  d->count = 2;
  // Writing to the map directly goes around add, which would have raised the value to 0, and
  // leaves count alone, hence the assignment just above.
  d->_valueFunc(n(nullptr))->set(-5, 2);
  EXPECT_FALSE(d->values->hasDurability());
  EXPECT_FALSE(d->values->hasValue());
  EXPECT_EQ(written(d), (RecordWriter().u16(0xFFFF).u16(2).bytes));

  auto named = rt::make<ItemData>(sword, 1, 0, n(nullptr));
  named->_valueFunc(n("&Ed"))->set(-1, 3);
  EXPECT_FALSE(named->hasName());
  EXPECT_EQ(written(named), (RecordWriter().u16(0xFFFF).u16(1).bytes));

  // One valid entry is enough to open the section; the negative one is left out of it.
  auto mixed = rt::make<ItemData>(sword, 1, 6, n("&Ed"));
  mixed->_valueFunc(n("&Ed"))->set(-1, 3);
  EXPECT_EQ(written(mixed), (RecordWriter().u16(0xFFFE).name("&Ed").u16(6).u16(1).u16(0xFFFF).bytes));
}

// The same bytes mean different things by version. 0xFFFF then 5 is a count of 65535 for rock at
// version 28, an empty stack for iron_sword at 29, and a plain count of 5 from 30 on. The consumed
// column is in bytes and catches a reader that stops early or runs on.
TEST_F(ItemDataTest, ReadsEveryLayout) {
  struct Case {
    const char* label;
    bool oldDurable;  // iron_sword (listed) or rock
    int version;
    RecordWriter bytes;
    int count;
    Content content;
    int consumed;
  };
  // In the sorted-names row the two pairs at value 0 add up to 5, the pair of count 0 is dropped,
  // and the parts before the "&" are put in order. Its 30 bytes are 4 for the first pair, 2 for
  // the marker, 10 for the name with its length, 12 for three pairs and 2 for the end. A name
  // length of 0xFFFF reads as a null name.
  const Case cases[] = {
      {"v27 plain", true, 27, RecordWriter().u16(7), 7, {{{"-", 0}, 7}}, 2},
      {"v27 plain zero", false, 27, RecordWriter().u16(0), 0, {{{"-", 0}, 0}}, 2},
      {"v28 other item is plain", false, 28, RecordWriter().u16(0xFFFF).u16(5), 0xFFFF, {{{"-", 0}, 0xFFFF}}, 2},
      {"v29 pairs", true, 29, RecordWriter().u16(0).u16(3).u16(17).u16(2).u16(0xFFFF), 5,
       {{{"-", 0}, 3}, {{"-", 17}, 2}}, 10},
      {"v29 empty stack", true, 29, RecordWriter().u16(0xFFFF).u16(5), 0, {}, 2},
      {"v30 plain count", false, 30, RecordWriter().u16(0xFFFF).u16(5), 5, {{{"-", 0}, 5}}, 4},
      {"v30 zero count", false, 30, RecordWriter().u16(0xFFFF).u16(0), 0, {}, 4},
      {"v81 pairs", false, 81, RecordWriter().u16(0).u16(3).u16(17).u16(2).u16(0xFFFF), 5,
       {{{"-", 0}, 3}, {{"-", 17}, 2}}, 10},
      {"v81 names sorted, repeats add up", true, 81,
       RecordWriter().u16(4).u16(1).u16(0xFFFE).name("x1,a2&Ed").u16(0).u16(2).u16(0).u16(3).u16(9).u16(0).u16(0xFFFF),
       6, {{{"-", 4}, 1}, {{"a2,x1&Ed", 0}, 5}}, 30},
      {"v81 null name section", false, 81,
       RecordWriter().u16(0xFFFE).u16(0xFFFF).u16(6).u16(2).u16(0xFFFF), 2, {{{"-", 6}, 2}}, 10},
      {"v81 empty section", false, 81,
       RecordWriter().u16(0xFFFE).name("&A").u16(0xFFFE).name("&B").u16(1).u16(1).u16(0xFFFF), 1,
       {{{"&B", 1}, 1}}, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RecordWriter bytes = c.bytes;
    bytes.u16(0xABCD);  // what follows is left unread
    int32_t pos = 0;
    auto d = readBack(c.oldDurable ? sword : rock, bytes, c.version, &pos);
    EXPECT_EQ(d->count, c.count);
    Content got = content(d);
    EXPECT_EQ(got, c.content);
    EXPECT_EQ(pos, c.consumed);
  }
}

// The stack mixes worn, named and plain items, 3 + 2 + 4 + 1 = 10, so both the total and the split
// have to survive the round trip.
TEST_F(ItemDataTest, WriteThenReadKeepsTheStack) {
  auto d = rt::make<ItemData>(sword, 3, 0, n(nullptr));
  d->add(2, 17, n(nullptr));
  d->add(4, 1, n("m&Ed"));
  d->add(1, 0, n(""));
  auto out = rt::make<rt::io::BytesOutput>();
  d->write(out);
  auto back = rt::make<ItemData>(sword, 0, 0, n(nullptr));
  back->read(rt::make<rt::io::BytesInput>(out->getBytes()), 81);
  EXPECT_EQ(back->count, 10);
  EXPECT_EQ(content(back), content(d));
}

// With no callback the counts are still summed, 3 + 4 = 7, and the input ends just behind the
// record. That lets a caller skip a stack it cannot store and carry on with the next one.
TEST_F(ItemDataTest, LoadWithoutACallbackOnlyConsumesTheRecord) {
  RecordWriter w = RecordWriter().u16(0).u16(3).u16(0xFFFE).name("&A").u16(2).u16(4).u16(0xFFFF).u16(0xABCD);
  auto in = w.input();
  EXPECT_EQ(ItemData::load(in, 81, rt::Dynamic()), 7);
  EXPECT_EQ(in->readUInt16(), 0xABCD);
  // A script callback receives the name and fills the map it returns.
  auto d = rt::make<ItemData>(rock, 0, 0, n(nullptr));
  // The callback is asked for a map by name, null for the unnamed entries, and the loader fills
  // that map. It never touches the count of d, so only the per-value counts are compared.
  auto fill = rt::fn([d](const rt::String& name) { return d->_valueFunc(name); });
  EXPECT_EQ(ItemData::load(w.input(), 81, rt::Dynamic(fill)), 7);
  EXPECT_EQ(d->getValueCount(0, n(nullptr)), 3);
  EXPECT_EQ(d->getValueCount(2, n("&A")), 4);
}

// This list decides how records of versions 28 and 29 are parsed, so changing it would make such
// records unreadable. The clamp stops at 0xFFFD, just below the two marker numbers.
TEST_F(ItemDataTest, OldDurabilityListsTheElevenIds) {
  ASSERT_EQ(ItemData::oldDurability->length(), 11);
  EXPECT_EQ(ItemData::oldDurability->get(0).std(), "iron_pickaxe");
  EXPECT_EQ(ItemData::oldDurability->get(10).std(), "fishing_rod");
  EXPECT_TRUE(ItemData::hasOldDurability(rt::String("kite_shield")));
  EXPECT_FALSE(ItemData::hasOldDurability(rt::String("rock")));
  EXPECT_TRUE(ItemData::oldDurabilityMap);
  EXPECT_EQ(ItemData::clampCount(0xFFFD), 0xFFFD);
  EXPECT_EQ(ItemData::clampCount(0xFFFE), 0xFFFD);
  EXPECT_EQ(ItemData::clampCount(12), 12);
}

// The iterator stays one record ahead. The removal takes the item at value 2 and then the one at
// value 1, yet the record for value 2 was fetched before that and still comes out with count 1.
// Code that changes the stack while walking it can thus see one stale record.
TEST_F(ItemDataTest, TheWalkToleratesRemovalsAndHandsOutEmptyEntries) {
  auto d = rt::make<ItemData>(rock, 1, 1, n(nullptr));
  d->add(1, 2, n(nullptr));
  d->add(1, 3, n("&A"));
  d->add(0, 4, n("&A"));
  std::vector<std::tuple<std::string, int, int>> seen;
  for (auto it = d->getItemValues(); it->hasNext();) {
    auto r = it->next();
    seen.emplace_back(r->name.isNull() ? "-" : r->name.std(), r->value, r->count);
    // The next record is already fetched; removing entries does not upset the walk.
    if (seen.size() == 1) d->add(-2, 2, n(nullptr));
  }
  EXPECT_EQ(seen, (std::vector<std::tuple<std::string, int, int>>{
                      {"-", 1, 1}, {"-", 2, 1}, {"&A", 3, 1}, {"&A", 4, 0}}));
  EXPECT_EQ(d->count, 1);
}

}  // namespace
