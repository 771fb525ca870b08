// The area watcher: what each game event of an area becomes (codes, the
// local-action test, the session's send gate), the tile batch (one entry per
// cell and layer with its latest value; sent each frame, at 200 cells, on
// "flush_queue" and when the watcher stops), and the ids of new structures
// and objects (given by the host, waited for by a joined game).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/event/RenameArea.hpp"
#include "mining/network/event/RequestObject.hpp"
#include "mining/network/event/RequestStructure.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/Projectile.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::Client;
using mining::network::NewStructure;
using mining::network::Server;
using mining::network::TilePos;
using mining::network::WatchArea;
using mining::structure::Structure;
using mining::world::Area;
using orvexfl::transition::ActionKeyScope;
using Cell = std::tuple<int32_t, int32_t, int32_t, int32_t>;

// Each test builds a small area, attaches a watcher to it, changes the area and then inspects what
// reached the send callback. The callback keeps the event objects and their serialised bytes side
// by side, because the watcher may change an object after passing it on. Whether the local game
// acts is set by an ActionKeyScope around the change. Whether it is host or joined game follows
// from Server::instance or Client::instance, which the tests set before they make the watcher.
// Some changes are sent at once and others wait for frame(), so the place of that call is part of
// what a test checks.
class WatchAreaTest : public model_test::ModelFixture {
 public:
  void SetUp() override {
    ModelFixture::SetUp();
    // The id counters are static, so they are reset before the area is built; otherwise ids would
    // depend on which tests ran earlier.
    Area::resetIds();
    Structure::resetIds();
    area = ascii_area::AsciiArea{{"####", "####"}}.build();
    area->__loadId(2);
    orvexfl::OrvexFL::frameTime = 1;
    structures = rt::make<orvex::common::Dequeue>();
    // The callback appends one entry to sent and one to bodies per event, so the same index names
    // the same event in both.
    send = rt::fn([this](rt::Ref<ev::NetworkEvent> e) {
      // Serialised at once, as the session's send does: the watcher reuses
      // what it passed.
      auto out = rt::make<rt::io::BytesOutput>();
      e->write(out, {});
      sent.push_back(e);
      bodies.push_back(out->getBytes());
    });
  }
  void TearDown() override {
    // The watcher stops while the area and the session objects still exist, since stop may still
    // send pending cells. The static session pointers are cleared after that, so that the next
    // test starts as neither host nor joined game.
    if (watch) watch->stop();
    watch = nullptr;
    Server::instance = nullptr;
    Client::instance = nullptr;
    WatchArea::developerMode = false;
    ModelFixture::TearDown();
  }
  // This replaces the fixture's watcher without stopping the old one, so a test that calls it
  // twice stops the first watcher itself.
  void watchIt() { watch = rt::make<WatchArea>(area, send, structures); }
  void frame() { watch->enter_frame(nullptr); }
  // Each cell is x, y, layer, tile. The action flag is held for the whole list, so every change
  // counts as this game's own.
  void setTiles(std::initializer_list<Cell> cells) {
    ActionKeyScope mine(true);
    for (const Cell& c : cells) area->setTile(std::get<0>(c), std::get<1>(c), std::get<2>(c), std::get<3>(c));
  }
  // What was sent: the codes, and the unbuilt kinds after them.
  std::vector<std::string> sentKinds() const {
    // The result is grouped and not in time order: all sent codes come first, then the kinds still
    // in unbuilt. A case that expects only codes therefore also checks that unbuilt is empty.
    std::vector<std::string> out;
    for (const auto& e : sent) out.push_back(std::to_string(e->getCode()));
    for (const auto& u : watch->unbuilt->items()) out.push_back(u->kind.std());
    return out;
  }
  // The cells of the i-th batch as written.
  std::vector<Cell> batchCells(size_t i) const {
    // The batch is decoded from the bytes taken at send time, so later changes to the event object
    // cannot affect the result. An index with no batch throws through at().
    auto back = rt::make<ev::TileBatchEvent>();
    back->read(rt::make<rt::io::BytesInput>(bodies.at(i)), {});
    std::vector<Cell> out;
    for (const rt::Ref<TilePos>& t : back->tiles->items()) out.emplace_back(t->x, t->y, t->layer, t->tile);
    return out;
  }
  rt::Ref<Structure> structure(const char* id = "crate", int32_t x = 16) {
    std::string xml = std::string("<structure id='") + id + "' width='16' height='16'/>";
    return objects_test::structureInfo(xml)->create(x, 16);
  }

