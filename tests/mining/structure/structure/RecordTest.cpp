// The structure record: the frame, the base payload, the trailing id, the
// null record and old save versions.

#include "mining/structure/Structure.hpp"

#include "mining/item/Inventory.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "mining/structure/support/StructureRecords.hpp"

using namespace model_test;
using mining::structure::Structure;
using mining::world::Area;
using objects_test::structureInfo;

namespace {

using structuretest::save;
using structuretest::i32;
using structuretest::load;

// Structure ids and the id-writing flag are static, so they outlive a test: ids are reset before
// each one and the flag is cleared after it.
class StructureRecordTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    Structure::resetIds();
    // Three shapes of record: "shed" has nothing of its own to store, so its payload is empty;
    // "sign" stores a name; "flip" is mirrored and 32 wide, for the old position rule.
    structureInfo(R"(<structure id="shed" width="16" height="16"/>)");
    structureInfo(R"(<structure id="sign" width="16" height="16" includeName="true"/>)");
    structureInfo(R"(<structure id="flip" width="32" height="16" flip="true"/>)");
  }
  void TearDown() override {
    // Left on, the flag would add three id bytes to the payload of any numbered structure saved by
    // a later test.
    Area::__WRITE_IDS = false;
    ModelFixture::TearDown();
  }
};

TEST_F(StructureRecordTest, TheRecordIsIdPositionAndALengthPrefixedPayload) {
  auto s = mining::structure::StructureInfo::getStructure(rt::String("shed"))->create(-48, 32);
  RecordWriter want;
  want.name("shed");
  i32(want, -48);
  i32(want, 32);
  want.u16(0);
  EXPECT_EQ(save(s), want.bytes);

  // With ids written, a numbered structure appends its u24 id; one without
  // an id writes none.
  Area::__WRITE_IDS = true;
  // The structure has no number yet, so even with the flag on the payload length stays 0 and the
  // bytes are the same as before.
  EXPECT_EQ(save(s), want.bytes);
  s->__loadId(0x0A0B0C);
  RecordWriter withId;
  withId.name("shed");
  i32(withId, -48);
  i32(withId, 32);
  // The length counts the id's three bytes, which go lowest first: 0x0A0B0C is written as 0C, 0B,
  // 0A.
  withId.u16(3).u8(0x0C).u8(0x0B).u8(0x0A);
  EXPECT_EQ(save(s), withId.bytes);

  // Read back at 81 the id is taken over.
  Structure::resetIds();
  // save gives a bare record, so the end mark is added only after the comparison above; load needs
  // it to know where the records stop.
  withId.end();
  auto got = load(withId, 81);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->xPos, -48);
  EXPECT_EQ(got[0]->yPos, 32);
  EXPECT_EQ(got[0]->__id, 0x0A0B0C);
  // The earlier structure carried the same number, so this checks that the lookup now leads to the
  // loaded one.
  EXPECT_EQ(Structure::getById(0x0A0B0C), got[0]);
}

TEST_F(StructureRecordTest, TheNullRecordIsTwoBytes) {
  auto out = rt::make<rt::io::BytesOutput>();
  Structure::writeNull(out);
  EXPECT_EQ(out->length(), 2);
  RecordWriter w;
  // The 7 after the end mark must stay unread, which is why one byte is left over.
  w.end().u8(7);
  int32_t left = -1;
  EXPECT_TRUE(load(w, 81, &left).empty());
  EXPECT_EQ(left, 1);
}

TEST_F(StructureRecordTest, TheNameAndTheInventoryComeFirstInThePayload) {
  auto s = mining::structure::StructureInfo::getStructure(rt::String("sign"))->create(0, 0);
  s->name = rt::String("Hi");
  RecordWriter want;
  want.name("sign");
  i32(want, 0);
  i32(want, 0);
  // The payload length of 4 is the two letters of "Hi" plus two bytes that the string writer adds.
  want.u16(4).name("Hi");
  EXPECT_EQ(save(s), want.bytes);
  want.end();
  auto got = load(want, 81);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->name.std(), "Hi");
  EXPECT_EQ(got[0]->__id, -1);  // a save file's record has no id
}

TEST_F(StructureRecordTest, AMissingDefinitionSkipsExactlyItsPayload) {
  RecordWriter w;
  w.name("gone");
  i32(w, 1);
  i32(w, 2);
  // The three payload bytes mean nothing here. With no definition to read them, only the length
  // tells where "shed" starts; skipping one byte too few or too many would garble that record.
  w.u16(3).u8(1).u8(2).u8(3);
  w.name("shed");
  i32(w, 16);
  i32(w, 0);
  w.u16(0).end();
  int32_t left = -1;
  auto got = load(w, 81, &left);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->xPos, 16);
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(traced("No Structure found: gone"));
}

