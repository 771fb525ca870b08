// Two games changing one place of the world at nearly the same time, and
// every game ending with the host's world:
//   - two joined games ask the host for structures on one spot: the first
//     is taken, the second is answered with the first's id (the same
//     structure) or refused (another structure that no longer fits), and
//     only the first goes on to the others;
//   - the joined game that lost keeps the winner's copy and takes its own
//     out of its world, and what it put into its own comes back to it; a
//     placed item the host refuses turns back into the item;
//   - two joined games set one tile cell at once: the host passes every
//     batch to every game, the sender included, in the order it applied
//     them, so each game ends with the value the host ended with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/NewObject.hpp"
#include "mining/network/NewStructure.hpp"
#include "mining/network/event/ReceiveObjectId.hpp"
#include "mining/network/event/ReceiveStructureId.hpp"
#include "mining/network/event/RequestStructure.hpp"
#include "mining/network/event/TileBatchEvent.hpp"
#include "mining/network/support/IdEventsFixture.hpp"
#include "mining/network/support/IdSessionFixture.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/ItemObject.hpp"
#include "mining/world/ItemObjectInfo.hpp"
#include "mining/world/ObjectInfo.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/io/Bytes.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Zlib.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::NewStructure;
using mining::network::WatchPlayer;
using mining::structure::Structure;
using mining::world::Area;
using nettest::Bytes;

constexpr int32_t kRefused = ev::ReceiveStructureId::REFUSED_ID;

void defineStructures() {
  objects_test::structureInfo("<structure id='post' width='16' height='16'/>");
  objects_test::structureInfo("<structure id='sign' width='16' height='16'/>");
  objects_test::structureInfo("<structure id='wide' width='32' height='16'/>");
  objects_test::structureInfo("<structure id='backdrop' width='32' height='16' back='true'/>");
  objects_test::structureInfo("<structure id='rock' width='32' height='16' remove='false'/>");
  objects_test::structureInfo("<structure id='crate' width='16' height='16' includeInventory='true'/>");
}

// A structure record as a request carries it: the area's id, the
// definition, the position, and the payload (the host's id as u24, or none).
Bytes record(int32_t area, const char* kind, int32_t x, int32_t y, const Bytes& payload = {}) {
  auto out = rt::make<rt::io::BytesOutput>();
  out->writeUInt16(area);
  out->writeStr(rt::String(kind));
  out->writeInt32(x);
  out->writeInt32(y);
  out->writeUInt16(static_cast<int32_t>(payload.size()));
  for (uint8_t b : payload) out->writeByte(b);
  return out->data();
}

int32_t structuresOf(const rt::Ref<Area>& a) {
  int32_t n = 0;
  for (const auto& b : a->structures->objectList->items())
    if (rt::as<Structure>(b)) ++n;
  return n;
}

// ---- at the host: a hosting session with bob and cid logged in ----

class ConcurrentPlacementHostTest : public nettest::IdSessionFixture {
 protected:
  void SetUp() override {
    IdSessionFixture::SetUp();
    defineStructures();
  }
  void place(const std::string& peer, const char* kind, int32_t x) {
    // The placing player stands by the place (the host checks the reach).
    if (auto p = app->remotePlayers->get(rt::String(peer == "1:100" ? "bob" : "cid")).as<mining::Player>()) {
      p->xPos = x;
      p->yTile = 48;
    }
    fromPeer(peer, nettest::deflated(ev::RequestStructure::CODE, record(start->__id, kind, x, 48)));
  }
  // The ids of the answers (code 46) among a peer's messages, and the
  // number of structure copies (code 45) it was sent.
  static std::vector<int32_t> answersTo(const nettest::RecordingSocket& s) {
    std::vector<int32_t> out;
    for (const Bytes& m : s.messages())
      if (m.size() == 4 && m[0] == ev::ReceiveStructureId::CODE) out.push_back(m[1] | (m[2] << 8) | (m[3] << 16));
    return out;
  }
  static int32_t copiesTo(const nettest::RecordingSocket& s) {
    int32_t n = 0;
    for (const Bytes& m : s.messages())
      if (!m.empty() && m[0] == ev::RequestStructure::CODE) ++n;
    return n;
  }
};

