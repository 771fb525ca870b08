// The tile map: cell encoding, change events to own and neighbouring chunks,
// the palette, and the record (golden bytes, round trips, and refused
// records that leave the map as it was).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/RunBudget.hpp"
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

// A plain copy of what an event said, so that whole sequences can be compared without keeping
// chunks.
struct Heard {
  int32_t cx, cy, layer;  // cx = INT32_MIN for a whole-map event
  bool operator==(const Heard& o) const { return cx == o.cx && cy == o.cy && layer == o.layer; }
};
// Lets a failed comparison print the events readably.
std::ostream& operator<<(std::ostream& os, const Heard& h) { return os << "(" << h.cx << "," << h.cy << " l" << h.layer << ")"; }

// Starts from an empty map with three registered tiles. Events collect in heard in the order they
// arrive, so a test that makes several steps clears it in between.
class TileMapTest : public tiletest::TileTest {
 protected:
  void SetUp() override {
    TileTest::SetUp();
    for (const char* id : {"a", "b", "c"})
      tiles::Tile::setTile(rt::String(id), rt::String(""), tiletest::xml(std::string("<tile id='") + id + "'/>"));
    map = rt::make<TileMap>();
  }
  // Whichever map is listened to, its events go into the one heard list. The event is reduced to
  // coordinates at once; an event without a chunk concerns the whole map.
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

// A place without a chunk reads as no tile and as -1, even for the whole cell, where a chunk's
// empty cell would hold 0. Reads must not make chunks, or looking around a map would make it grow.
TEST_F(TileMapTest, ReadingANewMapCreatesNoChunk) {
  EXPECT_EQ(map->getTile(5, 5, 0), nullptr);
  EXPECT_EQ(map->getTileId(5, 5, 0), -1);
  EXPECT_EQ(map->getTileId(5, 5, -1), -1);
  EXPECT_FALSE(map->isNeighbor(tiles::Tile::get(rt::String("a")), nullptr, 5, 5, 0));
  EXPECT_EQ(map->floor->chunks->size(), 0);
}

// A cell packs four layers of eight bits, layer 0 lowest, and stores the index plus one so that 0
// means empty. Index 6 on layer 2 is therefore 7 << 16, and index 254 on layer 0 fills its byte
// with 0xFF. Layer -1 stands for the raw cell.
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
  // The top byte of the raw value is 1, which reads as index 0, and the lowest byte is 4, which
  // reads as index 3.
  EXPECT_EQ(map->getTileId(3, 4, 3), 0);
  EXPECT_EQ(map->getTileId(3, 4, 0), 3);
  // Writing -1 empties this one layer and leaves the other three bytes alone.
  EXPECT_TRUE(map->setTile(3, 4, 3, -1));
  EXPECT_EQ(map->getTileId(3, 4, -1), 0x00020304);
  // Negative coordinates: x = -1 is chunk -1, local column 15.
  map->setTile(-1, -17, 1, 9);
  EXPECT_TRUE(map->floor->hasChunk(-1, -2));
  // Row -17 rounds down to chunk -2, whose first row is -32, so its local row is 15. The cell is
  // the chunk's last, and index 9 on layer 1 is stored as 10 << 8.
  EXPECT_EQ(map->floor->findChunk(-1, -2)->cell(15 + 16 * 15), 10 << 8);
}

// A single layer takes -1 to 255, and the layers are 0 to 3 beside -1 for the whole cell.
TEST_F(TileMapTest, ValuesAndLayersOutsideTheCellAreRefused) {
  EXPECT_THROW(map->setTile(0, 0, 0, 256), rt::Throw);
  EXPECT_THROW(map->setTile(0, 0, 1, -2), rt::Throw);
  EXPECT_THROW(map->setTile(0, 0, 4, 1), rt::Throw);
  // The refusal comes before the chunk is fetched, so a refused write does not leave an empty one
  // behind.
  EXPECT_EQ(map->floor->chunks->size(), 0);
  EXPECT_TRUE(map->setTile(0, 0, -1, -2));  // the whole cell takes any value
}

// The cell is new and therefore already empty, so the answer is false and no event is sent, yet
// chunk 40 / 16 = 2 now exists in both directions.
TEST_F(TileMapTest, WritingTheSameValueChangesNothingButMakesTheChunk) {
  listen(map);
  EXPECT_FALSE(map->setTile(40, 40, 0, -1));
  EXPECT_TRUE(map->floor->hasChunk(2, 2));
  EXPECT_TRUE(heard.empty());
}

