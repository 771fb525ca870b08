/*
 * These tests hold the bytes that Player::writeColors produces against the ones PlayerRecordWriter
 * builds from a plain PlayerShape, and then look at what Player::readColors puts into its maps.
 * The writer under test takes no version and is compared with layout 81, so the older layouts come
 * from the helper alone. The reader fills maps that the caller hands in, which lets a test seed
 * them first and see what a read leaves untouched.
 */
#include "mining/Player.hpp"

#include "mining/support/ModelFixture.hpp"
#include "mining/support/PlayerRecordWriter.hpp"
#include "orvexfl/TileOffset.hpp"

using namespace model_test;
using mining::Player;
using mining::test::PlayerRecordWriter;
using mining::test::PlayerShape;
using orvexfl::TileOffset;

namespace {

using Colors = rt::StringMap<int32_t>;
using Offsets = orvexfl::LayerManager::Offsets;

class PlayerColorsRecordTest : public ModelFixture {};

std::vector<uint8_t> colorRecord(const PlayerShape& s, int32_t v) { return PlayerRecordWriter::colorRecord(s, v); }

TEST_F(PlayerColorsRecordTest, WritesColoursThenOffsetsInMapOrder) {
  auto colors = rt::make<Colors>();
  colors->set(rt::String("skin"), 0xC08060);
  colors->set(rt::String("hair"), 0x102030);
  auto offsets = rt::make<Offsets>();
  offsets->set(rt::String("hair"), rt::make<TileOffset>(rt::String("hair_long"), 3));
  offsets->set(rt::String("hat"), TileOffset::HIDDEN);
  offsets->set(rt::String("mask"), rt::make<TileOffset>(rt::String(), -2));
  auto out = rt::make<rt::io::BytesOutput>();
  Player::writeColors(out, colors, offsets);

  PlayerShape s;
  s.colors = {{"skin", 0xC08060}, {"hair", 0x102030}};
  // A hidden offset is expected as the code 0xFFFFFF without a tile, while "mask" keeps its own
  // number, -2, and merely lacks a tile name.
  s.offsets = {{"hair", 3, std::string("hair_long")}, {"hat", 0xFFFFFF, {}}, {"mask", -2, std::nullopt}};
  EXPECT_EQ(bytesOf(out), colorRecord(s, 81));

  auto c2 = rt::make<Colors>();
  auto o2 = rt::make<Offsets>();
  Player::readColors(rt::make<rt::io::BytesInput>(out->getBytes()), 81, c2, o2);
  EXPECT_EQ(c2->get(rt::String("skin")), 0xC08060);
  EXPECT_EQ(c2->get(rt::String("hair")), 0x102030);
  EXPECT_EQ(o2->get(rt::String("hair"))->tile, rt::String("hair_long"));
  EXPECT_EQ(o2->get(rt::String("hair"))->offset, 3);
  // Identity counts here: the code must come back as the shared HIDDEN object, not as an equal
  // copy.
  EXPECT_EQ(o2->get(rt::String("hat")), TileOffset::HIDDEN);
  EXPECT_TRUE(o2->get(rt::String("mask"))->tile.isNull());
  EXPECT_EQ(o2->get(rt::String("mask"))->offset, -2);
}

TEST_F(PlayerColorsRecordTest, NullAndReservedOffsetsKeepTheRecordReadable) {
  auto offsets = rt::make<Offsets>();
  // A null entry is left out of the record entirely, so the expected shape below lists two
  // offsets, not three.
  offsets->set(rt::String("beard"), nullptr);
  // An offset that carries the reserved code loses its tile "t" when written and reads back as
  // HIDDEN.
  offsets->set(rt::String("odd"), rt::make<TileOffset>(rt::String("t"), TileOffset::HIDDEN_CODE));
  offsets->set(rt::String("hair"), rt::make<TileOffset>(rt::String("h"), 1));
  auto out = rt::make<rt::io::BytesOutput>();
  // Null colours are written just like an empty colour map.
  Player::writeColors(out, nullptr, offsets);
  out->writeInt32(0x5A5A5A5A);  // what follows the record in its stream

  PlayerShape s;
  s.offsets = {{"odd", 0xFFFFFF, {}}, {"hair", 1, std::string("h")}};
  std::vector<uint8_t> expected = colorRecord(s, 81);
  // All four bytes of the marker are equal, so the expectation doesn't depend on the stream's byte
  // order.
  for (int i = 0; i < 4; ++i) expected.push_back(0x5A);
  EXPECT_EQ(bytesOf(out), expected);

  auto in = rt::make<rt::io::BytesInput>(out->getBytes());
  auto kept = rt::make<Offsets>();
  auto beard = rt::make<TileOffset>(rt::String("stubble"), 4);
  kept->set(rt::String("beard"), beard);
  Player::readColors(in, 81, nullptr, kept);
  EXPECT_EQ(kept->get(rt::String("beard")), beard);  // not in the record: kept
  EXPECT_EQ(kept->get(rt::String("odd")), TileOffset::HIDDEN);
  EXPECT_EQ(kept->get(rt::String("hair"))->tile, rt::String("h"));
  // The marker comes back whole only if the reader consumed exactly the record's bytes, even with
  // no map to put colours in.
  EXPECT_EQ(in->readInt32(), 0x5A5A5A5A);
}

TEST_F(PlayerColorsRecordTest, OlderLayoutsReadAtTheirGates) {
  PlayerShape s;
  s.colors = {{"skin", 7}};
  s.offsets = {{"hair", 5, std::string("ignored before 71")}, {"hat", 0xFFFFFF, {}}};
  struct Case {
    int32_t version;
    bool offsets;
    bool tiles;
  };
  // The versions sit on both sides of each gate: offsets appear between 52 and 53, tile names
  // between 70 and 71.
  for (Case c : {Case{46, false, false}, Case{52, false, false}, Case{53, true, false}, Case{70, true, false},
                 Case{71, true, true}}) {
    SCOPED_TRACE(c.version);
    std::vector<uint8_t> bytes = colorRecord(s, c.version);
    auto in = PlayerRecordWriter::input(bytes);
    auto colors = rt::make<Colors>();
    auto offsets = rt::make<Offsets>();
    Player::readColors(in, c.version, colors, offsets);
    // Leftover bytes would mean that reader and layout disagree about a field's presence or width.
    EXPECT_EQ(in->bytesAvailable(), 0);
    EXPECT_EQ(colors->get(rt::String("skin")), 7);
    if (!c.offsets) {
      EXPECT_EQ(offsets->size(), 0);
      continue;
    }
    rt::Ref<TileOffset> hair = offsets->get(rt::String("hair"));
    rt::Ref<TileOffset> hat = offsets->get(rt::String("hat"));
    // Both are dereferenced below, so a missing entry has to end the test here.
    ASSERT_TRUE(hair && hat);
    EXPECT_FALSE(hair->hidden);
    EXPECT_TRUE(hat->hidden);
    if (c.tiles) {
      EXPECT_EQ(hair->offset, 5);
      EXPECT_EQ(hair->tile, rt::String("ignored before 71"));
      EXPECT_EQ(hat, TileOffset::HIDDEN);
    } else {
      // Layouts without tile names get 477 added to the stored number on reading, so 5 becomes
      // 482.
      EXPECT_EQ(hair->offset, 5 + 477);
      EXPECT_TRUE(hair->tile.isNull());
      EXPECT_NE(hat, TileOffset::HIDDEN);  // a new hidden offset of its own
    }
  }
}

}  // namespace
