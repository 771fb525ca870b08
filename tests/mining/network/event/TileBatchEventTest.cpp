// The tile batch on the wire and in play: its body, byte for byte, read back
// and cut short; its validity; the palette entries it announces and applies;
// its replay on the host and on a joined game (nothing sent by the replay
// itself); and the water follow-up of each kind of cell it sets.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/TilePos.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "orvex/common/Node.hpp"
#include "runtime/Function.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Input.hpp"
#include "tiles/TileMap.hpp"

namespace {

namespace ev = mining::network::event;
using ascii_area::AsciiArea;
using mining::network::Client;
using mining::network::Server;
using mining::network::TilePos;
using mining::world::Area;
using Cells = std::vector<std::pair<int32_t, int32_t>>;

// The helpers turn a batch into bytes and back without a session: build makes a numbered area,
// bodyOf writes the event, readBack decodes it into a fresh one, and queued and waterByte show
// what a run did to the area.
class TileBatchEventTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    // Tests number their areas 3 or 4 over and over, so the ids start afresh for each test.
    Area::resetIds();
  }
  void TearDown() override {
    // The session singletons outlive a test. Clearing them here keeps a test that leaves early,
    // through a throw, from making the next one look hosted or joined.
    Server::instance = nullptr;
    Client::instance = nullptr;
    ModelFixture::TearDown();
  }
  // An area numbered `number`, with the legend's water block 'k' (no tiles)
  // and 'b' (front and back tiles).
  static rt::Ref<Area> build(std::vector<std::string> rows, int32_t number = 3) {
    rt::Ref<Area> a = AsciiArea{std::move(rows)}
                          .with('k', {nullptr, nullptr, Area::FLAG_WATER_BLOCK})
                          .with('b', {"dirt", "stone", Area::FLAG_WATER_BLOCK})
                          .build();
    // This number is what the body carries in its first two bytes and what the reader looks the
    // area up by, so an area without it could not be found again.
    a->__loadId(number);
    return a;
  }
  static rt::Ref<rt::Array<rt::Ref<TilePos>>> cells(std::initializer_list<TilePos> list) {
    auto a = rt::make<rt::Array<rt::Ref<TilePos>>>();
    // The elements of an initializer list are const temporaries, so each is rebuilt as an object
    // of its own that the array can share.
    for (const TilePos& t : list) a->push(rt::make<TilePos>(t.x, t.y, t.layer, t.tile));
    return a;
  }
  static rt::Ref<rt::io::Bytes> bodyOf(const rt::Ref<ev::NetworkEvent>& e) {
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out, {});
    return out->getBytes();
  }
  // Decoding starts from an empty event and throws an end-of-input error when the body is too
  // short. An unknown area number does not throw; it shows only in isValid().
  static rt::Ref<ev::TileBatchEvent> readBack(const rt::Ref<rt::io::Bytes>& body) {
    auto back = rt::make<ev::TileBatchEvent>();
    back->read(rt::make<rt::io::BytesInput>(body), {});
    return back;
  }
  // The cells waiting for the water simulation, in queue order, so comparisons with this list
  // check the order as well. An area that has no queue yet counts as an empty one.
  static Cells queued(const rt::Ref<Area>& a) {
    Cells out;
    if (a->openTiles)
      for (const auto& n : a->openTiles->items()) out.emplace_back(n->x, n->y);
    return out;
  }
  static int32_t index(const rt::Ref<Area>& a, const char* name) { return a->tile_index_map->get(rt::String(name)); }
  // Bits 16 to 23 of the packed cell hold the water layer. A layer byte is stored as the value
  // plus one: setting layer 2 to FLAG_WATER - 1 leaves FLAG_WATER here, and setting it to -1
  // leaves 0.
  static int32_t waterByte(const rt::Ref<Area>& a, int32_t x, int32_t y) { return (a->cellAt(x, y) >> 16) & 0xFF; }
};

