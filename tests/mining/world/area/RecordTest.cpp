// The area record: the bytes Area.write makes (golden, version 81), what
// Area.readArea reads at every version gate (records of the test-side
// writer), the old saves' repairs, and the failures it contains.

#include <string>
#include <vector>

#include "mining/Main.hpp"
#include "mining/enemy/EnemySpawnerHandler.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/AreaRecordWriter.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/common/Node.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "tiles/Tile.hpp"

namespace areatest {
namespace {

using mining::test::AreaRecordShape;
using mining::test::AreaRecordWriter;
using mining::world::Area;
using Bytes = std::vector<uint8_t>;

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes recordOf(const rt::Ref<Area>& area) {
  auto out = rt::make<rt::io::BytesOutput>();
  area->write(out);
  return out->data();
}

rt::Ref<rt::io::BytesInput> input(const Bytes& b) { return rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(b)); }

// A structure record with an empty payload: id, the left and the top of the
// bottom row as i32, the u16 payload length 0.
Bytes placed(const std::string& id, int32_t x, int32_t y) {
  AreaRecordWriter w;
  w.str(id);
  w.i32(x);
  w.i32(y);
  w.raw({0x00, 0x00});
  return w.b_;
}

// A world-object record at `version` with the base payload (u16 health):
// position as two i16 tiles before 21, no payload length before 56.
Bytes objectRecord(const std::string& id, int32_t x, int32_t y, int32_t version, int32_t health = 0) {
  AreaRecordWriter w;
  w.str(id);
  if (version >= 21) {
    w.i32(x);
    w.i32(y);
  } else {
    w.raw({uint8_t(x / 16), uint8_t((x / 16) >> 8), uint8_t(y / 16), uint8_t((y / 16) >> 8)});
  }
  if (version >= 56) w.raw({0x02, 0x00});
  w.raw({uint8_t(health), uint8_t(health >> 8)});
  return w.b_;
}

class AreaRecordTest : public AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    // The cove's spawner keeps a countdown in the record; "bare" has none.
    defineArea(R"(<area id="cove"><spawner id="rock" time="300" count="2"/></area>)");
    defineArea(R"(<area id="bare"/>)");
    defineArea(R"(<area id="start"/>)");
    objects_test::thingInfo(R"(<object id="rock" layer="1"/>)");
    objects_test::structureInfo(R"(<structure id="chest" width="16" height="16"/>)");
  }
  void TearDown() override {
    Area::__WRITE_IDS = false;
    AreaFixture::TearDown();
  }
  // A cove with a little of everything the record carries.
  static rt::Ref<Area> fullCove() {
    rt::Ref<Area> a = makeArea("cove");
    a->__name = rt::String("Cove");
    a->setTile(-3, -17, Area::BASE_LAYER, a->addTileIndex(rt::String("stone")));
    a->setTile(5, 2, Area::BACK_LAYER, a->addTileIndex(rt::String("dirt")));
    a->_addStructure(mining::structure::StructureInfo::getStructure(rt::String("chest"))->create(-32, 48));
    a->addObject(mining::world::ObjectInfo::get(rt::String("rock"))->create(rt::Dynamic(-16), rt::Dynamic(32)));
    a->openTiles = rt::make<rt::Array<rt::Ref<orvex::common::Node>>>();
    a->openTiles->push(rt::make<orvex::common::Node>(-1, 2));
    a->openTiles->push(rt::make<orvex::common::Node>(-1, 2));
    a->spawner->counts->set(0, 120);
    return a;
  }
};

TEST_F(AreaRecordTest, AnEmptyAreaWritesTheListEndsBehindItsLength) {
  rt::Ref<Area> a = makeArea("bare");
  const Bytes map = AreaRecordWriter::emptyTileMap();
  const Bytes tail = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0xFF};
  const uint32_t n = static_cast<uint32_t>(map.size() + tail.size());
  EXPECT_EQ(recordOf(a), cat({{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16)}, map, tail}));

  // With numbers switched on, a numbered area ends with its number; an
  // unnumbered one writes nothing more. A missing spawner list writes the empty one.
  Area::__WRITE_IDS = true;
  a->spawner = nullptr;
  EXPECT_EQ(recordOf(a).size(), 3 + n);
  a->__loadId(5);
  const Bytes numbered = recordOf(a);
  EXPECT_EQ(Bytes(numbered.end() - 4, numbered.end()), (Bytes{0xFF, 0xFF, 0x05, 0x00}));
}