TEST_F(StructureRecordTest, OldVersionsReadTheirOwnPositions) {
  struct Case {
    int32_t version;
    std::function<void(RecordWriter&)> position;
    const char* id;
    int32_t x, y;
  } cases[] = {
      {11, [](RecordWriter& w) { w.u16(3); }, "shed", 48, -16},
      {22, [](RecordWriter& w) { w.u16(static_cast<uint16_t>(-2)).u16(5); }, "shed", -32, 80},
      {55, [](RecordWriter& w) { i32(w, 7); i32(w, -9); }, "shed", 7, -9},
      // Before 32 a flipped structure stood at its other edge (its tile is
      // the 16-pixel empty tile).
      {31, [](RecordWriter& w) { i32(w, 64); i32(w, 0); }, "flip", 64 - 16, 0},
      {32, [](RecordWriter& w) { i32(w, 64); i32(w, 0); }, "flip", 64, 0},
  };
  // Version 11 stores one tile column, 3 * 16 = 48, and y comes out as -16 with nothing stored for
  // it. Version 22 stores both as signed 16-bit tiles: -2 gives -32 and 5 gives 80. The later rows
  // store pixels in 32 bits. For "flip" at version 31 the shift is the 16 of the tile, not the
  // definition's width of 32.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    RecordWriter w;
    w.name(c.id);
    c.position(w);
    // The payload length is part of the record from version 56 on; the older records here end
    // right after the position.
    if (c.version >= 56) w.u16(0);
    w.end();
    int32_t left = -1;
    auto got = load(w, c.version, &left);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->xPos, c.x);
    EXPECT_EQ(got[0]->yPos, c.y);
    // Nothing left over shows that the reader took the field widths of that version and no length.
    EXPECT_EQ(left, 0);
  }
}

TEST_F(StructureRecordTest, AnOldRecordWithoutDefinitionIsAClearError) {
  RecordWriter w;
  w.name("gone");
  i32(w, 1);
  i32(w, 2);
  w.end();
  // At version 40 no length follows the position, so the reader cannot step over an unknown
  // structure as it does at 81, and the load throws.
  EXPECT_ANY_THROW(load(w, 40));
}

TEST_F(StructureRecordTest, AnOversizePayloadLeavesOnlyThatStructureOut) {
  auto s = mining::structure::StructureInfo::getStructure(rt::String("sign"))->create(0, 0);
  // 70000 letters exceed 65535, the most a 16-bit length can hold, so save yields no bytes at all
  // instead of a cut record.
  s->name = rt::String(std::string(70000, 'a'));
  EXPECT_TRUE(save(s).empty());
  EXPECT_TRUE(traced("is not saved"));
}

TEST_F(StructureRecordTest, TheInventoryIsReadFromTheVersionsThatCarryIt) {
  structureInfo(R"(<structure id="box" width="16" height="16" includeInventory="true"/>)");
  structureInfo(R"(<structure id="crate" width="16" height="16" includeInventory="40"/>)");
  structureInfo(R"(<structure id="bin" width="16" height="16" includeInventory="any"/>)");
  // "true" means the inventory is read from version 34 on, a number names the first version itself
  // (40 reads, 39 does not), and "any" reads even at 0.
  struct Case {
    const char* id;
    int32_t version;
    bool reads;
  } cases[] = {{"shed", 81, false}, {"box", 33, false}, {"box", 34, true}, {"crate", 39, false},
               {"crate", 40, true}, {"bin", 0, true}};
  for (const Case& c : cases) {
    auto s = mining::structure::StructureInfo::getStructure(rt::String(c.id))->create(0, 0);
    EXPECT_EQ(s->canReadInventory(c.version), c.reads) << c.id << " " << c.version;
  }
  // A stocked box reads back what it wrote.
  auto box = mining::structure::StructureInfo::getStructure(rt::String("box"))->create(0, 0);
  auto ore = rt::make<mining::item::ItemInfo>(view("<item id='ore'/>"));
  mining::item::ItemInfo::add(ore);
  box->inventory->addItems(ore, 9);
  RecordWriter w;
  // The saved bytes become the writer's whole content, and the end mark then closes them into a
  // list that load can read.
  w.bytes = save(box);
  w.end();
  auto got = load(w, 81);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->inventory->getItemCount(ore), 9);
}

}  // namespace