// What the host does with the second request for a place.
enum class Outcome { kSame, kRefused, kAccepted };

TEST_F(ConcurrentPlacementHostTest, TheSecondRequestForAPlaceTakenIsMatchedOrRefusedAndGoesNoFurther) {
  // Bob's request reaches the host first, cid's right after it; each case
  // has a stretch of the area of its own.
  const struct {
    const char* what;
    const char* first;
    const char* second;
    int32_t dx;  // the second's offset from the first, in pixels
    Outcome outcome;
  } cases[] = {
      {"the same structure on the same spot", "post", "post", 0, Outcome::kSame},
      {"another structure overlapping it", "post", "sign", 8, Outcome::kRefused},
      {"the same kind overlapping off the spot", "post", "post", 8, Outcome::kRefused},
      {"a small one inside a wide one", "wide", "post", 16, Outcome::kRefused},
      {"side by side: edges touching", "post", "sign", 16, Outcome::kAccepted},
      {"over a back structure", "backdrop", "post", 0, Outcome::kAccepted},
      {"over one that is never replaced", "rock", "post", 8, Outcome::kAccepted},
  };
  int32_t x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    x += 160;
    bob->stream.clear();
    cid->stream.clear();
    const int32_t before = structuresOf(start);
    place("1:100", c.first, x);
    const std::vector<int32_t> first = answersTo(*bob);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_NE(first[0], kRefused);
    EXPECT_EQ(copiesTo(*cid), 1) << "the first goes on to cid";
    bob->stream.clear();
    cid->stream.clear();

    place("1:200", c.second, x + c.dx);
    const std::vector<int32_t> second = answersTo(*cid);
    ASSERT_EQ(second.size(), 1u) << "every request is answered";
    switch (c.outcome) {
      case Outcome::kSame:
        EXPECT_EQ(second[0], first[0]) << "the first structure's id";
        break;
      case Outcome::kRefused:
        EXPECT_EQ(second[0], kRefused);
        break;
      case Outcome::kAccepted:
        EXPECT_NE(second[0], kRefused);
        EXPECT_NE(second[0], first[0]);
        break;
    }
    const bool accepted = c.outcome == Outcome::kAccepted;
    EXPECT_EQ(copiesTo(*bob), accepted ? 1 : 0) << "only a new structure reaches bob";
    EXPECT_EQ(structuresOf(start), before + (accepted ? 2 : 1)) << "the host's world";
    if (!accepted) {
      EXPECT_FALSE(Structure::getById(second[0]) && second[0] != first[0]) << "no id is used up";
    }
  }
}

// ---- on the joined game that lost ----

class ConcurrentPlacementJoinedTest : public nettest::IdEventsFixture {
 protected:
  void SetUp() override {
    IdEventsFixture::SetUp();
    Structure::resetIds();
    mining::item::ItemInfo::reset();
    defineStructures();
    mining::world::ObjectInfo::loadInfo(rt::make<mining::PlayerInfo>(
        rt::make<orvexfl::XmlPath>(areatest::xml("<player id='hero'/>"), rt::String(""))));
    mining::item::ItemInfo::loadItem(model_test::view("<item id='ore'/>"));
    ore = mining::item::ItemInfo::_get(rt::String("ore"));
    field = numbered(3);
  }
  void TearDown() override {
    for (const auto& p : pending) p->stop();
    pending.clear();
    field = nullptr;
    ore = nullptr;
    mining::item::ItemInfo::reset();
    IdEventsFixture::TearDown();
  }
  // This game's player, holding `n` ore.
  rt::Ref<mining::Player> holder(int32_t n) {
    auto type = rt::as<mining::PlayerInfo>(mining::world::ObjectInfo::_get(rt::String("hero")));
    auto p = rt::make<mining::Player>(nullptr, type, rt::Dynamic(), rt::Dynamic());
    if (!p->inventory) p->inventory = rt::make<mining::item::Inventory>();
    p->inventory->addItems(ore, n);
    return p;
  }
  // A structure this game placed in the field, waiting for its id.
  rt::Ref<Structure> placeWaiting(const rt::Ref<WatchPlayer>& watch, const char* kind, int32_t x) {
    auto s = rt::cast<Structure>(
        rt::cast<mining::structure::StructureInfo>(mining::structure::StructureInfo::_get(rt::String(kind)))
            ->create(x, 48));
    field->__addStructure(s, false);
    auto entry = rt::make<NewStructure>(s);
    pending.push_back(entry);
    watch->structure_queue->push(rt::Dynamic(entry));
    return s;
  }
  static Bytes copyFromHost(const char* kind, int32_t x, int32_t id) {
    return nettest::deflated(ev::RequestStructure::CODE, record(3, kind, x, 48, nettest::u24(id)));
  }