TEST_F(AreaRecordTest, TheVersion81RecordIsByteExactAndReadsBackToTheSameBytes) {
  rt::Ref<Area> a = fullCove();
  const Bytes record = recordOf(a);
  // Golden: name table (dirt... in palette order), two chunks, then the fields.
  AreaRecordShape shape;
  shape.tileMap = AreaRecordWriter::tileMapOf(a);
  shape.name = "Cove";
  shape.structures = {placed("chest", -32, 48)};
  shape.objects = {objectRecord("rock", -16, 32, 81)};
  shape.frontier = {{-1, 2}, {-1, 2}};
  shape.spawners = {{"rock", 120}};
  EXPECT_EQ(record, AreaRecordWriter::write(shape, 81));
  const Bytes golden = {
      0x04, 0x00, 0x43, 0x6F, 0x76, 0x65,                                // "Cove"
      0x05, 0x00, 0x63, 0x68, 0x65, 0x73, 0x74,                          // "chest"
      0xE0, 0xFF, 0xFF, 0xFF, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00,        // -32, 48, empty payload
      0xFF, 0xFF,                                                        // end
      0x04, 0x00, 0x72, 0x6F, 0x63, 0x6B,                                // "rock"
      0xF0, 0xFF, 0xFF, 0xFF, 0x20, 0x00, 0x00, 0x00,                    // -16, 32
      0x02, 0x00, 0x00, 0x00, 0xFF, 0xFF,                                // payload: health 0; end
      0xFF, 0xFF, 0x02, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x80,        // (-1, 2) twice, end
      0x04, 0x00, 0x72, 0x6F, 0x63, 0x6B,                                // spawner "rock"
      0x00, 0x00, 0xF0, 0x42, 0xFF, 0xFF};                               // countdown 120; end
  const size_t head = 3 + shape.tileMap.size();
  ASSERT_EQ(record.size(), head + golden.size());
  EXPECT_EQ(Bytes(record.begin() + static_cast<long>(head), record.end()), golden);
  const uint32_t n = static_cast<uint32_t>(record.size() - 3);
  EXPECT_EQ(Bytes(record.begin(), record.begin() + 3), (Bytes{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16)}));

  orvexfl::TouchAdapter::__is_action_key = false;
  rt::Ref<Area> back = Area::readArea(rt::String("cove"), input(record), 81, nullptr);
  ASSERT_TRUE(back);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
  EXPECT_FALSE(back->runInit);
  EXPECT_EQ(back->__id, -1);
  EXPECT_EQ(back->__name.std(), "Cove");
  EXPECT_EQ(back->getTile(-3, -17, Area::BASE_LAYER)->id.std(), "stone");
  EXPECT_EQ(back->structures->objectList->length(), 1);
  EXPECT_EQ(back->objects->objectList->length(), 1);
  // The frontier keeps both copies of the cell: no duplicate test while reading.
  ASSERT_TRUE(back->openTiles);
  EXPECT_EQ(back->openTiles->length(), 2);
  EXPECT_EQ(back->spawner->counts->get(0), 120);
  EXPECT_EQ(recordOf(back), record);
}

// Every version gate: the fields each version carries, and the input left
// right after the record.
TEST_F(AreaRecordTest, ReadsEveryVersionGate) {
  for (int32_t v : {11, 14, 20, 21, 24, 25, 30, 31, 37, 38, 42, 43, 63, 64, 74, 75, 79, 80, 81}) {
    SCOPED_TRACE(v);
    AreaRecordShape shape;
    shape.name = "Cove";
    shape.objects = {objectRecord("rock", 16, 16, v)};
    shape.legacy = {{"old", 1, -70000 * (v >= 21), 2}};
    shape.id = "cove";
    shape.frontier = {{-4, 9}};
    shape.spawners = {{"rock", 50}, {"gone", 7}};
    shape.number = 9;
    const Bytes after = {0x5A, 0xA5};
    // A number at 75 and later is only in network records; saved records end
    // at the spawners, which is also read.
    for (bool numbered : {false, true}) {
      if (numbered && v < 75) continue;
      Area::resetIds();
      if (!numbered) shape.number.reset();
      auto in = input(cat({AreaRecordWriter::write(shape, v), after}));
      rt::Ref<Area> a = Area::readArea(v < 31 ? rt::String() : rt::String("cove"), in, v, nullptr);
      ASSERT_TRUE(a);
      EXPECT_EQ(a->id.std(), "cove");
      EXPECT_EQ(a->__name.isNull(), v < 43);
      EXPECT_EQ(a->objects->objectList->length(), 1);
      EXPECT_EQ(a->openTiles && a->openTiles->length() == 1, v >= 80);
      // From 38 on the countdown is read by id (an unknown id's is skipped);
      // before, the cove has no row in the old order and keeps its spawn time.
      EXPECT_EQ(a->spawner->counts->get(0), v >= 38 ? 50 : 300);
      EXPECT_EQ(a->__id, numbered ? 9 : -1);
      if (v >= 64) {
        EXPECT_EQ(in->readUInt16(), 0xA55A);
      }
      shape.number = 9;
    }
    EXPECT_FALSE(mining::Main::error);
  }
}