TEST_F(TileBatchEventTest, TheBodyIsTheAreaTheNewIdsTheEndMarkerTheCountAndSixBytesACell) {
  rt::Ref<Area> area = build({"##"});
  // The range 0 to 0 announces no palette entries, so the body holds just the id pushed by hand
  // below. The coordinates are chosen to show signed 16-bit little-endian fields: -2 goes as FE
  // FF, 300 (0x012C) as 2C 01.
  auto batch = rt::make<ev::TileBatchEvent>(area, cells({{-2, 5, 0, 1}, {300, -1, 3, -1}}), 0, 0);
  batch->new_tiles->push(rt::String("clay"));
  rt::Ref<rt::io::Bytes> body = bodyOf(batch);
  // An id is a 16-bit length followed by its characters. The end marker sits where the next length
  // would be, so the reader needs no count of ids.
  const std::vector<int32_t> expected = {0x03, 0x00,                          // area 3
                                         0x04, 0x00, 'c',  'l',  'a',  'y',  // one new id
                                         0xFF, 0xFF,                          // end of ids
                                         0x02,                                // two cells
                                         0xFE, 0xFF, 0x05, 0x00, 0x00, 0x01,  // (-2, 5) front: 1
                                         0x2C, 0x01, 0xFF, 0xFF, 0x03, 0xFF}; // (300, -1) back: empty
  ASSERT_EQ(body->length(), static_cast<int32_t>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(body->get(static_cast<int32_t>(i)), expected[i]) << i;

  auto back = readBack(body);
  // The very same object is expected: the wire has only the number 3, which the reader resolves to
  // the loaded area.
  EXPECT_EQ(back->area, area);
  EXPECT_TRUE(back->isValid());
  ASSERT_EQ(back->new_tiles->length(), 1);
  EXPECT_EQ(back->new_tiles->get(0).std(), "clay");
  ASSERT_EQ(back->tiles->length(), 2);
  const rt::Ref<TilePos> first = back->tiles->get(0), second = back->tiles->get(1);
  EXPECT_EQ(std::vector<int32_t>({first->x, first->y, first->layer, first->tile}), std::vector<int32_t>({-2, 5, 0, 1}));
  EXPECT_EQ(std::vector<int32_t>({second->x, second->y, second->layer, second->tile}),
            std::vector<int32_t>({300, -1, 3, -1}));
  // Each proper prefix, from 0 bytes to one short of the whole, must fail as an end of input and
  // not as some other error or a half-filled batch.
  for (int32_t cut = 0; cut < body->length(); ++cut) {
    try {
      readBack(body->sub(0, cut));
      ADD_FAILURE() << "cut to " << cut << " read";
    } catch (const rt::Throw& t) {
      EXPECT_TRUE(rt::io::isEof(t)) << cut << ": " << t.value().toString().std();
    }
  }
  // No new ids and no cells: the end marker all the same.
  rt::Ref<rt::io::Bytes> bare = bodyOf(rt::make<ev::TileBatchEvent>(area, cells({}), 0, 0));
  // Two bytes of area, two of end marker and one of count.
  ASSERT_EQ(bare->length(), 5);
  EXPECT_EQ(bare->get(2), 0xFF);
  EXPECT_EQ(bare->get(3), 0xFF);
  EXPECT_EQ(bare->get(4), 0);
}

TEST_F(TileBatchEventTest, AValueByte255ReadsAsEmptyAndWhatCannotBeCarriedIsRefused) {
  rt::Ref<Area> area = build({"##"});
  // Area 3, no ids, one cell at (1, 2) on layer 0 with the value byte 255. Since -1 is written as
  // that byte, a reader cannot tell 255 from empty.
  auto back = readBack(rt::io::Bytes::ofData({3, 0, 0xFF, 0xFF, 1, 1, 0, 2, 0, 0, 0xFF}));
  ASSERT_EQ(back->tiles->length(), 1);
  EXPECT_EQ(back->tiles->get(0)->tile, -1);
  struct Case {
    const char* what;
    rt::Ref<rt::Array<rt::Ref<TilePos>>> tiles;
    const char* error;  // null: any error
  };
  auto many = rt::make<rt::Array<rt::Ref<TilePos>>>();
  // One cell more than the single count byte can express.
  for (int32_t i = 0; i < 256; ++i) many->push(rt::make<TilePos>(i, 0, 0, 1));
  const Case cases[] = {
      {"x past 32767", cells({{32768, 0, 0, 1}}), nullptr},
      {"y below -32768", cells({{0, -32769, 0, 1}}), nullptr},
      {"a value past 255", cells({{0, 0, 0, 256}}), "Invalid tile value: 256"},
      {"256 cells", many, "Too many tiles!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      bodyOf(rt::make<ev::TileBatchEvent>(area, c.tiles, 0, 0));
      ADD_FAILURE() << "written";
    } catch (const rt::Throw& t) {
      // The coordinate cases only need some throw, while the other two must give their exact
      // message.
      if (c.error) {
        EXPECT_EQ(t.value().toString().std(), c.error);
      }
    }
  }
  // 255 cells fit.
  many->pop();
  // With no ids the count is at offset 4, after the area number and the end marker.
  EXPECT_EQ(bodyOf(rt::make<ev::TileBatchEvent>(area, many, 0, 0))->get(4), 255);
}

TEST_F(TileBatchEventTest, ABatchForAnAreaTheReceiverHasNotLoadedIsInvalidAndNotApplied) {
  rt::Ref<Area> area = build({"##"});
  rt::Ref<rt::io::Bytes> body = bodyOf(rt::make<ev::TileBatchEvent>(area, cells({{0, 0, 0, -1}}), 0, 0));
  // The number is given up only after the body was written with it, so the reader finds no area
  // under 3, as on a game that has not loaded it.
  area->__recycleId();
  auto back = readBack(body);
  EXPECT_FALSE(back->isValid());
  EXPECT_FALSE(back->run());
  // The batch would have cleared this tile; it is still there because run() stopped before
  // touching any cell.
  EXPECT_NE(area->getTile(0, 0, 0), nullptr);
}

TEST_F(TileBatchEventTest, TheBatchAnnouncesThePaletteEntriesStartToEndAndKeepsItsListOfCells) {
  rt::Ref<Area> area = build({"##"});
  ascii_area::ensureTile("clay");
  ascii_area::ensureTile("sand");
  ASSERT_EQ(area->tile_index_count, 2);
  const int32_t clay = area->addTileIndex(rt::String("clay"));
  // A name without a tile still takes index 3, which puts sand at 4. Skipping it would shift the
  // indices that follow.
  area->addTileIndex(rt::String("nosuch"));  // a name without a tile here
  area->addTileIndex(rt::String("sand"));
  ASSERT_EQ(clay, 2);
  auto list = cells({});
  struct Case {
    int32_t start, end;
    std::vector<std::string> ids;
  };
  // The end is exclusive and is cut to the palette's size: 2..5 gives indices 2, 3 and 4, and 4..9
  // gives only 4, the last of five entries. Which of dirt and stone has index 0 is asked of the
  // map, so the case does not depend on their order.
  const Case cases[] = {
      {2, 5, {"clay", "nosuch", "sand"}},
      {0, 1, {area->tile_index_map->get(rt::String("dirt")) == 0 ? "dirt" : "stone"}},
      {5, 5, {}},
      {4, 9, {"sand"}},
  };
  for (const Case& c : cases) {
    auto batch = rt::make<ev::TileBatchEvent>(area, list, c.start, c.end);
    EXPECT_EQ(batch->tiles, list) << "the list itself";
    std::vector<std::string> got;
    for (const rt::String& id : batch->new_tiles->items()) got.push_back(id.std());
    EXPECT_EQ(got, c.ids) << c.start << ".." << c.end;
  }
}

TEST_F(TileBatchEventTest, TheReplayFlushesFirstThenAppendsTheNewIdsThenSetsTheCells) {
  rt::Ref<Area> sender = build({"##", "  "}, 3);
  ascii_area::ensureTile("clay");
  const int32_t clay = sender->addTileIndex(rt::String("clay"));
  const int32_t stone = index(sender, "stone");
  // Cells carry palette indices, not names, so the receiver can only read them correctly once its
  // palette agrees with the sender's. Announcing from 0 to the count covers the two starting
  // entries and clay.
  auto batch = rt::make<ev::TileBatchEvent>(sender, cells({{0, 1, 0, clay}, {1, 1, 3, stone}}), 0,
                                            sender->tile_index_count);
  rt::Ref<rt::io::Bytes> body = bodyOf(batch);
  ASSERT_EQ(batch->new_tiles->length(), 3) << "the whole palette";

  // The receiving game's copy of the area: the same number, its own palette.
  sender->__recycleId();
  // Sender and copy live in one process, so the sender must free number 3 first; the body then
  // resolves to the copy.
  rt::Ref<Area> copy = build({"##", "  "}, 3);
  const int32_t paletteBefore = copy->tile_index_count;
  std::vector<std::pair<int32_t, int32_t>> atFlush;  // palette size and cell (0, 1) when "flush_queue" came
  // The listener records the area as it is at the moment of the flush, which is the only way to
  // see the order of steps once run() has returned.
  copy->addEventListener(rt::Atom("flush_queue"), rt::nativeFunction([&](rt::Args) {
                           atFlush.emplace_back(copy->tile_index_count, copy->cellAt(0, 1));
                           return rt::Dynamic();
                         }));
  auto back = readBack(body);
  ASSERT_TRUE(back->isValid());
  nettest::RecordingConnection client;
  EXPECT_TRUE(back->run(&client));
  ASSERT_EQ(atFlush.size(), 1u);
  EXPECT_EQ(atFlush[0].first, paletteBefore) << "flushed before the palette changed";
  EXPECT_EQ(atFlush[0].second, 0) << "and before any cell was set";
  EXPECT_EQ(copy->tile_index_count, paletteBefore + 1) << "ids it held keep their indices; clay is appended";
  EXPECT_EQ(index(copy, "clay"), clay);
  ASSERT_TRUE(copy->getTile(0, 1, 0));
  EXPECT_EQ(copy->getTile(0, 1, 0)->id.std(), "clay");
  EXPECT_EQ(copy->getTile(1, 1, 3)->id.std(), "stone");

  // A batch with no cells applies only its palette entries, after the flush.
  rt::Ref<Area> other = build({"  "}, 4);
  auto paletteOnly = rt::make<ev::TileBatchEvent>(other, cells({}), 0, 0);
  paletteOnly->new_tiles->push(rt::String("nosuch"));
  int flushes = 0;
  other->addEventListener(rt::Atom("flush_queue"), rt::nativeFunction([&](rt::Args) {
                            ++flushes;
                            return rt::Dynamic();
                          }));
  const int32_t otherBefore = other->tile_index_count;
  EXPECT_TRUE(readBack(bodyOf(paletteOnly))->run());
  EXPECT_EQ(flushes, 1);
  EXPECT_EQ(other->tile_index_count, otherBefore + 1);
  // The missing tile is reported, yet its name keeps its place in the palette, so later indices
  // still match the sender's.
  EXPECT_TRUE(traced("No Tile found: nosuch"));
}

TEST_F(TileBatchEventTest, OnTheHostAndOnAJoinedGameTheReplayAppliesAndSendsNothingItself) {
  for (bool hosting : {true, false}) {
    SCOPED_TRACE(hosting ? "host" : "joined game");
    // Both passes build an area numbered 3, so the ids start over before each.
    Area::resetIds();
    rt::Ref<Area> area = build({"##"});
    rt::Ref<Server> server = nettest::recordingServer();
    auto client = rt::make<Client>();
    if (hosting)
      Server::instance = server;
    else
      Client::instance = client;
    auto back = readBack(bodyOf(rt::make<ev::TileBatchEvent>(area, cells({{1, 0, 0, -1}}), 0, 0)));
    nettest::RecordingConnection peer(hosting ? rt::String("ann") : rt::String());
    EXPECT_TRUE(back->run(&peer));
    EXPECT_FALSE(area->getTile(1, 0, 0));
    // Both objects are checked in both passes, though only one is installed as the current
    // session.
    EXPECT_EQ(server->forwarded->length(), 0) << "the session forwards it, not the replay";
    EXPECT_EQ(client->sent->length(), 0);
    EXPECT_TRUE(peer.sent.empty());
    EXPECT_TRUE(back->forwardSelf()) << "the host sends it back to its sender too";
    EXPECT_TRUE(back->shouldForward());
    EXPECT_TRUE(back->sendTo(rt::String("ann")));
    EXPECT_FALSE(back->compress());
    EXPECT_FALSE(back->blockSendEvents());
    EXPECT_EQ(back->getChannel(rt::String("ann"), {}), 0);
    EXPECT_EQ(back->getCode(), 25);
    // Without this the second pass would still find the host of the first and would not be a
    // joined game.
    Server::instance = nullptr;
    Client::instance = nullptr;
  }
}

// Each case runs one change on the middle cell of a fresh 3 by 3 area with W on its four sides,
// then compares the queue, including its order, and the stored value or water byte.
TEST_F(TileBatchEventTest, EachKindOfCellHasItsOwnWaterFollowUp) {
  const Cells around = {{1, 0}, {0, 1}, {2, 1}, {1, 2}};  // up, left, right, down
  Cells aroundThenSelf = around;
  // When the cell gains water it is queued too, after its four neighbours.
  aroundThenSelf.emplace_back(1, 1);
  struct Case {
    const char* what;
    char cell;  // the legend character of (1, 1)
    int32_t layer;
    const char* tile;   // a tile name, or null
    int32_t value;      // the value when no tile is named
    Cells queued;
    int32_t waterAfter;  // the cell's water byte afterwards (-1: not checked)
  };
  const Case cases[] = {
      {"clearing the front of a cell that is no water block", '#', 0, nullptr, -1, around, -1},
      {"clearing the front of a water block", 'b', 0, nullptr, -1, {}, -1},
      {"placing a front tile", ' ', 0, "dirt", 0, {}, -1},
      {"placing a back tile", ' ', 3, "stone", 0, around, -1},
      {"placing a back tile on a water block", 'k', 3, "stone", 0, {}, -1},
      {"removing a back tile", '.', 3, nullptr, -1, {}, -1},
      {"an ore", '#', 1, "dirt", 0, {}, -1},
      {"water gaining the water bit", '.', 2, nullptr, Area::FLAG_WATER - 1, aroundThenSelf, Area::FLAG_WATER},
      {"water losing the water bit", 'w', 2, nullptr, -1, around, 0},
      {"water losing the block bit", 'B', 2, nullptr, -1, around, 0},
      {"water gaining the block bit", '.', 2, nullptr, Area::FLAG_WATER_BLOCK - 1, {}, Area::FLAG_WATER_BLOCK},
      {"water gaining the block bit with water: it drains", '.', 2, nullptr,
       (Area::FLAG_WATER_BLOCK | Area::FLAG_WATER) - 1, around, Area::FLAG_WATER_BLOCK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Area::resetIds();
    rt::Ref<Area> area = build({" W ", std::string("W") + c.cell + "W", " W "});
    // The queue must start empty, or cells left by building the area would be taken for the
    // batch's follow-up.
    ASSERT_TRUE(queued(area).empty());
    const int32_t value = c.tile ? area->addTileIndex(rt::String(c.tile)) : c.value;
    EXPECT_TRUE(rt::make<ev::TileBatchEvent>(area, cells({{1, 1, c.layer, value}}), 0, 0)->run());
    EXPECT_EQ(queued(area), c.queued);
    // The water layer is left out because the follow-up may change it after it is set: the last
    // case sets both bits and ends with FLAG_WATER_BLOCK alone.
    if (c.layer != Area::FLAG_LAYER) {
      EXPECT_EQ(tiles::TileMap::layerValue(area->cellAt(1, 1), c.layer), value) << "the cell holds the value";
    }
    if (c.waterAfter >= 0) {
      EXPECT_EQ(waterByte(area, 1, 1), c.waterAfter);
    }
    EXPECT_FALSE(area->isInit);
  }
}

TEST_F(TileBatchEventTest, ACellAlreadyQueuedIsNotQueuedTwice) {
  rt::Ref<Area> area = build({" W ", "W.W", " W "});
  area->addToOpen(1, 1);
  EXPECT_TRUE(rt::make<ev::TileBatchEvent>(area, cells({{1, 1, 2, Area::FLAG_WATER - 1}}), 0, 0)->run());
  // The cell keeps its early place at the front and the four neighbours follow. Queued twice, it
  // would also appear as a sixth entry at the end.
  EXPECT_EQ(queued(area), (Cells{{1, 1}, {1, 0}, {0, 1}, {2, 1}, {1, 2}}));
}

TEST_F(TileBatchEventTest, CellsAreSetWithTheAreasOwnWaterFollowUpSkippedAndItsStartedStateKept) {
  // A started area drains a water cell when a front tile is placed on it;
  // a batch's cell does not (the water comes in the batch's own entries).
  rt::Ref<Area> area = build({" W ", "WwW", " W "});
  // The area's own draining happens only once it is started, so without this the test would pass
  // for the wrong reason.
  area->isInit = true;
  const int32_t dirt = index(area, "dirt");
  EXPECT_TRUE(rt::make<ev::TileBatchEvent>(area, cells({{1, 1, 0, dirt}}), 0, 0)->run());
  EXPECT_TRUE(area->isInit);
  EXPECT_EQ(waterByte(area, 1, 1), Area::FLAG_WATER);
  EXPECT_TRUE(queued(area).empty());
  // Set directly, the same change drains it.
  rt::Ref<Area> direct = build({" W ", "WwW", " W "}, 4);
  direct->isInit = true;
  direct->setTile(1, 1, 0, dirt);
  EXPECT_EQ(waterByte(direct, 1, 1), 0);
}

TEST_F(TileBatchEventTest, AnErrorPartWayKeepsTheCellsSetBeforeItAndTheStartedState) {
  rt::Ref<Area> area = build({"##"});
  area->isInit = true;
  // Layer 7 does not exist, so the second cell throws after the first has been cleared. Nothing is
  // rolled back.
  auto batch = rt::make<ev::TileBatchEvent>(area, cells({{0, 0, 0, -1}, {1, 0, 7, 1}}), 0, 0);
  EXPECT_THROW(batch->run(), rt::Throw);
  EXPECT_FALSE(area->getTile(0, 0, 0)) << "applied before the error";
  EXPECT_TRUE(area->isInit);
}

// Equality and hash both leave the value out, so two changes to one cell and layer match even when
// they set different tiles.
TEST(TilePosTest, TheSameCellAndLayerIsTheSameChangeWhateverItsValue) {
  auto a = rt::make<TilePos>(3, 4, 1, 7);
  EXPECT_TRUE(a->equals(rt::make<TilePos>(3, 4, 1, -1)));
  EXPECT_FALSE(a->equals(rt::make<TilePos>(3, 4, 2, 7)));
  EXPECT_FALSE(a->equals(rt::make<TilePos>(4, 3, 1, 7)));
  EXPECT_FALSE(a->equals(nullptr));
  // With x 3, y 4 and layer 1 this is 5 * 8 - 4 = 36. Different cells can share a hash, as (5, 4)
  // on layer 0 also gives 36, so equals has to decide.
  EXPECT_EQ(a->hashCode(), (3 + 2 * 1) * 8 - 4);
  EXPECT_EQ(rt::make<TilePos>(5, 6, 2)->tile, -1) << "made from a cell, its value is empty until set";
}

}  // namespace