  rt::Ref<Area> area;
  rt::Ref<WatchArea> watch;
  rt::Ref<rt::Function> send;
  // This queue is shared with the watcher, which adds the structures that wait for an id from the
  // host.
  rt::Ref<orvex::common::Dequeue> structures;
  std::vector<rt::Ref<ev::NetworkEvent>> sent;
  std::vector<rt::Ref<rt::io::Bytes>> bodies;
};

TEST_F(WatchAreaTest, EachGameEventBecomesItsNetworkEventUnderItsSendRule) {
  struct Case {
    const char* name;
    bool acting;
    std::function<void(WatchAreaTest&)> act;
    std::vector<std::string> expected;
  };
  auto fire = [](WatchAreaTest& t) {
    t.area->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(Area::FIRE_PROJECTILE),
                                                                 rt::Dynamic(rt::make<mining::world::Projectile>())));
  };
  auto place = [](WatchAreaTest& t) { t.area->addStructure(t.structure(), nullptr); };
  // The returned closure keeps only the pointer to the attribute text, which is enough because the
  // callers pass string literals.
  auto crate = [](const char* attrs) {
    return [attrs](WatchAreaTest& t) {
      auto info = objects_test::thingInfo(std::string("<object id='box' ") + attrs + "/>");
      t.area->addObject(objects_test::thing(info, 32, 16));
    };
  };
  // The second field is the action flag during the change. The rename expects its code with the
  // flag clear, while the tile and the shot with the flag clear expect nothing.
  const std::vector<Case> cases = {
      {"a tile of this game's", true, [](WatchAreaTest& t) { t.area->setTile(0, 0, 0, -1); }, {"25"}},
      {"a tile applied from the network", false, [](WatchAreaTest& t) { t.area->setTile(0, 0, 0, -1); }, {}},
      {"a new name, whoever set it", false, [](WatchAreaTest& t) { t.area->set_name(rt::String("Deep")); }, {"26"}},
      {"a shot of this game's", true, fire, {"77"}},
      {"a shot from the network", false, fire, {}},
      {"a structure of this game's", true, place, {"45"}},
      {"an object of this game's", true, crate(""), {"64"}},
      {"an object that is not synchronised", true, crate("networkSync='false'"), {}},
  };
  for (const Case& c : cases) {
    sent.clear();
    bodies.clear();
    watchIt();
    {
      // The flag ends before frame() runs. A tile change made under it is still sent, so the
      // watcher has to judge ownership when the change happens and not when the batch goes out.
      ActionKeyScope flag(c.acting);
      c.act(*this);
    }
    frame();
    // The check comes before stop, because stop would send pending cells too and could hide a
    // batch that the frame had failed to send.
    EXPECT_EQ(sentKinds(), c.expected) << c.name;
    watch->stop();
  }
}

