// The tile map: cell encoding, change events to own and neighbouring chunks,
// the palette, and the record (golden bytes, round trips, and refused
// records that leave the map as it was).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/Throw.hpp"
#include "tiles/ByteRecords.hpp"
#include "tiles/TileMap.hpp"
#include "tiles/TileTestSupport.hpp"

namespace {

using tiles::ChunkEvent;
using tiles::TileMap;
using tiletest::bytesOf;
using tiletest::inputOf;
using tiletest::logLines;

struct Heard {
  int32_t cx, cy, layer;  // cx = INT32_MIN for a whole-map event
  bool operator==(const Heard& o) const { return cx == o.cx && cy == o.cy && layer == o.layer; }
};
std::ostream& operator<<(std::ostream& os, const Heard& h) { return os << "(" << h.cx << "," << h.cy << " l" << h.layer << ")"; }

class TileMapTest : public tiletest::TileTest {
 protected:
  void SetUp() override {
    TileTest::SetUp();
    for (const char* id : {"a", "b", "c"})
      tiles::Tile::setTile(rt::String(id), rt::String(""), tiletest::xml(std::string("<tile id='") + id + "'/>"));
    map = rt::make<TileMap>();
  }
  void listen(const rt::Ref<TileMap>& m) {
    m->addEventListener(rt::String("chunk_update"), rt::nativeFunction([this](rt::Args a) -> rt::Dynamic {
      auto* e = dynamic_cast<ChunkEvent*>(a[0].object());
      heard.push_back(e->chunk ? Heard{e->chunk->x, e->chunk->y, e->layer} : Heard{INT32_MIN, 0, e->layer});
      return rt::Dynamic();
    }));
  }
  std::vector<uint8_t> record() { return bytesOf([&](auto& o) { map->write(o); }); }