TEST_F(AreaRecordTest, OldRecordsGetDirtBehindEmptyCellsAndTheStartAreaItsBedrock) {
  rt::Ref<tiles::TileMap> map = rt::make<tiles::TileMap>();
  const int32_t stone = map->addTileIndex(rt::String("stone"));
  map->setTile(7, 7, Area::BASE_LAYER, stone);
  map->setTile(8, 7, Area::BACK_LAYER, stone);
  for (int32_t v : {32, 33}) {
    SCOPED_TRACE(v);
    AreaRecordShape shape;
    shape.tileMap = AreaRecordWriter::tileMapOf(map);
    shape.id = "cove";
    rt::Ref<Area> a = Area::readArea(rt::String("cove"), input(AreaRecordWriter::write(shape, v)), v, nullptr);
    ASSERT_TRUE(a);
    const bool filled = v < 33;
    auto back = [&](int32_t x, int32_t y) {
      rt::Ref<tiles::Tile> t = a->getTile(x, y, Area::BACK_LAYER);
      return t ? t->id.std() : std::string();
    };
    EXPECT_EQ(back(1, 1), filled ? "dirt" : "");
    EXPECT_EQ(back(94, 94), filled ? "dirt" : "");
    EXPECT_EQ(back(7, 7), "");      // a front tile keeps the back empty
    EXPECT_EQ(back(8, 7), "stone");  // an existing back tile stays
    EXPECT_EQ(back(0, 0), "");
    EXPECT_EQ(back(95, 95), "");
    EXPECT_EQ(back(-1, 5), "");
  }

  struct Case {
    const char* front;  // the front tile of (1, 95), or null
    int32_t version;
    bool row;           // whether the whole bedrock row is written
  };
  for (const Case c : {Case{"bedrock", 45, false}, Case{"stone", 45, true}, Case{nullptr, 45, true},
                       Case{nullptr, 46, false}}) {
    SCOPED_TRACE(std::string(c.front ? c.front : "none") + " " + std::to_string(c.version));
    rt::Ref<tiles::TileMap> m = rt::make<tiles::TileMap>();
    if (c.front) m->setTile(1, 95, Area::BASE_LAYER, m->addTileIndex(rt::String(c.front)));
    AreaRecordShape shape;
    shape.tileMap = AreaRecordWriter::tileMapOf(m);
    rt::Ref<Area> a =
        Area::readArea(rt::String("start"), input(AreaRecordWriter::write(shape, c.version)), c.version, nullptr);
    ASSERT_TRUE(a);
    for (int32_t x : {0, 1, 95}) {
      rt::Ref<tiles::Tile> t = a->getTile(x, 95, Area::BASE_LAYER);
      const std::string id = t ? t->id.std() : std::string();
      if (c.row)
        EXPECT_EQ(id, "bedrock") << x;
      else
        EXPECT_EQ(id, x == 1 && c.front ? c.front : "") << x;
    }
  }
}

TEST_F(AreaRecordTest, AFailedRecordIsSkippedAndGivesBackTheFlagAndTheNumbersItTook) {
  // Numbered object and area records, the area's cut inside the end of its
  // water frontier (a damaged spawner list alone costs only countdowns).
  Area::__WRITE_IDS = true;
  AreaRecordWriter object;
  object.str(std::string("rock"));
  object.i32(0);
  object.i32(0);
  object.raw({0x05, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00});  // health 0, number 9
  AreaRecordShape shape;
  shape.objects = {object.b_};
  shape.spawners = {{"rock", 1}};
  Bytes bad = AreaRecordWriter::write(shape, 81);
  // The spawner list ("rock", f32, end: 12 bytes) and one byte of the
  // frontier's end marker go.
  const uint32_t n = static_cast<uint32_t>(bad.size() - 3 - 13);
  bad.resize(bad.size() - 13);
  bad[0] = uint8_t(n);
  bad[1] = uint8_t(n >> 8);
  bad[2] = uint8_t(n >> 16);
  shape.objects.clear();
  shape.name = "Next";
  auto in = input(cat({bad, AreaRecordWriter::write(shape, 81)}));
  for (bool flag : {true, false}) {
    orvexfl::TouchAdapter::__is_action_key = flag;
    logLines().clear();
    mining::Main::error = false;
    in->setPosition(0);
    EXPECT_FALSE(Area::readArea(rt::String("cove"), in, 81, nullptr));
    EXPECT_EQ(orvexfl::TouchAdapter::__is_action_key, flag);
    EXPECT_TRUE(mining::Main::error);
    EXPECT_TRUE(loggedPrefix("Failed to load area: cove"));
    EXPECT_FALSE(mining::world::Object::__objects->exists(9));
    // The next record is read.
    rt::Ref<Area> next = Area::readArea(rt::String("cove"), in, 81, nullptr);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->__name.std(), "Next");
  }
  // Before version 64 there is no length to skip by: the failure goes to the caller.
  EXPECT_THROW(Area::readArea(rt::String("cove"), input({0x00}), 63, nullptr), rt::Throw);
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);
}

