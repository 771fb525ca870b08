// The item record: golden bytes of the current layout, the layout before the
// name field, null and unregistered items, and the "&" rule of stored names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using mining::item::Item;
using mining::item::ItemInfo;
using model_test::RecordWriter;

// Compares items saved by Item::write and loaded by Item::read with byte sequences put together by
// hand in RecordWriter. SetUp registers the definitions "pick" and "gem", because a record holds
// only an item's id and the reader has to look the definition up. The id "lost" stays
// unregistered, which gives the reader a record it cannot turn into an item. One test fixes the
// written bytes, one the reading of each layout, and the last sends items through both directions.
class ItemRecordTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    ItemInfo::loadItem(model_test::view(R"(<item id="pick" durability="400"/>)"));
    ItemInfo::loadItem(model_test::view(R"(<item id="gem"/>)"));
  }
  static std::vector<uint8_t> written(const rt::Ref<Item>& item) {
    auto out = rt::make<rt::io::BytesOutput>();
    Item::write(out, item);
    return model_test::bytesOf(out);
  }
};

TEST_F(ItemRecordTest, GoldenBytesOfTheCurrentLayout) {
  auto pick = ItemInfo::get(rt::String("pick"));
  EXPECT_EQ(written(rt::make<Item>(pick, 0x0102, rt::String("mgem&Old"))),
            (RecordWriter().name("pick").u16(0x0102).name("mgem&Old").bytes));
  // A null name is stored as 0xFFFF in the place of the name. For a null item the same marker
  // stands in the place of the id and ends the record.
  EXPECT_EQ(written(rt::make<Item>(pick, 7, rt::String())),
            (RecordWriter().name("pick").u16(7).u16(0xFFFF).bytes));
  EXPECT_EQ(written(nullptr), (std::vector<uint8_t>{0xFF, 0xFF}));
}

TEST_F(ItemRecordTest, ReadsEveryLayoutAndStaysInStep) {
  struct Case {
    int version;
    RecordWriter bytes;
    const char* id;  // null: no item
    int value;
    const char* name;  // null: no custom name
  };
  // A stored name without "&" gains one in front, so "Bob" comes back as "&Bob", while "mgem&"
  // already has one and stays as written.
  const Case cases[] = {
      {81, RecordWriter().name("pick").u16(12).name("mgem&Old"), "pick", 12, "mgem&Old"},
      {81, RecordWriter().name("pick").u16(12).name("Bob"), "pick", 12, "&Bob"},
      {81, RecordWriter().name("pick").u16(12).name("mgem&"), "pick", 12, "mgem&"},
      {81, RecordWriter().name("pick").u16(12).u16(0xFFFF), "pick", 12, nullptr},
      {32, RecordWriter().name("gem").u16(3).name("x"), "gem", 3, "&x"},
      {31, RecordWriter().name("gem").u16(3), "gem", 3, nullptr},
      {81, RecordWriter().u16(0xFFFF), nullptr, 0, nullptr},
      {81, RecordWriter().name("lost").u16(3).name("&A"), nullptr, 0, nullptr},
      {31, RecordWriter().name("lost").u16(3), nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    RecordWriter bytes = c.bytes;
    bytes.name("gem").u16(5).u16(0xFFFF);  // a following record, read in step
    // Layouts before 32 end after the value, so the two marker bytes of the missing name are cut
    // from the following record.
    if (c.version < 32) bytes.bytes.erase(bytes.bytes.end() - 2, bytes.bytes.end());
    auto in = bytes.input();
    rt::Ref<Item> item = Item::read(in, c.version);
    // Reads on from where the first record ended. The unregistered "lost" must therefore still
    // consume its value and, from 32 on, its name, or this read would start inside the old record.
    rt::Ref<Item> next = Item::read(in, c.version);
    SCOPED_TRACE(std::to_string(c.version) + " " + (c.id ? c.id : "none"));
    if (!c.id) {
      EXPECT_FALSE(item);
    } else {
      ASSERT_TRUE(item);
      EXPECT_EQ(item->info->id.std(), c.id);
      EXPECT_EQ(item->value, c.value);
      EXPECT_EQ(item->getNameStr().isNull(), c.name == nullptr);
      if (c.name) { EXPECT_EQ(item->getNameStr().std(), c.name); }
    }
    ASSERT_TRUE(next);
    EXPECT_EQ(next->info->id.std(), "gem");
    EXPECT_EQ(next->value, 5);
    EXPECT_EQ(in->position(), static_cast<int32_t>(bytes.bytes.size()));
  }
  EXPECT_TRUE(traced("No Item found: lost"));
  EXPECT_TRUE(mining::Main::error);  // the save is reported incomplete
}

TEST_F(ItemRecordTest, WriteThenReadKeepsTheItem) {
  auto pick = ItemInfo::get(rt::String("pick"));
  // Every value an item can hold fits the record; 0xFFFD is the highest.
  for (int value : {0, 1, 400, 0xFFFD, 0x7FFFFFFF}) {
    auto item = rt::make<Item>(pick, value, rt::String("pgem,mgem&Ü name"));
    auto out = rt::make<rt::io::BytesOutput>();
    Item::write(out, item);
    rt::Ref<Item> back = Item::read(rt::make<rt::io::BytesInput>(out->getBytes()), 81);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->info, pick);
    // Compares with the item's own value, not the loop's, since 0x7FFFFFFF is already limited to
    // 0xFFFD when the item is made.
    EXPECT_EQ(back->value, item->value);
    EXPECT_EQ(back->getNameStr(), item->getNameStr());
    EXPECT_EQ(back->name->get().toString().std(), "Ü name");
  }
}

}  // namespace
