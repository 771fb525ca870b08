// Named tile offsets: the XML reader and the byte form, both ways and with
// bad input.
#include <gtest/gtest.h>

#include "orvexfl/TileOffset.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/TileTestSupport.hpp"

namespace {

using orvexfl::TileOffset;

// Converts tile offsets from XML, and to and from a byte record, and compares the fields. The
// record opens with a signed 32-bit offset, low byte first; a 16-bit length and the name's bytes
// follow, unless the offset is the code for a hidden tile, which ends the record. The two helpers
// wrap plain byte vectors as input and collect what write puts out, so layouts can be spelled out
// byte by byte.
rt::Ref<rt::io::BytesInput> input(std::vector<uint8_t> bytes) {
  return rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(std::move(bytes)));
}

std::vector<uint8_t> bytesOf(const TileOffset& o) {
  auto out = rt::make<rt::io::BytesOutput>();
  o.write(out);
  rt::Ref<rt::io::Bytes> b = out->getBytes();
  return std::vector<uint8_t>(b->data().begin(), b->data().end());
}

TEST(TileOffsetTest, ReadsTheByteForm) {
  // The first four bytes, low byte first, make 0x00FFFFFF, the hidden code. No name length follows
  // it, so the 7 must still be unread.
  auto in = input({0xFF, 0xFF, 0xFF, 0x00, 0x07});
  EXPECT_EQ(TileOffset::read(in), TileOffset::HIDDEN);
  EXPECT_EQ(in->readByte(), 7);  // nothing further was read

  // A length of 0xFFFF means no name at all, which leaves the tile null.
  auto plain = TileOffset::read(input({0x02, 0, 0, 0, 0xFF, 0xFF}));
  EXPECT_EQ(plain->offset, 2);
  EXPECT_FALSE(plain->tile);
  EXPECT_FALSE(plain->hidden);

  // FE FF FF FF is -2 in two's complement, and 3, 0 is a length of three.
  auto named = TileOffset::read(input({0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 'h', 'a', 't'}));
  EXPECT_EQ(named->offset, -2);
  EXPECT_EQ(named->tile.std(), "hat");
}

TEST(TileOffsetTest, WriteThenReadGivesTheSameRecord) {
  const TileOffset cases[] = {{rt::String(), 0, false}, {rt::String("hat"), -5, false},
                              {rt::String("\xC3\xA9t\xC3\xA9"), 70000, false}, {rt::String(""), 1, false}};
  for (const TileOffset& c : cases) {
    std::vector<uint8_t> b = bytesOf(c);
    auto back = TileOffset::read(input(b));
    EXPECT_EQ(back->offset, c.offset);
    // Null is compared on its own first, so that a missing name cannot pass for a present one.
    EXPECT_EQ(static_cast<bool>(back->tile), static_cast<bool>(c.tile));
    if (c.tile) {
      EXPECT_EQ(back->tile.std(), c.tile.std());
    }
  }
  // Hiding wins over everything else: the name and the 9 are dropped, and only the four code bytes
  // are written.
  EXPECT_EQ(bytesOf(TileOffset(rt::String("x"), 9, true)), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x00}));
  EXPECT_EQ(TileOffset::read(input(bytesOf(TileOffset(rt::String("x"), 9, true)))), TileOffset::HIDDEN);
}

TEST(TileOffsetTest, BadBytesThrowAndUnwritableRecordsAreRefused) {
  // The input ends before the offset, inside it, before the length, and inside a name that
  // promises five bytes but has two.
  const std::vector<uint8_t> truncated[] = {{}, {0x02, 0}, {0x02, 0, 0, 0}, {0x02, 0, 0, 0, 5, 0, 'a', 'b'}};
  for (const auto& b : truncated) {
    try {
      TileOffset::read(input(b));
      // Reached only when the read did not throw; without it a lenient reader would pass.
      ADD_FAILURE() << "read " << b.size() << " bytes";
    } catch (const rt::Throw& t) {
      EXPECT_TRUE(rt::io::isEof(t));
    }
  }
  // Written as it stands, this visible record would read back as a hidden one.
  EXPECT_THROW(bytesOf(TileOffset(rt::String(), TileOffset::HIDDEN_CODE, false)), rt::Throw);
  // 70000 bytes cannot be expressed in the 16-bit length.
  EXPECT_THROW(bytesOf(TileOffset(rt::String(std::string(70000, 'a')), 0, false)), rt::Throw);
}

TEST(TileOffsetTest, FromXml) {
  struct Case {
    const char* xml;
    const char* tile;
    int32_t offset;
    bool hidden;
  };
  // The offset attribute beats value, which is used only in its absence. Only the text "true"
  // hides, and a number that cannot be parsed becomes 0.
  const Case cases[] = {
      {R"(<offset id="a"/>)", nullptr, 0, false},
      {R"(<offset tile="hat" offset="3" value="9"/>)", "hat", 3, false},
      {R"(<offset value="-4"/>)", nullptr, -4, false},
      {R"(<offset hidden="true"/>)", nullptr, 0, true},
      {R"(<offset hidden="yes"/>)", nullptr, 0, false},
      {R"(<offset offset="abc"/>)", nullptr, 0, false},
  };
  for (const Case& c : cases) {
    auto o = TileOffset::fromXML(tiletest::xml(c.xml));
    EXPECT_EQ(o->tile ? o->tile.std() : std::string("null"), c.tile ? c.tile : "null") << c.xml;
    EXPECT_EQ(o->offset, c.offset) << c.xml;
    EXPECT_EQ(o->hidden, c.hidden) << c.xml;
    EXPECT_EQ(o->clipY, 0);
  }
}

}  // namespace