TEST_F(WatchAreaTest, TheEventsSentTravelAsTheSessionCarriesThem) {
  struct Case {
    int32_t code;
    int32_t channel;
    bool forwardSelf;
    bool blocksSends;
    bool compress;
  };
  // A batch comes back to its sender too, so every game applies batches in
  // the host's order; a shot goes deflated as one datagram.
  const Case cases[] = {{25, 0, true, false, false}, {26, 0, false, false, false}, {77, -1, false, false, true}};
  watchIt();
  {
    ActionKeyScope mine(true);
    area->setTile(0, 0, 0, -1);
    area->set_name(rt::String("Deep"));
    area->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom(Area::FIRE_PROJECTILE),
                                                               rt::Dynamic(rt::make<mining::world::Projectile>())));
  }
  // The tile batch exists only after a frame, so without this call the lookup for code 25 would
  // find nothing.
  frame();
  auto users = rt::make<rt::Array<rt::String>>();
  users->push(rt::String("host"));
  for (const Case& c : cases) {
    rt::Ref<ev::NetworkEvent> e;
    // The loop runs to the end, so the last event with the wanted code is the one examined.
    for (const auto& s : sent)
      if (s->getCode() == c.code) e = s;
    ASSERT_TRUE(e) << c.code;
    EXPECT_EQ(e->getChannel(rt::String("host"), users), c.channel) << c.code;
    EXPECT_TRUE(e->shouldForward()) << c.code;
    EXPECT_EQ(e->compress(), c.compress) << c.code;
    EXPECT_EQ(e->forwardSelf(), c.forwardSelf) << c.code;
    EXPECT_EQ(e->blockSendEvents(), c.blocksSends) << c.code;
  }
}

TEST_F(WatchAreaTest, NothingGoesOutWhileAReceivedEventBlocksSendsOrAfterStop) {
  Server::instance = nettest::recordingServer();
  // The watcher sends through the server's own sendEvent here and not through the recording
  // callback, so that the session's gate takes part in the test.
  watch = rt::make<WatchArea>(area, rt::bind(Server::instance, &Server::sendEvent));
  {
    nettest::SendBlock block;
    setTiles({{0, 0, 0, -1}});
    area->set_name(rt::String("Deep"));
    // The frame runs inside the block, so the pending cell meets the closed gate. The count is
    // still 1 at the end of the test, which shows that the blocked cell and name are not kept and
    // sent later.
    frame();
  }
  EXPECT_EQ(Server::instance->forwarded->length(), 0);
  // No action flag and no frame are needed here: a rename goes out as soon as the name is set.
  area->set_name(rt::String("Deeper"));
  ASSERT_EQ(Server::instance->forwarded->length(), 1) << "the host's own send";
  EXPECT_EQ(Server::instance->forwarded->get(0).as<ev::RenameArea>()->name, rt::String("Deeper"));
  // The second call checks that stop can be repeated. The changes after it are made with the gate
  // open, so the unchanged count comes from the stop alone.
  watch->stop();
  watch->stop();
  setTiles({{1, 0, 0, -1}});
  area->set_name(rt::String("Deepest"));
  frame();
  EXPECT_EQ(Server::instance->forwarded->length(), 1);
}

TEST_F(WatchAreaTest, ACellChangedAgainIsSentOnceWithItsLatestValueAtItsLatestPlace) {
  watchIt();
  // A, B, then A again; the front and back layer of one cell are two entries.
  setTiles({{0, 0, 0, -1}, {1, 0, 0, -1}, {0, 0, 0, 1}, {0, 0, 0, -1}, {2, 1, 0, -1}, {2, 1, 3, -1}});
  EXPECT_TRUE(sent.empty()) << "nothing before the frame";
  frame();
  ASSERT_EQ(sent.size(), 1u);
  // Six changes leave four entries. Cell (0, 0) was set to -1, 1 and -1 again, so it keeps one
  // entry, and that entry moves behind (1, 0), which was changed before the last of them.
  EXPECT_EQ(batchCells(0), (std::vector<Cell>{{1, 0, 0, -1}, {0, 0, 0, -1}, {2, 1, 0, -1}, {2, 1, 3, -1}}));
  frame();
  EXPECT_EQ(sent.size(), 1u) << "an empty batch is not sent";
}