  rt::Ref<TileMap> map;
  std::vector<Heard> heard;
};

TEST_F(TileMapTest, ReadingANewMapCreatesNoChunk) {
  EXPECT_EQ(map->getTile(5, 5, 0), nullptr);
  EXPECT_EQ(map->getTileId(5, 5, 0), -1);
  EXPECT_EQ(map->getTileId(5, 5, -1), -1);
  EXPECT_FALSE(map->isNeighbor(tiles::Tile::get(rt::String("a")), nullptr, 5, 5, 0));
  EXPECT_EQ(map->floor->chunks->size(), 0);
}

TEST_F(TileMapTest, CellEncoding) {
  EXPECT_TRUE(map->setTile(3, 4, 2, 6));
  EXPECT_EQ(map->getTileId(3, 4, 2), 6);
  EXPECT_EQ(map->getTileId(3, 4, 0), -1);
  EXPECT_EQ(map->getTileId(3, 4, -1), 0x00070000);
  EXPECT_TRUE(map->setTile(3, 4, 0, 254));
  EXPECT_EQ(map->getTileId(3, 4, -1), 0x000700FF);
  EXPECT_TRUE(map->setTile(3, 4, 0, 255));  // index 255 stores 0: empty
  EXPECT_EQ(map->getTileId(3, 4, 0), -1);
  EXPECT_TRUE(map->setTile(3, 4, -1, 0x01020304));
  EXPECT_EQ(map->getTileId(3, 4, 3), 0);
  EXPECT_EQ(map->getTileId(3, 4, 0), 3);
  EXPECT_TRUE(map->setTile(3, 4, 3, -1));
  EXPECT_EQ(map->getTileId(3, 4, -1), 0x00020304);
  // Negative coordinates: x = -1 is chunk -1, local column 15.
  map->setTile(-1, -17, 1, 9);
  EXPECT_TRUE(map->floor->hasChunk(-1, -2));
  EXPECT_EQ(map->floor->findChunk(-1, -2)->cell(15 + 16 * 15), 10 << 8);
}

TEST_F(TileMapTest, ValuesAndLayersOutsideTheCellAreRefused) {
  EXPECT_THROW(map->setTile(0, 0, 0, 256), rt::Throw);
  EXPECT_THROW(map->setTile(0, 0, 1, -2), rt::Throw);
  EXPECT_THROW(map->setTile(0, 0, 4, 1), rt::Throw);
  EXPECT_EQ(map->floor->chunks->size(), 0);
  EXPECT_TRUE(map->setTile(0, 0, -1, -2));  // the whole cell takes any value
}

TEST_F(TileMapTest, WritingTheSameValueChangesNothingButMakesTheChunk) {
  listen(map);
  EXPECT_FALSE(map->setTile(40, 40, 0, -1));
  EXPECT_TRUE(map->floor->hasChunk(2, 2));
  EXPECT_TRUE(heard.empty());
}

TEST_F(TileMapTest, BorderChangesTellExistingNeighbourChunksInOrder) {
  for (auto [cx, cy] : {std::pair{-1, 0}, {0, -1}, {-1, -1}, {1, 1}}) map->floor->getChunk(cx, cy);
  listen(map);
  map->setTile(0, 0, 1, 3);
  EXPECT_EQ(heard, (std::vector<Heard>{{0, 0, 1}, {-1, 0, 1}, {0, -1, 1}, {-1, -1, 1}}));
  heard.clear();
  map->setTile(15, 15, 0, 3);  // right, below and below-right: only (1, 1) exists
  EXPECT_EQ(heard, (std::vector<Heard>{{0, 0, 0}, {1, 1, 0}}));
  heard.clear();
  map->setTile(5, 0, 0, 3);  // top edge
  EXPECT_EQ(heard, (std::vector<Heard>{{0, 0, 0}, {0, -1, 0}}));
  heard.clear();
  map->setTile(5, 5, 0, 3);
  EXPECT_EQ(heard, (std::vector<Heard>{{0, 0, 0}}));
  heard.clear();
  map->setTile(-1, 3, 0, 1);  // chunk -1's right edge tells chunk 0
  EXPECT_EQ(heard, (std::vector<Heard>{{-1, 0, 0}, {0, 0, 0}}));
}

class OwnChunkOnly : public TileMap {
 public:
  bool update_autotile(int32_t, int32_t, int32_t, int32_t) override { return false; }
};

TEST_F(TileMapTest, ASubclassCanKeepBorderChangesToTheirOwnChunk) {
  auto m = rt::make<OwnChunkOnly>();
  m->floor->getChunk(-1, 0);
  listen(m);
  m->setTile(0, 0, 0, 1);
  EXPECT_EQ(heard, (std::vector<Heard>{{0, 0, 0}}));
}

TEST_F(TileMapTest, PaletteIndicesAndTheirEvents) {
  listen(map);
  EXPECT_EQ(map->addTileIndex(rt::String("a")), 0);
  EXPECT_EQ(map->addTileIndex(rt::String("missing")), 1);
  EXPECT_EQ(map->addTileIndex(rt::String("a")), 0);
  EXPECT_EQ(heard, (std::vector<Heard>{{INT32_MIN, 0, -1}}));  // only the change of entry 0
  EXPECT_TRUE(logged("No Tile found: missing"));
  map->setTile(0, 0, 0, 0);
  map->setTile(1, 0, 0, 1);
  EXPECT_EQ(map->getTile(0, 0, 0).get(), tiles::Tile::get(rt::String("a")).get());
  EXPECT_EQ(map->getTile(1, 0, 0), nullptr);
  EXPECT_EQ(map->getTileId(1, 0, 0), 1);
  EXPECT_TRUE(map->isNeighbor(tiles::Tile::get(rt::String("a")), nullptr, 0, 0, 0));
  auto copy = TileMap::copyMap(map->tile_index_map);
  EXPECT_EQ(copy->size(), 2);
  EXPECT_NE(copy.get(), map->tile_index_map.get());
}

TEST_F(TileMapTest, GoldenRecords) {
  EXPECT_EQ(record(), (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0x7F}));
  map->addTileIndex(rt::String("a"));
  map->addTileIndex(rt::String("b"));
  EXPECT_EQ(record(), (std::vector<uint8_t>{0x00, 0x01, 0x02, 0x00, 0x01, 0x00, 0x61, 0x01, 0x00, 0x62, 0xFF, 0x7F}));
  map->setTile(1, 0, 0, 1);
  const std::vector<uint8_t> r = record();
  ASSERT_EQ(r.size(), 10u + 1030u);
  EXPECT_EQ(std::vector<uint8_t>(r.begin() + 10, r.begin() + 18),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(r.begin() + 18, r.begin() + 22), (std::vector<uint8_t>{2, 0, 0, 0}));
}

TEST_F(TileMapTest, ReadRenumbersThePaletteInFileOrderAndAnnouncesTheWholeMap) {
  map->addTileIndex(rt::String("b"));
  map->addTileIndex(rt::String("a"));
  map->setTile(0, 0, 0, 0);  // b
  map->setTile(1, 0, 0, 1);  // a
  auto other = rt::make<TileMap>();
  other->addTileIndex(rt::String("a"));
  other->addTileIndex(rt::String("b"));
  listen(other);
  other->read(inputOf(record()));
  EXPECT_EQ(heard, (std::vector<Heard>{{INT32_MIN, 0, -1}}));
  EXPECT_EQ(other->getTile(0, 0, 0)->id, rt::String("b"));
  EXPECT_EQ(other->getTile(1, 0, 0)->id, rt::String("a"));
  EXPECT_EQ(other->addTileIndex(rt::String("c")), 2);
  EXPECT_EQ(bytesOf([&](auto& o) { other->write(o); }).size(), record().size() + 3);
}