// A write reports its own chunk first, then the neighbour beside it, the one above or below, and
// the diagonal one. Neighbours that do not exist are neither told nor made.
TEST_F(TileMapTest, BorderChangesTellExistingNeighbourChunksInOrder) {
  for (auto [cx, cy] : {std::pair{-1, 0}, {0, -1}, {-1, -1}, {1, 1}}) map->floor->getChunk(cx, cy);
  listen(map);
  // The corner cell touches the left, upper and upper-left chunks, and all three exist.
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
  // Column -1 is local column 15 of its chunk, so the neighbour to the right is told.
  map->setTile(-1, 3, 0, 1);  // chunk -1's right edge tells chunk 0
  EXPECT_EQ(heard, (std::vector<Heard>{{-1, 0, 0}, {0, 0, 0}}));
}

// Answering false from update_autotile keeps the neighbours from being told about a border change.
class OwnChunkOnly : public TileMap {
 public:
  bool update_autotile(int32_t, int32_t, int32_t, int32_t) override { return false; }
};

TEST_F(TileMapTest, ASubclassCanKeepBorderChangesToTheirOwnChunk) {
  auto m = rt::make<OwnChunkOnly>();
  // Without this chunk the test would prove nothing, since absent neighbours hear nothing anyway.
  m->floor->getChunk(-1, 0);
  listen(m);
  m->setTile(0, 0, 0, 1);
  EXPECT_EQ(heard, (std::vector<Heard>{{0, 0, 0}}));
}

// A name seen before answers its old index. A name without a tile takes an index too, but its
// entry goes from nothing to nothing, so it sends no event.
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
  // The cell keeps the index although no tile stands behind it, so the number can be read back
  // while the tile is null.
  EXPECT_EQ(map->getTileId(1, 0, 0), 1);
  EXPECT_TRUE(map->isNeighbor(tiles::Tile::get(rt::String("a")), nullptr, 0, 0, 0));
  auto copy = TileMap::copyMap(map->tile_index_map);
  EXPECT_EQ(copy->size(), 2);
  EXPECT_NE(copy.get(), map->tile_index_map.get());
}

// Numbers are stored low byte first. The first byte is the format and the second tells whether
// names follow; then come their count, the names with their lengths, the chunks, and 0x7FFF as the
// end mark.
TEST_F(TileMapTest, GoldenRecords) {
  EXPECT_EQ(record(), (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0x7F}));
  map->addTileIndex(rt::String("a"));
  map->addTileIndex(rt::String("b"));
  EXPECT_EQ(record(), (std::vector<uint8_t>{0x00, 0x01, 0x02, 0x00, 0x01, 0x00, 0x61, 0x01, 0x00, 0x62, 0xFF, 0x7F}));
  map->setTile(1, 0, 0, 1);
  const std::vector<uint8_t> r = record();
  // The start takes 2 + 2 + 3 + 3 = 10 bytes. The chunk has two 16 bit coordinates and 256 cells
  // of four bytes, and the end mark adds two: 4 + 1024 + 2 = 1030.
  ASSERT_EQ(r.size(), 10u + 1030u);
  EXPECT_EQ(std::vector<uint8_t>(r.begin() + 10, r.begin() + 18),
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0}));
  // The eight zeros before are the chunk's coordinates and cell 0. This is cell 1, which holds
  // index 1 plus one.
  EXPECT_EQ(std::vector<uint8_t>(r.begin() + 18, r.begin() + 22), (std::vector<uint8_t>{2, 0, 0, 0}));
}

// Both maps know a and b but number them the other way round. The cells keep the numbers of the
// record, so reading has to replace the palette and not merge it; otherwise the two tiles would be
// swapped.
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
  // The added name c costs a 16 bit length and one letter, three bytes in all.
  EXPECT_EQ(bytesOf([&](auto& o) { other->write(o); }).size(), record().size() + 3);
}

// A length of 0xFFFF marks an entry without a name. Such an entry and a repeated name still take
// their place, as the cells refer to entries by position.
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
  // Entries 0 and 2 share this name, and the lookup answers the first of them. A new name goes
  // after all five entries.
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
  // Two written records are compared here, the first write and the write after reading it back,
  // not the bytes built by hand.
  EXPECT_EQ(bytesOf([&](auto& o) { again->write(o); }), first);
  EXPECT_EQ(again->tile_index_count, 4);
}