TEST_F(WatchAreaTest, BatchesGoOutAtTwoHundredCellsOnFlushQueueEachFrameAndOnStop) {
  watchIt();
  {
    ActionKeyScope mine(true);
    // The 450 cells are all different, so none replaces another. Two batches of 200 fill up while
    // the loop runs, and the frame sends the remaining 50.
    for (int32_t i = 0; i < 450; ++i) area->setTile(10 + i, 5, 0, 0);
  }
  frame();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(batchCells(0).size(), 200u);
  EXPECT_EQ(batchCells(1).size(), 200u);
  EXPECT_EQ(batchCells(2).size(), 50u) << "the rest at the end of the frame";
  // The third batch starts at i = 400, which is x = 10 + 400 = 410, so no cell was lost or
  // repeated where the batches split.
  EXPECT_EQ(std::get<0>(batchCells(2).front()), 410);
  // A received batch asks for the local one first.
  setTiles({{0, 0, 0, -1}});
  auto remote = rt::make<ev::TileBatchEvent>(area, rt::make<rt::Array<rt::Ref<TilePos>>>(), 0, 0);
  remote->tiles->push(rt::make<TilePos>(1, 1, 0, -1));
  // Running the received batch makes the watcher send its pending cell first, so local changes
  // made earlier keep their place before the remote ones. The remote cell is applied with the flag
  // clear and so never enters the local batch.
  remote->run();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(batchCells(3), (std::vector<Cell>{{0, 0, 0, -1}}));
  frame();
  EXPECT_EQ(sent.size(), 4u) << "the remote cell is not sent back";
  // A watcher stopped with cells pending sends them first, once.
  setTiles({{2, 0, 0, -1}});
  watch->stop();
  ASSERT_EQ(sent.size(), 5u);
  EXPECT_EQ(batchCells(4), (std::vector<Cell>{{2, 0, 0, -1}}));
  watch->stop();
  EXPECT_EQ(sent.size(), 5u);
}

TEST_F(WatchAreaTest, TheStageFrameFlushesAndEachBatchNamesOnlyThePaletteEntriesAddedSinceTheLast) {
  // The tile is registered before the watcher starts, but it joins the area's palette only
  // afterwards, so the watcher has to count it as a new entry.
  ascii_area::ensureTile("clay");
  watchIt();
  int32_t clay = 0;
  {
    ActionKeyScope mine(true);
    clay = area->addTileIndex(rt::String("clay"));
    area->setTile(0, 0, 0, clay);
  }
  // The event goes through the stage and not through frame(), which proves that the watcher
  // listens to the stage by itself.
  platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Event::ENTER_FRAME));
  ASSERT_EQ(sent.size(), 1u);
  auto first = rt::as<ev::TileBatchEvent>(sent[0]);
  ASSERT_EQ(first->new_tiles->length(), 1);
  EXPECT_EQ(first->new_tiles->get(0), rt::String("clay"));
  EXPECT_EQ(batchCells(0), (std::vector<Cell>{{0, 0, 0, clay}}));
  // The watcher remembers how much of the palette it has already named. Once this equals the
  // area's count, the next batch has no names to carry, though its cells still use the same index.
  EXPECT_EQ(watch->indices, area->tile_index_count);
  setTiles({{1, 0, 0, clay}});
  frame();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(rt::as<ev::TileBatchEvent>(sent[1])->new_tiles->length(), 0) << "clay was named already";
}

