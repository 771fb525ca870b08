// Chunks and floors: the chunk key, the floor's bounds, and the chunk and
// floor records byte for byte.
#include <gtest/gtest.h>

#include "runtime/Throw.hpp"
#include "tiles/ByteRecords.hpp"
#include "tiles/Floor.hpp"

namespace {

using tiles::Chunk;
using tiles::Floor;
using tiletest::bytesOf;
using tiletest::inputOf;

// Checks how chunks are keyed, bounded and stored, against exact numbers and bytes. A floor is
// filled through getChunk, written to a byte vector and read back with Floor::read, so writer and
// reader are held to each other as well as to fixed bytes. The expected keys fit (y + 16384) *
// 32768 + (x + 16384): chunk (0, 1) gives 16385 * 32768 + 16384 = 0x2000C000.
TEST(Floor, ChunkKeys) {
  EXPECT_EQ(Floor::key(0, 0), 0x20004000);
  EXPECT_EQ(Floor::key(-1, 0), 0x20003FFF);
  EXPECT_EQ(Floor::key(0, -1), 0x1FFFC000);
  EXPECT_EQ(Floor::key(0, 1), 0x2000C000);
  EXPECT_EQ(Floor::key(-16384, -16384), 0);
}

TEST(Floor, EmptyFloorRecordAndBounds) {
  auto f = rt::make<Floor>();
  // With no chunks the record is the end mark alone, 0x7FFF with its low byte first.
  EXPECT_EQ(bytesOf([&](auto& o) { f->write(o); }), (std::vector<uint8_t>{0xFF, 0x7F}));
  auto r = Floor::read(inputOf({0xFF, 0x7F}));
  EXPECT_EQ(r->chunks->size(), 0);
  // Empty bounds are inside out, so the first chunk's coordinates replace both ends.
  EXPECT_EQ(r->bounds->min_x, 100000);
  EXPECT_EQ(r->bounds->min_y, 100000);
  EXPECT_EQ(r->bounds->max_x, -100000);
  EXPECT_EQ(r->bounds->max_y, -100000);
}

TEST(Floor, GetChunkCreatesAnEmptyChunkAndWidensTheBounds) {
  auto f = rt::make<Floor>();
  EXPECT_FALSE(f->hasChunk(-2, 3));
  rt::Ref<Chunk> c = f->getChunk(-2, 3);
  EXPECT_TRUE(f->hasChunk(-2, 3));
  EXPECT_EQ(f->getChunk(-2, 3).get(), c.get());
  for (int32_t n = 0; n < 256; ++n) ASSERT_EQ(c->cell(n), 0);
  EXPECT_EQ(c->cell(256), 0);
  EXPECT_EQ(c->cell(-1), 0);
  EXPECT_EQ(f->bounds->min_x, -2);
  EXPECT_EQ(f->bounds->min_y, 3);
  // The upper bounds are exclusive: chunk -2 ends at -1 and chunk 3 at 4.
  EXPECT_EQ(f->bounds->max_x, -1);
  EXPECT_EQ(f->bounds->max_y, 4);
}

TEST(Floor, OneChunkRecordIsByteExactAndReadsBack) {
  auto f = rt::make<Floor>();
  rt::Ref<Chunk> c = f->getChunk(-1, 2);
  c->tiles->set(0, 0x04030201);
  c->tiles->set(17, -1);
  c->tiles->set(255, 0x7F000000);
  const std::vector<uint8_t> bytes = bytesOf([&](auto& o) { f->write(o); });
  // 4 bytes of coordinates, 256 cells of 4 bytes and the 2-byte end mark: 4 + 1024 + 2.
  ASSERT_EQ(bytes.size(), 1030u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<uint8_t>{0xFF, 0xFF, 0x02, 0x00, 0x01, 0x02, 0x03, 0x04}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4 + 17 * 4, bytes.begin() + 4 + 18 * 4),
            (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 6, bytes.end()), (std::vector<uint8_t>{0, 0, 0, 0x7F, 0xFF, 0x7F}));

  auto r = Floor::read(inputOf(bytes));
  ASSERT_TRUE(r->hasChunk(-1, 2));
  const Chunk* rc = r->findChunk(-1, 2);
  EXPECT_EQ(rc->x, -1);
  EXPECT_EQ(rc->y, 2);
  EXPECT_EQ(rc->tiles->items(), c->tiles->items());
  EXPECT_EQ(r->bounds->min_x, -1);
  EXPECT_EQ(r->bounds->max_y, 3);
}

TEST(Floor, ReadingRefusesTruncatedRecords) {
  auto f = rt::make<Floor>();
  f->getChunk(0, 0);
  std::vector<uint8_t> bytes = bytesOf([&](auto& o) { f->write(o); });
  // The cuts leave nothing, half a coordinate pair, part of the cells, and half the end mark.
  for (size_t cut : {size_t(0), size_t(3), size_t(500), bytes.size() - 1}) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(Floor::read(inputOf(part)), rt::Throw) << cut;
  }
}

TEST(Floor, CoordinatesThatDoNotFitTheRecordAreRefused) {
  // 32767 fits in 16 bits but equals the end mark, so as a chunk's x it would end the record
  // early; the other two do not fit at all.
  for (int32_t cx : {32767, 40000, -40000}) {
    auto f = rt::make<Floor>();
    f->getChunk(cx, 0);
    EXPECT_THROW(bytesOf([&](auto& o) { f->write(o); }), rt::Throw) << cx;
  }
}

TEST(Chunk, ClearRestoresAllCellsAndReadTakesTheCoordinates) {
  auto c = rt::make<Chunk>(3, 4);
  c->tiles->items().resize(10);
  c->clear();
  EXPECT_EQ(c->tiles->length(), 256);
  std::vector<uint8_t> raw(1024, 0);
  // Byte 4 is the low byte of cell 1. The raw block holds cells only, so x and y come from the
  // caller.
  raw[4] = 9;
  auto r = Chunk::read(inputOf(raw), 5, 6);
  EXPECT_EQ(r->x, 5);
  EXPECT_EQ(r->y, 6);
  EXPECT_EQ(r->cell(1), 9);
}

}  // namespace