// Reading has to finish with the whole record before it replaces anything, so that a failure at
// any point leaves floor, palette and count alone and sends no event.
TEST_F(TileMapTest, RefusedRecordsLeaveTheMapAsItWas) {
  map->addTileIndex(rt::String("a"));
  map->setTile(0, 0, 0, 0);
  const std::vector<uint8_t> good = record();
  // Holding the old objects keeps their addresses in use, so an equal pointer really means the
  // same object.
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
  // The first byte of this record is 1, and the message has to name that number.
  try {
    map->read(inputOf(bad[0]));
  } catch (const rt::Throw& t) {
    EXPECT_EQ(t.value().toString(), rt::String("Unknown tile map format: 1"));
  }
}

// A layer's byte can hold indices up to 254, so 256 names are more than the cells can tell apart,
// which earns a warning. The count itself is stored in 16 bits, which sets the hard limit.
TEST_F(TileMapTest, WriteWarnsAbove255NamesAndRefusesMoreThan65535) {
  for (int32_t i = 0; i < 256; ++i) map->addTileIndex(rt::String("t" + std::to_string(i)));
  // Adding the names logged that they have no tiles. Clearing the log leaves the warning as its
  // single line.
  logLines().clear();
  const std::vector<uint8_t> r = record();
  EXPECT_EQ(r[2] | r[3] << 8, 256);
  ASSERT_EQ(logLines().size(), 1u);
  EXPECT_NE(logLines()[0].find("Warning"), std::string::npos);
  // The names go straight into the map that holds the indices, without making a palette entry for
  // each.
  for (int32_t i = 256; i < 65536; ++i) map->tile_index_map->set(rt::String("t" + std::to_string(i)), i);
  auto o = rt::make<rt::io::BytesOutput>();
  EXPECT_THROW(map->write(o), rt::Throw);
  // The count is checked before the first byte is written, so the output stays empty.
  EXPECT_EQ(o->length(), 0);
}

}  // namespace