TEST_F(WatchAreaTest, TheHostGivesIdsAJoinedGameQueuesAWaitingWatcher) {
  auto standing = structure("bench");
  area->addStructure(standing, nullptr);
  auto box = objects_test::thing(objects_test::thingInfo("<object id='box'/>"), 32, 16);
  area->addObject(box);
  // A negative id marks something not yet numbered. The structure and the object are both added
  // before the watcher exists, so their ids must come from the watcher's start.
  ASSERT_LT(standing->__id, 0);
  // The server must be set before the watcher is made, because the numbering of what already
  // stands in the area is checked right after construction, with no frame between.
  Server::instance = nettest::recordingServer();
  watchIt();
  EXPECT_GE(standing->__id, 0) << "the host numbers what stands there";
  EXPECT_EQ(Structure::getById(standing->__id), standing);
  EXPECT_GE(box->__id, 0);
  auto placed = structure();
  {
    ActionKeyScope mine(true);
    area->addStructure(placed, nullptr);
  }
  EXPECT_LT(placed->__id, 0) << "announced at the next frame";
  frame();
  EXPECT_GE(placed->__id, 0);
  EXPECT_TRUE(structures->isEmpty());
  // The host's watcher is stopped before the role changes; otherwise two watchers would report the
  // structures added below.
  watch->stop();
  Server::instance = nullptr;

  Client::instance = rt::make<Client>();
  watchIt();
  auto mine = structure();
  auto gone = structure("gone", 48);
  {
    ActionKeyScope acting(true);
    area->addStructure(mine, nullptr);
    area->addStructure(gone, nullptr);
  }
  // The structure leaves after it was noted but before the frame that announces it, so only the
  // other one may reach the queue.
  area->removeStructure(gone);
  frame();
  EXPECT_LT(mine->__id, 0) << "a joined game waits for the host";
  ASSERT_EQ(structures->length(), 1) << "a structure that left meanwhile is dropped";
  EXPECT_EQ(structures->at(0).as<NewStructure>()->structure, mine);
  EXPECT_TRUE(watch->unbuilt->items().empty());
  ASSERT_FALSE(sent.empty());
  // The list still holds what was sent in the host part of the test, so the request is looked for
  // at its end.
  auto request = rt::as<ev::RequestStructure>(sent.back());
  ASSERT_TRUE(request);
  EXPECT_EQ(request->structure, mine);
  EXPECT_EQ(request->area, area);
}

TEST_F(WatchAreaTest, AJoinedGameQueuesAWaitingObjectOnlyWithItsRequest) {
  Client::instance = rt::make<Client>();
  auto objects = rt::make<orvex::common::Dequeue>();
  watch = rt::make<WatchArea>(area, send, structures, objects);
  auto info = objects_test::thingInfo("<object id='box'/>");
  auto outer = objects_test::thing(info, 32, 16);
  auto inner = objects_test::thing(info, 32, 16);
  // The parent is set before the object is added, because the watcher decides during the add
  // whether to announce it.
  inner->parent = outer;
  {
    ActionKeyScope mine(true);
    area->addObject(inner);  // carried by another object: not announced by itself
    area->addObject(outer);
  }
  // No frame has run: an object is queued and requested during the add itself, whereas a structure
  // waits for the next frame. Were the carried object queued too, the queue would hold two entries
  // for one request, and a host's answer could be paired with the wrong object.
  ASSERT_EQ(objects->length(), 1) << "one entry per request, so the host's answers pair with them";
  EXPECT_EQ(objects->at(0).as<mining::network::NewObject>()->object, outer);
  // One request, for the outer object.
  ASSERT_EQ(sent.size(), 1u);
  auto request = rt::as<ev::RequestObject>(sent[0]);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->object, outer);
  EXPECT_EQ(request->area, area);
  EXPECT_TRUE(watch->unbuilt->items().empty());
  EXPECT_LT(outer->__id, 0) << "a joined game waits for the host";
}

TEST_F(WatchAreaTest, AnOwnerlessStructureOrObjectIsOnlyTraced) {
  Server::instance = nettest::recordingServer();
  watchIt();
  // Clearing after the watcher starts leaves only the traces caused by the two adds below.
  model_test::traces().clear();
  auto s = structure("rock");
  area->addStructure(s, nullptr);  // the flag clear, nobody in the area
  area->addObject(objects_test::thing(objects_test::thingInfo("<object id='stone'/>"), 32, 16));
  frame();
  EXPECT_LT(s->__id, 0) << "no id from the watcher";
  EXPECT_TRUE(watch->unbuilt->items().empty());
  // The lines are joined so that each message is found wherever it stands among the other traces.
  std::string all;
  for (const std::string& line : model_test::traces()) all += line + "\n";
  EXPECT_NE(all.find("Structure created without owner! rock"), std::string::npos) << all;
  EXPECT_NE(all.find("Object created without owner! stone"), std::string::npos) << all;
  EXPECT_FALSE(orvexfl::DeveloperConsole::instance && orvexfl::DeveloperConsole::instance->get_parent())
      << "the console stays shut for the player";
}

}  // namespace