TEST_F(TileMapTest, EveryEntryKeepsItsOwnIndexWhenNamesRepeatOrAreMissing) {
  std::vector<uint8_t> bytes{0x00, 0x01, 0x05, 0x00};
  auto name = [&](const char* s) {
    tiletest::appendInt16(bytes, static_cast<int32_t>(strlen(s)));
    bytes.insert(bytes.end(), s, s + strlen(s));
  };
  name("a");
  tiletest::appendInt16(bytes, 0xFFFF);
  name("a");
  tiletest::appendInt16(bytes, 0xFFFF);
  name("c");
  tiletest::appendInt16(bytes, 0x7FFF);
  map->read(inputOf(bytes));
  EXPECT_EQ(map->tile_index_count, 5);
  EXPECT_EQ(map->tile_index->find(0)->id, rt::String("a"));
  EXPECT_EQ(map->tile_index->find(1), nullptr);
  EXPECT_EQ(map->tile_index->find(2)->id, rt::String("a"));
  EXPECT_EQ(map->tile_index->find(3), nullptr);
  EXPECT_EQ(map->tile_index->find(4)->id, rt::String("c"));
  EXPECT_EQ(map->addTileIndex(rt::String("a")), 0);
  EXPECT_EQ(map->addTileIndex(rt::String("new")), 5);
}

// A palette with a repeated and a trailing missing name keeps its length
// when written, so the record a read map writes reads back to itself.
TEST_F(TileMapTest, ARecordWithRepeatedAndMissingNamesWritesTheSameRecordAgain) {
  std::vector<uint8_t> bytes{0x00, 0x01, 0x04, 0x00};
  auto name = [&](const char* s) {
    tiletest::appendInt16(bytes, static_cast<int32_t>(strlen(s)));
    bytes.insert(bytes.end(), s, s + strlen(s));
  };
  name("a");
  name("a");
  name("b");
  tiletest::appendInt16(bytes, 0xFFFF);  // the last entry names nothing
  tiletest::appendInt16(bytes, 0x7FFF);
  map->read(inputOf(bytes));
  const std::vector<uint8_t> first = record();
  auto again = rt::make<TileMap>();
  again->read(inputOf(first));
  EXPECT_EQ(bytesOf([&](auto& o) { again->write(o); }), first);
  EXPECT_EQ(again->tile_index_count, 4);
}

TEST_F(TileMapTest, RefusedRecordsLeaveTheMapAsItWas) {
  map->addTileIndex(rt::String("a"));
  map->setTile(0, 0, 0, 0);
  const std::vector<uint8_t> good = record();
  auto oldFloor = map->floor;
  auto oldIndex = map->tile_index;
  listen(map);
  std::vector<std::vector<uint8_t>> bad;
  bad.push_back({0x01, 0x00, 0xFF, 0x7F});                                  // unknown format
  bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 7));      // inside the names
  bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 2));        // no terminator
  bad.push_back(std::vector<uint8_t>(good.begin(), good.begin() + 500));    // inside a chunk
  for (const auto& b : bad) {
    EXPECT_THROW(map->read(inputOf(b)), rt::Throw);
    EXPECT_EQ(map->floor.get(), oldFloor.get());
    EXPECT_EQ(map->tile_index.get(), oldIndex.get());
    EXPECT_EQ(map->tile_index_count, 1);
    EXPECT_EQ(map->getTileId(0, 0, 0), 0);
  }
  EXPECT_TRUE(heard.empty());
  try {
    map->read(inputOf(bad[0]));
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString(), rt::String("Unknown tile map format: 1"));
  }
}

TEST_F(TileMapTest, WriteWarnsAbove255NamesAndRefusesMoreThan65535) {
  for (int32_t i = 0; i < 256; ++i) map->addTileIndex(rt::String("t" + std::to_string(i)));
  logLines().clear();
  const std::vector<uint8_t> r = record();
  EXPECT_EQ(r[2] | r[3] << 8, 256);
  ASSERT_EQ(logLines().size(), 1u);
  EXPECT_NE(logLines()[0].find("Warning"), std::string::npos);
  for (int32_t i = 256; i < 65536; ++i) map->tile_index_map->set(rt::String("t" + std::to_string(i)), i);
  auto o = rt::make<rt::io::BytesOutput>();
  EXPECT_THROW(map->write(o), rt::Throw);
  EXPECT_EQ(o->length(), 0);
}

}  // namespace
