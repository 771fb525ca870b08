// The area watcher's tile queue: only this game's own changes, one entry per
// cell with its latest value, flushed as one tile batch per frame, at 200
// cells and on "flush_queue", each batch announcing the palette entries added
// since the last; a batch goes to the running session's send.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::Client;
using mining::network::Server;
using mining::network::TilePos;
using mining::network::WatchArea;
using mining::world::Area;
using orvexfl::transition::ActionKeyScope;
using Cell = std::tuple<int32_t, int32_t, int32_t, int32_t>;

class WatchAreaTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    Area::resetIds();
    area = ascii_area::AsciiArea{{"####", "####"}}.build();
    area->__loadId(2);
    watch = rt::make<WatchArea>(area);
    watch->start();
  }
  void TearDown() override {
    watch->stop();
    Server::instance = nullptr;
    Client::instance = nullptr;
    ModelFixture::TearDown();
  }
  static std::vector<Cell> cellsOf(const rt::Ref<rt::Array<rt::Ref<TilePos>>>& list) {
    std::vector<Cell> out;
    for (const rt::Ref<TilePos>& t : list->items()) out.emplace_back(t->x, t->y, t->layer, t->tile);
    return out;
  }
  static std::vector<std::string> idsOf(const rt::Ref<ev::TileBatchEvent>& b) {
    std::vector<std::string> out;
    for (const rt::String& id : b->new_tiles->items()) out.push_back(id.std());
    return out;
  }
  rt::Ref<Area> area;
  rt::Ref<WatchArea> watch;
};

TEST_F(WatchAreaTest, OnlyThisGamesOwnChangesAreQueuedOnceACellWithItsLatestValue) {
  {
    ActionKeyScope other(false);
    area->setTile(0, 0, 0, -1);
  }
  EXPECT_EQ(watch->tileQueue->length(), 0) << "another player's change";
  {
    ActionKeyScope mine(true);
    area->setTile(1, 0, 0, -1);
    area->setTile(2, 1, 3, -1);
    area->setTile(1, 0, 0, 1);  // the first cell again: moved to the end
  }
  EXPECT_EQ(cellsOf(watch->tileQueue), (std::vector<Cell>{{2, 1, 3, -1}, {1, 0, 0, 1}}));
  EXPECT_EQ(watch->sentBatches->length(), 0) << "nothing sent before the frame";
}

TEST_F(WatchAreaTest, AFlushSendsOneBatchWithTheNewPaletteEntriesAndStartsANewQueue) {
  ascii_area::ensureTile("clay");
  const int32_t before = area->tile_index_count;
  int32_t clay = 0;
  {
    ActionKeyScope mine(true);
    clay = area->addTileIndex(rt::String("clay"));
    area->setTile(0, 0, 0, clay);
  }
  rt::Ref<rt::Array<rt::Ref<TilePos>>> queued = watch->tileQueue;
  watch->flushQueue();
  ASSERT_EQ(watch->sentBatches->length(), 1);
  rt::Ref<ev::TileBatchEvent> batch = watch->sentBatches->get(0);
  EXPECT_EQ(batch->area, area);
  EXPECT_EQ(batch->tiles, queued) << "the batch keeps the list";
  EXPECT_NE(watch->tileQueue, queued) << "the watcher goes on with a new one";
  EXPECT_EQ(idsOf(batch), std::vector<std::string>{"clay"});
  EXPECT_EQ(watch->announcedTiles, before + 1);
  {
    ActionKeyScope mine(true);
    area->setTile(1, 0, 0, clay);
  }
  // Written now, the first batch still carries its own cell only.
  auto out = rt::make<rt::io::BytesOutput>();
  batch->write(out, {});
  auto back = rt::make<ev::TileBatchEvent>();
  back->read(rt::make<rt::io::BytesInput>(out->getBytes()), {});
  EXPECT_EQ(cellsOf(back->tiles), (std::vector<Cell>{{0, 0, 0, clay}}));
  watch->flushQueue();
  ASSERT_EQ(watch->sentBatches->length(), 2);
  EXPECT_TRUE(idsOf(watch->sentBatches->get(1)).empty()) << "clay was announced already";
  watch->flushQueue();
  EXPECT_EQ(watch->sentBatches->length(), 2) << "an empty queue sends nothing";
}

TEST_F(WatchAreaTest, TheQueueFlushesAtTwoHundredCellsOnFlushQueueAndEachFrame) {
  {
    ActionKeyScope mine(true);
    for (int32_t i = 0; i < 199; ++i) area->setTile(10 + i, 5, 0, 0);
    EXPECT_EQ(watch->sentBatches->length(), 0);
    area->setTile(300, 5, 0, 0);
  }
  ASSERT_EQ(watch->sentBatches->length(), 1);
  EXPECT_EQ(watch->sentBatches->get(0)->tiles->length(), 200);
  EXPECT_EQ(watch->tileQueue->length(), 0);
  {
    ActionKeyScope mine(true);
    area->setTile(0, 0, 0, -1);
  }
  area->dispatchEvent(rt::make<rt::Event>(rt::Atom("flush_queue")));
  ASSERT_EQ(watch->sentBatches->length(), 2);
  {
    ActionKeyScope mine(true);
    area->setTile(1, 0, 0, -1);
  }
  watch->enter_frame(1);
  ASSERT_EQ(watch->sentBatches->length(), 3);
  EXPECT_EQ(cellsOf(watch->sentBatches->get(2)->tiles), (std::vector<Cell>{{1, 0, 0, -1}}));
}

TEST_F(WatchAreaTest, ABatchGoesToTheRunningSessionsSend) {
  Server::instance = nettest::recordingServer();
  {
    ActionKeyScope mine(true);
    area->setTile(0, 0, 0, -1);
  }
  watch->flushQueue();
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  EXPECT_EQ(Server::instance->forwarded->get(0).as<ev::TileBatchEvent>(), watch->sentBatches->get(0));
  EXPECT_TRUE(Server::instance->excluded->get(0).isNull()) << "the host's own";
  Server::instance = nullptr;
  Client::instance = rt::make<Client>();
  {
    ActionKeyScope mine(true);
    area->setTile(1, 0, 0, -1);
  }
  watch->flushQueue();
  ASSERT_EQ(Client::instance->sent->length(), 1);
  EXPECT_EQ(Client::instance->sent->get(0).as<ev::TileBatchEvent>(), watch->sentBatches->get(1));
}

}  // namespace