  rt::Ref<Area> field;
  rt::Ref<mining::item::ItemInfo> ore;
  std::vector<rt::Ref<NewStructure>> pending;
};

TEST_F(ConcurrentPlacementJoinedTest, TheLoserShowsTheWinnersStructureAndTakesItsOwnOut) {
  // The winner's copy arrives before the answer to this game's own request
  // (the host sent it first, on the same reliable channel).
  const struct {
    const char* what;
    const char* mine;
    int32_t x;
    int32_t answer;  // the host's answer; -2: the winner's id
  } cases[] = {
      {"the same structure: the host names the winner's", "crate", 32, -2},
      {"an overlapping one: refused", "sign", 40, kRefused},
  };
  int32_t next = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto watch = join();
    watch->player = holder(3);
    auto mine = placeWaiting(watch, c.mine, c.x);
    if (mine->inventory) {
      // Two ore moved into it while the answer was on its way.
      watch->player->inventory->addItems(ore, -2);
      mine->inventory->addItems(ore, 2);
    }
    const int32_t winnerId = next++;
    ASSERT_TRUE(receive(copyFromHost(c.mine == std::string("crate") ? "crate" : "post", 32, winnerId), nullptr));
    rt::Ref<Structure> theirs = Structure::getById(winnerId);
    ASSERT_TRUE(theirs);
    EXPECT_EQ(structuresOf(field), 2) << "for a moment both stand here";
    log.clear();
    receive(message(rt::make<ev::ReceiveStructureId>(c.answer == -2 ? winnerId : c.answer)), nullptr);
    EXPECT_FALSE(mine->getArea()) << "this game's own copy left its world";
    EXPECT_EQ(mine->__id, -1);
    EXPECT_EQ(Structure::getById(winnerId), theirs) << "the winner keeps its id";
    EXPECT_EQ(theirs->getArea(), rt::Ref<rt::Object>(field));
    EXPECT_EQ(structuresOf(field), 1);
    EXPECT_EQ(watch->player->inventory->getItemCount(ore), 3) << "nothing it put in is lost";
    for (const auto& e : log.sent) EXPECT_NE(e.code, 48) << "nothing the refused structure held goes out";
    field->removeStructure(theirs);
    theirs->__recycleId();
    watch->player = nullptr;
    mining::network::Client::instance->watch = nullptr;
    mining::network::Client::instance = nullptr;
  }
}