namespace {

using Cells = std::vector<TileMap::CellPos>;

// The map's chunks in their insertion order (which the floor record keeps),
// each with its cells, and the floor's bounds.
std::string layoutOf(const TileMap& m) {
  // Because order and bounds are part of the text, two maps that hold equal cells but made their
  // chunks in another order compare as different.
  std::string s;
  for (const auto& e : *m.floor->chunks) {
    const tiles::Chunk& c = *e.value;
    s += "[" + std::to_string(c.x) + "," + std::to_string(c.y) + ":";
    for (const int32_t v : c.tiles->items()) s += std::to_string(v) + " ";
    s += "]";
  }
  const auto& b = *m.floor->bounds;
  return s + " bounds " + std::to_string(b.min_x) + "," + std::to_string(b.min_y) + "," + std::to_string(b.max_x) +
         "," + std::to_string(b.max_y);
}

// A map with a few cells already set, so that some writes change nothing.
rt::Ref<TileMap> startingMap() {
  // These cells lie in chunks (0, 0), (1, 0) and (-2, -1), so runs meet existing chunks as well as
  // absent ones.
  auto m = rt::make<TileMap>();
  m->setTile(3, 4, 0, 2);
  m->setTile(17, 2, 1, 5);
  m->setTile(-20, -3, 0, 2);
  return m;
}

// A row run of n cells from (x, y).
Cells row(int32_t x, int32_t y, int32_t n) {
  Cells c;
  for (int32_t i = 0; i < n; ++i) c.push_back({x + i, y});
  return c;
}

struct RunCase {
  const char* name;
  Cells cells;
  int32_t layer, value;
};

std::vector<RunCase> runCases() {
  Cells scattered;  // far apart: more chunks than the table holds, some twice
  // Multiplying by large primes and taking the remainder throws neighbouring steps far apart, on
  // both sides of zero. The cell added again afterwards already holds its value, so it must not
  // count as a second change.
  for (int32_t i = 0; i < 40; ++i) scattered.push_back({(i * 7919) % 9000 - 4500, (i * 104729) % 7000 - 3500});
  scattered.push_back(scattered[3]);
  Cells block;  // a rectangle across four chunks, column by column
  // Columns 10 to 21 and rows -3 to 4 cross both chunk borders, and going down the columns crosses
  // one in every column.
  for (int32_t x = 10; x < 22; ++x)
    for (int32_t y = -3; y < 5; ++y) block.push_back({x, y});
  return {
      {"empty", {}, 0, 2},
      {"inside one chunk", row(1, 4, 10), 0, 2},
      {"across chunk edges", row(-5, 2, 60), 1, 7},
      {"negative coordinates", row(-70, -33, 40), 0, 3},
      {"a rectangle", block, 2, 0},
      {"the whole cell", row(14, 15, 5), -1, 0x01020304},
      {"clearing a layer", row(0, 4, 20), 0, -1},
      {"scattered and repeated", scattered, 3, 9},
  };
}

// Writing the cells singly is the measure for the bulk write: the count of changes, chunk order,
// bounds, memory charged and events all have to agree. In the second case ten cells get index 2,
// but (3, 4) holds it already, so nine changes are counted.
TEST_F(TileMapTest, ABulkWriteDoesWhatWritingTheCellsOneByOneDoes) {
  for (const bool listening : {false, true}) {
    for (const RunCase& c : runCases()) {
      SCOPED_TRACE(std::string(c.name) + (listening ? ", heard" : ""));
      rt::Ref<TileMap> bulk = startingMap(), single = startingMap();
      std::vector<Heard> bulkHeard;
      if (listening) listen(bulk);
      // The limit is far above what the runs need; the budgets are here to compare the memory
      // charged.
      rt::RunBudget bulkBudget(-1, 1 << 30), singleBudget(-1, 1 << 30);
      int64_t changed = 0;
      {
        // The budget applies inside this block, so building the starting maps is not charged to
        // it.
        rt::RunBudget::Use use(&bulkBudget);
        changed = bulk->setTiles(c.cells, c.layer, c.value);
      }
      // The swap also leaves heard empty, ready for the events of the single writes.
      bulkHeard.swap(heard);
      if (listening) listen(single);
      int64_t expected = 0;
      {
        rt::RunBudget::Use use(&singleBudget);
        for (const auto& p : c.cells) expected += single->setTile(p.x, p.y, c.layer, c.value) ? 1 : 0;
      }
      EXPECT_EQ(changed, expected);
      EXPECT_EQ(layoutOf(*bulk), layoutOf(*single));
      EXPECT_EQ(bulkBudget.memory, singleBudget.memory);  // the same chunks charged
      EXPECT_EQ(bulkHeard, heard);
      heard.clear();
    }
  }
}

// Layer and value are the same for the whole run, so they can be checked once before the first
// chunk is made.
TEST_F(TileMapTest, ABulkWriteRefusesWhatASingleWriteRefusesBeforeWritingAnything) {
  const Cells cells = row(0, 0, 20);
  EXPECT_THROW(map->setTiles(cells, 0, 256), rt::Throw);
  EXPECT_THROW(map->setTiles(cells, 4, 1), rt::Throw);
  EXPECT_EQ(map->floor->chunks->size(), 0);
  // An empty run refuses nothing, as no write is made.
  EXPECT_EQ(map->setTiles({}, 4, 1000), 0);
}

TEST_F(TileMapTest, ABulkWriteStopsWhereTheBudgetRunsOutAsSingleWritesDo) {
  // Room for about two new chunks: the run reaches a fourth.
  const Cells cells = row(0, 0, 64);
  // A chunk has four bytes for each cell. The extra 100 is too little for the cells of a third
  // chunk, while the 64 cells of the run reach from chunk 0 to chunk 3.
  const int64_t room = 2 * tiles::Chunk::CELLS * 4 + 100;
  rt::Ref<TileMap> single = rt::make<TileMap>();
  rt::RunBudget bulkBudget(-1, room), singleBudget(-1, room);
  {
    rt::RunBudget::Use use(&bulkBudget);
    EXPECT_THROW(map->setTiles(cells, 0, 1), rt::LimitExceeded);
  }
  {
    rt::RunBudget::Use use(&singleBudget);
    // The loop is wrapped so that the exception from whichever write meets the limit ends the run,
    // as it does in the bulk write.
    auto oneByOne = [&] {
      for (const auto& p : cells) single->setTile(p.x, p.y, 0, 1);
    };
    EXPECT_THROW(oneByOne(), rt::LimitExceeded);
  }
  // What was written before the limit stays in the map and is not rolled back, so both maps must
  // have stopped at the same cell with the same memory charged.
  EXPECT_LT(map->floor->chunks->size(), 4);
  EXPECT_EQ(layoutOf(*map), layoutOf(*single));
  EXPECT_EQ(bulkBudget.memory, singleBudget.memory);
}

}  // namespace