TEST_F(AreaRecordTest, AnUnknownDefinitionIsReportedAndTheDataKept) {
  AreaRecordShape shape;
  shape.name = "Lost";
  rt::Ref<Area> a = Area::readArea(rt::String("nowhere"), input(AreaRecordWriter::write(shape, 81)), 81, nullptr);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->id.std(), "nowhere");
  EXPECT_EQ(a->__name.std(), "Lost");
  EXPECT_TRUE(logged("No Area found: nowhere"));
  EXPECT_TRUE(mining::Main::error);
  // Only building a new area of an unknown id throws.
  EXPECT_THROW(rt::make<Area>(rt::String("nowhere")), rt::Throw);
}

TEST_F(AreaRecordTest, ABodyTooLongForItsLengthIsLeftOutAndTheSaveGoesOn) {
  rt::Ref<Area> a = makeArea("cove");
  const std::string longId(60000, 'b');
  objects_test::thingInfo("<object id=\"" + longId + "\"/>");
  auto spawner = rt::make<mining::enemy::EnemySpawner>();
  spawner->info = mining::world::ObjectInfo::get(rt::String(longId));
  a->spawner->spawners = rt::make<mining::enemy::EnemySpawnerHandler::SpawnerList>();
  for (int i = 0; i < 290; ++i) {
    a->spawner->spawners->push(spawner);
    a->spawner->counts->push(0);
  }
  auto out = rt::make<rt::io::BytesOutput>();
  a->write(out);
  out->writeUInt16(0xBEEF);
  EXPECT_TRUE(loggedPrefix("Area record too long, left out: cove"));
  EXPECT_EQ(out->data(), (Bytes{0x00, 0x00, 0x00, 0xEF, 0xBE}));
  // Read back, the empty record is skipped.
  auto in = input(out->data());
  EXPECT_FALSE(Area::readArea(rt::String("cove"), in, 81, nullptr));
  EXPECT_EQ(in->readUInt16(), 0xBEEF);
}

namespace {
// A sink that is no in-memory output: the record goes to it in one piece.
class VectorOutput : public rt::io::Output {
 public:
  void writeData(const uint8_t* p, size_t n) override { bytes.insert(bytes.end(), p, p + n); }
  Bytes bytes;
};
}  // namespace

TEST_F(AreaRecordTest, TheRecordIsTheSameWhateverItIsWrittenInto) {
  rt::Ref<Area> a = fullCove();
  const Bytes record = recordOf(a);
  auto sink = rt::make<VectorOutput>();
  a->write(sink);
  EXPECT_EQ(sink->bytes, record);
  // Behind bytes already written, and over bytes when written mid-buffer.
  auto out = rt::make<rt::io::BytesOutput>();
  out->writeUInt16(0x1234);
  a->write(out);
  EXPECT_EQ(out->data(), cat({{0x34, 0x12}, record}));
  out->setPosition(2);
  a->write(out);
  EXPECT_EQ(out->data(), cat({{0x34, 0x12}, record}));
}

TEST_F(AreaRecordTest, TheTileMapReadReadsACurrentBodyAndLayersAreNamed) {
  rt::Ref<Area> a = fullCove();
  const Bytes record = recordOf(a);
  rt::Ref<Area> b = makeArea("cove");
  rt::Ref<tiles::TileMap> asMap = b;
  asMap->read(input(Bytes(record.begin() + 3, record.end())));
  EXPECT_EQ(b->__name.std(), "Cove");
  EXPECT_EQ(recordOf(b), record);

  for (auto [name, layer] : {std::pair{"back", 3}, std::pair{"ore", 1}, std::pair{"Back", 0}, std::pair{"", 0}})
    EXPECT_EQ(Area::parseLayer(rt::String(name)), layer) << name;
  EXPECT_EQ(Area::parseLayer(rt::String()), 0);
}

}  // namespace
}  // namespace areatest