TEST_F(ConcurrentPlacementJoinedTest, WhatPlacingARefusedStructureCostComesBackOnceAndAnAcceptedOneKeepsIt) {
  // The planting code notes what a crop cost (the seed, the cost) as a
  // give-back; the host's answer decides whether it runs.
  const struct {
    const char* what;
    int32_t answer;
    int32_t givenBack;
  } cases[] = {{"refused", kRefused, 1}, {"accepted", 30, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto watch = join();
    auto mine = placeWaiting(watch, "post", 32);
    int32_t givenBack = 0;
    NewStructure::noteCost(mine, rt::nativeFunction([&givenBack](rt::Args) {
                             ++givenBack;
                             return rt::Dynamic();
                           }));
    receive(message(rt::make<ev::ReceiveStructureId>(c.answer)), nullptr);
    EXPECT_EQ(givenBack, c.givenBack);
    EXPECT_FALSE(NewStructure::giveBackCost(mine)) << "the note is gone either way";
    EXPECT_EQ(givenBack, c.givenBack);
    if (mine->getArea()) field->removeStructure(mine);
    mine->__recycleId();
    mining::network::Client::instance->watch = nullptr;
    mining::network::Client::instance = nullptr;
  }
}

TEST_F(ConcurrentPlacementJoinedTest, APlacedItemTheHostRefusesComesBackToThePlayer) {
  auto watch = join();
  watch->player = holder(0);
  auto info = rt::make<mining::world::ItemObjectInfo>(ore);
  auto placed = rt::as<mining::world::ItemObject>(info->create(rt::Dynamic(32), rt::Dynamic(48)));
  ASSERT_TRUE(placed);
  field->objects->add(placed);
  auto entry = rt::make<mining::network::NewObject>(placed);
  if (!entry->running()) entry->start();
  watch->object_queue->push(rt::Dynamic(entry));
  log.clear();
  receive(message(rt::make<ev::ReceiveObjectId>(kRefused)), nullptr);
  EXPECT_FALSE(placed->getArea()) << "it left this game's world";
  EXPECT_EQ(watch->player->inventory->getItemCount(ore), 1) << "the item spent on it is back";
  EXPECT_TRUE(log.sent.empty()) << "nothing about the refused object goes out";
  EXPECT_TRUE(watch->object_queue->isEmpty());
  entry->stop();
  watch->player = nullptr;
}

// ---- tiles: two games set one cell at once ----

class ConcurrentTileTest : public nettest::IdSessionFixture {
 protected:
  const ev::Users users = nettest::users({"ann", "bob", "cid"});
  // A batch from a joined game: one front cell of the start area.
  Bytes batch(int32_t x, int32_t y, int32_t value) const {
    return nettest::cat({{25}, startId(), {0xFF, 0xFF, 1}, {static_cast<uint8_t>(x), 0, static_cast<uint8_t>(y), 0},
                         {static_cast<uint8_t>(Area::BASE_LAYER), static_cast<uint8_t>(value)}});
  }
  // The values of the batches (code 25) a peer was sent for that cell, in
  // order.
  static std::vector<int32_t> batchesTo(const nettest::RecordingSocket& s) {
    std::vector<int32_t> out;
    for (const Bytes& m : s.messages())
      if (!m.empty() && m[0] == 25) out.push_back(m.back());
    return out;
  }
};

TEST_F(ConcurrentTileTest, EveryGameGetsEveryBatchInTheHostsOrderSoAllEndWithTheHostsValue) {
  const int32_t dirt = start->addTileIndex(rt::String("dirt"));
  const int32_t stone = start->addTileIndex(rt::String("stone"));
  // Bob set the cell to dirt and cid to stone, each in its own world, and
  // bob's batch reached the host first.
  fromPeer("1:100", batch(2, 3, dirt));
  fromPeer("1:200", batch(2, 3, stone));
  EXPECT_EQ(start->getTileId(2, 3, Area::BASE_LAYER), stone) << "the host applied both, cid's last";
  // Each game is sent both, its own one too, in the host's order.
  EXPECT_EQ(batchesTo(*bob), (std::vector<int32_t>{dirt, stone}));
  EXPECT_EQ(batchesTo(*cid), (std::vector<int32_t>{dirt, stone}));
  // Replayed over each joined game's own change, they leave the host's
  // value: bob's world (dirt) and cid's world (stone) both end with stone.
  const struct {
    const char* who;
    const nettest::RecordingSocket* socket;
    int32_t own;
  } games[] = {{"bob", bob.get(), dirt}, {"cid", cid.get(), stone}};
  for (const auto& g : games) {
    SCOPED_TRACE(g.who);
    auto world = rt::make<Area>(rt::String(), -1);
    ASSERT_EQ(world->addTileIndex(rt::String("dirt")), dirt);
    ASSERT_EQ(world->addTileIndex(rt::String("stone")), stone);
    world->setTile(2, 3, Area::BASE_LAYER, g.own);
    for (const Bytes& m : g.socket->messages()) {
      if (m.empty() || m[0] != 25) continue;
      auto e = rt::make<ev::TileBatchEvent>();
      e->read(rt::make<rt::io::BytesInput>(rt::make<rt::io::Bytes>(Bytes(m.begin() + 1, m.end()))), users);
      e->area = world;
      e->execute(nullptr);
    }
    EXPECT_EQ(world->getTileId(2, 3, Area::BASE_LAYER), start->getTileId(2, 3, Area::BASE_LAYER));
  }
}

}  // namespace
