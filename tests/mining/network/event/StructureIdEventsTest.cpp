// The structure id events: a joined game asks the host for the id of a
// structure it placed, the host answers every request (0xFFFFFF when it
// refuses) and forwards the accepted structure with its id to the others,
// and a removal travels under the id. Bodies, reading, validity and the
// replay on the host and on a joined game, through the session's framing
// with recording connections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/network/NewStructure.hpp"
#include "mining/network/event/ReceiveStructureId.hpp"
#include "mining/network/event/RemoveStructure.hpp"
#include "mining/network/event/RequestStructure.hpp"
#include "mining/network/support/HeldChange.hpp"
#include "mining/network/support/IdEventsFixture.hpp"
#include "mining/network/support/IdSessionFixture.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/io/Zlib.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::Client;
using mining::network::NewStructure;
using mining::network::Server;
using mining::network::WatchPlayer;
using mining::structure::Structure;
using mining::world::Area;
using nettest::Bytes;
using nettest::cat;
using nettest::str;

constexpr int32_t kRefused = ev::ReceiveStructureId::REFUSED_ID;

using StructureIdEventsChange = nettest::HeldChange<ev::StructureNetworkEvent, 48>;

class StructureIdEventsTest : public nettest::IdEventsFixture {
 protected:
  void SetUp() override {
    IdEventsFixture::SetUp();
    Structure::resetIds();
    objects_test::structureInfo("<structure id='post' width='16' height='16'/>");
    objects_test::structureInfo("<structure id='sign' width='16' height='16'/>");
    field = numbered(3);
    cave = numbered(4);
    added = rt::Subscription(Structure::__structure_ids, rt::Atom(Area::ADD_STRUCTURE),
                             rt::fn([this](rt::Ref<rt::Event>) { announced.push_back("add"); }));
    removed = rt::Subscription(Structure::__structure_ids, rt::Atom(Area::REM_STRUCTURE),
                               rt::fn([this](rt::Ref<rt::Event>) { announced.push_back("rem"); }));
  }
  void TearDown() override {
    added.clear();
    removed.clear();
    for (const auto& p : pending) p->stop();
    pending.clear();
    orvexfl::TouchAdapter::__is_action_key = false;
    field = cave = nullptr;
    IdEventsFixture::TearDown();
  }

  static rt::Ref<Structure> make(const char* kind, int32_t x = 32, int32_t y = 48) {
    return rt::cast<Structure>(
        rt::cast<mining::structure::StructureInfo>(mining::structure::StructureInfo::_get(rt::String(kind)))
            ->create(x, y));
  }
  // A structure standing in `where` with the id (-1: none).
  static rt::Ref<Structure> standing(const rt::Ref<Area>& where, int32_t id, const char* kind = "post", int32_t x = 32,
                                     int32_t y = 48) {
    auto s = make(kind, x, y);
    where->__addStructure(s, false);
    if (id >= 0) s->__loadId(id);
    return s;
  }
  static int32_t count(const rt::Ref<Area>& a) {
    int32_t n = 0;
    for (const auto& b : a->structures->objectList->items())
      if (rt::as<Structure>(b)) ++n;
    return n;
  }

  // The record of a structure as the host sends it (with its id, when it
  // has one), about area `area`.
  Bytes request(int32_t area, const char* kind, int32_t x, int32_t y, const Bytes& payload) {
    auto out = rt::make<rt::io::BytesOutput>();
    out->writeUInt16(area);
    out->writeStr(rt::String(kind));
    out->writeInt32(x);
    out->writeInt32(y);
    out->writeUInt16(static_cast<int32_t>(payload.size()));
    for (uint8_t b : payload) out->writeByte(b);
    return out->data();
  }
  // The body framed as a message of code 45.
  static Bytes requestMessage(const Bytes& body) { return nettest::deflated(45, body); }
  // A structure placed here by this game, waiting for its id, and one
  // change of it held meanwhile.
  rt::Ref<Structure> placeWaiting(const rt::Ref<WatchPlayer>& watch, const char* kind = "post", int32_t x = 32) {
    auto s = standing(field, -1, kind, x);
    auto entry = rt::make<NewStructure>(s);
    pending.push_back(entry);
    watch->structure_queue->push(rt::Dynamic(entry));
    (*entry->sendEvent)(rt::Dynamic(rt::make<StructureIdEventsChange>(s)));
    return s;
  }
  static std::vector<int32_t> answers(const nettest::RecordingConnection& c) {
    return IdEventsFixture::answers<ev::ReceiveStructureId>(c);
  }

  rt::Ref<Area> field, cave;
  std::vector<std::string> announced;
  rt::Subscription added, removed;
  std::vector<rt::Ref<NewStructure>> pending;
};

TEST_F(StructureIdEventsTest, EachEventAnswersItsCodeAndTheFlagsTheSessionAsks) {
  auto s = standing(field, 5);
  const struct {
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    bool compress, forward, sendTo;
  } cases[] = {
      {rt::make<ev::RequestStructure>(field, s), 45, true, true, true},
      {rt::make<ev::ReceiveStructureId>(5), 46, false, false, false},
      {rt::make<ev::RemoveStructure>(s), 47, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(c.event->compress(), c.compress);
    EXPECT_EQ(c.event->shouldForward(), c.forward);
    EXPECT_EQ(c.event->sendTo(rt::String("bob")), c.sendTo);
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_FALSE(c.event->blockSendEvents());
    EXPECT_EQ(c.event->getChannel(rt::String("bob"), users), 0);
    EXPECT_EQ(Server::events->get(c.code)->info(), c.event->__class());
  }
  // A read request goes no further until the host accepts it.
  auto back = nettest::readBody<ev::RequestStructure>(nettest::bodyOf(cases[0].event, users), users);
  EXPECT_FALSE(back->shouldForward());
}

TEST_F(StructureIdEventsTest, BodiesAreTheHeaderAndTheRecordOrTheId) {
  auto numbered = standing(field, 0x030201);
  auto waiting = standing(field, -1, "sign", -16, 80);
  const Bytes post = str("post"), at = {32, 0, 0, 0, 48, 0, 0, 0};
  const struct {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    Bytes body;
  } cases[] = {
      {"the host's copy ends with the id", rt::make<ev::RequestStructure>(field, numbered),
       cat({{3, 0}, post, at, {3, 0, 0x01, 0x02, 0x03}})},
      {"a joined game's request has none", rt::make<ev::RequestStructure>(field, waiting),
       cat({{3, 0}, str("sign"), {0xF0, 0xFF, 0xFF, 0xFF, 80, 0, 0, 0}, {0, 0}})},
      {"an answer", rt::make<ev::ReceiveStructureId>(0x030201), {0x01, 0x02, 0x03}},
      {"an id of 2^24 and above keeps its low 24 bits", rt::make<ev::ReceiveStructureId>(0x1000005), {5, 0, 0}},
      {"a refusal", rt::make<ev::ReceiveStructureId>(kRefused), {0xFF, 0xFF, 0xFF}},
      {"a removal", rt::make<ev::RemoveStructure>(numbered), {0x01, 0x02, 0x03}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nettest::bodyOf(c.event, users), c.body);
    const rt::ClassInfo* cls = c.event->__class();
    nettest::expectEveryCutThrows(c.body, [cls] { return rt::as<ev::NetworkEvent>(cls->createEmpty()); }, users);
  }
  // Answers and removals read back to the same body.
  for (const auto& c : {cases[2], cases[4], cases[5]}) {
    SCOPED_TRACE(c.what);
    auto back = rt::as<ev::NetworkEvent>(c.event->__class()->createEmpty());
    back->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(c.body)), users);
    EXPECT_EQ(nettest::bodyOf(back, users), c.body);
    EXPECT_TRUE(back->isValid());
  }
}

TEST_F(StructureIdEventsTest, AStructureWithoutARecordFailsTheWriteAndTheSessionSendsNothing) {
  auto s = standing(field, 2);
  s->info = nullptr;  // no definition id: the record list would end there
  for (bool before : {false, true}) {
    Area::__WRITE_IDS = before;
    auto e = rt::make<ev::RequestStructure>(field, s);
    EXPECT_THROW(nettest::bodyOf(e, users), rt::Throw);
    EXPECT_EQ(Area::__WRITE_IDS, before) << "the write-ids flag is put back on the way out";
    std::vector<uint8_t> m;
    EXPECT_FALSE(Server::frame(e, users, 0, m));
  }
  Area::__WRITE_IDS = false;
  nettest::bodyOf(rt::make<ev::RequestStructure>(field, standing(field, 3, "sign", 0, 0)), users);
  EXPECT_FALSE(Area::__WRITE_IDS);
}

TEST_F(StructureIdEventsTest, ReadingKeepsTheRecordsIdAsideAndResolvesAreaAndDefinition) {
  auto holder = standing(cave, 9);
  announced.clear();
  const struct {
    const char* what;
    Bytes body;
    bool area, structure;
    int32_t recordId;
  } cases[] = {
      {"a record with an id", request(3, "post", 32, 48, {9, 0, 0}), true, true, 9},
      {"a record without one", request(3, "post", 32, 48, {}), true, true, -1},
      {"an area no game numbered", request(8, "post", 32, 48, {9, 0, 0}), false, true, 9},
      {"a definition not registered", request(3, "tower", 32, 48, {9, 0, 0}), true, false, -1},
      {"no definition", cat({{3, 0}, {0xFF, 0xFF}}), true, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = nettest::readBody<ev::RequestStructure>(c.body, users);
    EXPECT_EQ(e->area != nullptr, c.area);
    EXPECT_EQ(e->structure != nullptr, c.structure);
    EXPECT_EQ(e->recordId, c.recordId);
    if (e->structure) {
      EXPECT_EQ(e->structure->__id, -1) << "nothing is registered while reading";
    }
    EXPECT_FALSE(e->shouldForward());
  }
  EXPECT_TRUE(announced.empty());
  EXPECT_EQ(Structure::getById(9), holder) << "the id still names the structure that holds it";
  // The record's own bytes, cut anywhere, fail the read.
  nettest::expectEveryCutThrows(request(3, "post", 32, 48, {9, 0, 0}), [] { return rt::make<ev::RequestStructure>(); },
                                users);
}

TEST_F(StructureIdEventsTest, AJoinedGameChecksAreaAndRecordTheHostTakesEveryRequestToAnswerIt) {
  const struct {
    const char* what;
    Bytes body;
    bool joined, host;
  } cases[] = {
      {"both known", request(3, "post", 32, 48, {}), true, true},
      {"an unknown area", request(8, "post", 32, 48, {}), false, true},
      {"an unknown definition", request(3, "tower", 32, 48, {}), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Client::instance = rt::make<Client>();
    EXPECT_EQ(nettest::readBody<ev::RequestStructure>(c.body, users)->isValid(), c.joined);
    Client::instance = nullptr;
    Server::instance = nettest::recordingServer();
    EXPECT_EQ(nettest::readBody<ev::RequestStructure>(c.body, users)->isValid(), c.host);
    Server::instance = nullptr;
  }
  // One made here is checked as made.
  Server::instance = nettest::recordingServer();
  EXPECT_TRUE(rt::make<ev::RequestStructure>(field, make("post"))->isValid());
  EXPECT_FALSE(rt::make<ev::RequestStructure>(nullptr, make("post"))->isValid());
}

// The host receives bob's request through its session: every request gets
// one answer on bob's connection; an accepted one is numbered by the host,
// stands in the host's area at once and goes on to the others with the id.
TEST_F(StructureIdEventsTest, TheHostAnswersEveryRequestAndForwardsOnlyANewStructure) {
  Server::instance = nettest::recordingServer();
  auto first = standing(field, -1);
  first->__assignId();  // id 0, as the host's area watcher numbers it
  auto other = standing(cave, -1, "sign", 500, 500);
  other->__assignId();  // id 1
  const struct {
    const char* what;
    Bytes body;
    int32_t answer;  // -2: a new id
    bool forwarded;
    rt::Ref<Area> where;
  } cases[] = {
      {"the same kind at the same place: the structure there", request(3, "post", 32, 48, {}), 0, false, field},
      {"the same place in another area", request(4, "post", 32, 48, {}), -2, true, cave},
      {"another kind at the same place: no room for it", request(3, "sign", 32, 48, {}), kRefused, false, field},
      {"the same kind elsewhere", request(3, "post", 64, 48, {}), -2, true, field},
      {"an id in the asker's record is ignored", request(3, "post", 96, 48, {1, 0, 0}), -2, true, field},
      {"an unknown area", request(8, "post", 32, 48, {}), kRefused, false, nullptr},
      {"an unknown definition", request(3, "tower", 32, 48, {}), kRefused, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nettest::RecordingConnection bob(rt::String("bob"), true);
    standIn("bob", c.where ? c.where : field, 32, 48);
    Server::instance->forwarded = rt::make<rt::DynArray>();
    const int32_t next = Structure::__current_id;
    const int32_t before = c.where ? count(c.where) : 0;
    auto e = rt::as<ev::RequestStructure>(receive(requestMessage(c.body), &bob));
    ASSERT_TRUE(e) << "executed";
    const int32_t expected = c.answer == -2 ? next : c.answer;
    EXPECT_EQ(answers(bob), std::vector<int32_t>{expected});
    EXPECT_EQ(e->shouldForward(), c.forwarded);
    EXPECT_EQ(Server::instance->forwardEvent(e, rt::String("bob")), c.forwarded);
    if (c.forwarded) {
      EXPECT_EQ(e->structure->__id, next);
      EXPECT_EQ(Structure::getById(next), e->structure);
      EXPECT_EQ(e->structure->getArea(), rt::Ref<rt::Object>(c.where)) << "in the host's area before any forward";
      EXPECT_EQ(count(c.where), before + 1);
      // The copy for the others ends with the host's id.
      const Bytes body = nettest::bodyOf(e, users);
      ASSERT_GE(body.size(), 3u);
      EXPECT_EQ(Bytes(body.end() - 3, body.end()), (Bytes{static_cast<uint8_t>(next), 0, 0}));
      e->afterForward(&bob);
      EXPECT_EQ(count(c.where), before + 1) << "added once";
    } else {
      EXPECT_EQ(Structure::__current_id, next) << "no id is used up";
      if (c.where) {
        EXPECT_EQ(count(c.where), before);
      }
    }
  }
  EXPECT_EQ(Structure::getById(0), first);
  EXPECT_EQ(Structure::getById(1), other) << "the asker's id did not take the entry over";
}

TEST_F(StructureIdEventsTest, TwoGamesPlacingOnOneSpotGetOneStructureAtTheHost) {
  Server::instance = nettest::recordingServer();
  nettest::RecordingConnection bob(rt::String("bob"), true), cid(rt::String("cid"), true);
  standIn("bob", field, 32, 48);
  standIn("cid", field, 48, 48);
  const Bytes both = requestMessage(request(3, "post", 32, 48, {}));
  auto won = rt::as<ev::RequestStructure>(receive(both, &bob));
  ASSERT_TRUE(won);
  EXPECT_TRUE(Server::instance->forwardEvent(won, rt::String("bob")));
  won->afterForward(&bob);
  auto lost = rt::as<ev::RequestStructure>(receive(both, &cid));
  ASSERT_TRUE(lost);
  EXPECT_FALSE(Server::instance->forwardEvent(lost, rt::String("cid")));
  EXPECT_EQ(answers(bob), std::vector<int32_t>{0});
  EXPECT_EQ(answers(cid), std::vector<int32_t>{0}) << "the second asker gets the first structure's id";
  EXPECT_EQ(count(field), 1);
  EXPECT_EQ(Server::instance->forwarded->length(), 1);
}

TEST_F(StructureIdEventsTest, TheHostRefusesARequestItCannotReadSoTheAskersQueueStaysPaired) {
  Server::instance = nettest::recordingServer();
  const Bytes whole = request(3, "post", 32, 48, {});
  const struct {
    const char* what;
    Bytes message;
  } cases[] = {
      {"a record cut short", requestMessage(Bytes(whole.begin(), whole.end() - 3))},
      {"only the area", requestMessage(Bytes(whole.begin(), whole.begin() + 2))},
      {"a body that does not inflate", Bytes{45, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nettest::RecordingConnection bob(rt::String("bob"), true);
    const int32_t next = Structure::__current_id;
    EXPECT_FALSE(receive(c.message, &bob));
    EXPECT_EQ(answers(bob), std::vector<int32_t>{static_cast<int32_t>(ev::RequestStructure::REFUSED_ID)});
    EXPECT_EQ(Structure::__current_id, next) << "no id is used up";
  }
  EXPECT_EQ(count(field), 0);
  // A joined game reading a cut record answers nobody.
  Server::instance = nullptr;
  join();
  nettest::RecordingConnection host(rt::String("host"), true);
  EXPECT_FALSE(receive(requestMessage(Bytes(whole.begin(), whole.end() - 3)), &host));
  EXPECT_TRUE(host.sent.empty());
}

TEST_F(StructureIdEventsTest, AJoinedGameRegistersTheHostsIdOnlyWhenItExecutesTheRecord) {
  join();
  auto holder = standing(cave, 6);
  announced.clear();
  const struct {
    const char* what;
    Bytes body;
    bool added;
  } cases[] = {
      {"the host's id", request(3, "post", 32, 48, {5, 0, 0}), true},
      {"no id: it would be asked for again", request(3, "post", 64, 48, {}), false},
      {"an id another structure holds here", request(3, "post", 96, 48, {6, 0, 0}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    announced.clear();
    const int32_t before = count(field);
    auto e = rt::as<ev::RequestStructure>(receive(requestMessage(c.body), nullptr));
    ASSERT_TRUE(e);
    EXPECT_EQ(count(field), before + (c.added ? 1 : 0));
    EXPECT_EQ(e->structure->getArea() != nullptr, c.added);
    EXPECT_EQ(announced, c.added ? std::vector<std::string>{"add"} : std::vector<std::string>{});
  }
  EXPECT_EQ(Structure::getById(5)->xPos, 32);
  EXPECT_EQ(Structure::getById(6), holder);
  // A record whose area or definition is unknown is not executed at all.
  EXPECT_FALSE(receive(requestMessage(request(8, "post", 32, 48, {7, 0, 0})), nullptr));
  EXPECT_FALSE(Structure::getById(7));
}

TEST_F(StructureIdEventsTest, AnswersPairWithTheWaitingStructuresInOrder) {
  auto watch = join();
  auto a = placeWaiting(watch, "post", 0);
  auto b = placeWaiting(watch, "post", 16);
  auto c = placeWaiting(watch, "post", 32);
  for (int32_t id : {11, 12, 13}) EXPECT_TRUE(receive(message(rt::make<ev::ReceiveStructureId>(id)), nullptr));
  // Each one's held change goes out with its id.
  ASSERT_EQ(log.sent.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(log.sent[i].body, (Bytes{static_cast<uint8_t>(11 + i), 0, 0}));
  EXPECT_EQ(a->__id, 11);
  EXPECT_EQ(b->__id, 12);
  EXPECT_EQ(c->__id, 13);
  EXPECT_TRUE(watch->structure_queue->isEmpty());
  // Nothing waits: a further answer changes nothing.
  receive(message(rt::make<ev::ReceiveStructureId>(14)), nullptr);
  EXPECT_FALSE(Structure::getById(14));
}

TEST_F(StructureIdEventsTest, ARefusalOrALostRaceTakesTheWaitingStructureOutOfTheWorld) {
  const struct {
    const char* what;
    bool race;
  } cases[] = {{"refused", false}, {"the id names another game's structure here", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto watch = join();
    auto mine = placeWaiting(watch);
    rt::Ref<Structure> theirs;
    int32_t answer = kRefused;
    if (c.race) {
      // The winner's copy arrives first, then the answer naming it.
      receive(requestMessage(request(3, "post", 32, 48, {20, 0, 0})), nullptr);
      theirs = Structure::getById(20);
      ASSERT_TRUE(theirs);
      answer = 20;
    }
    log.clear();
    EXPECT_TRUE(receive(message(rt::make<ev::ReceiveStructureId>(answer)), nullptr));
    EXPECT_EQ(mine->__id, -1);
    EXPECT_FALSE(mine->getArea()) << "the loser's own structure is removed";
    EXPECT_TRUE(log.sent.empty()) << "nothing it held goes out";
    EXPECT_TRUE(watch->structure_queue->isEmpty());
    if (theirs) {
      EXPECT_EQ(Structure::getById(20), theirs);
      EXPECT_EQ(theirs->getArea(), rt::Ref<rt::Object>(field));
      field->removeStructure(theirs);
      theirs->__recycleId();
    }
    Client::instance->watch = nullptr;
    Client::instance = nullptr;
  }
}

TEST_F(StructureIdEventsTest, AnAnswerOnTheHostOrWithoutAWatcherChangesNothing) {
  auto watch = join();
  auto mine = placeWaiting(watch);
  Client::instance->watch = nullptr;
  receive(message(rt::make<ev::ReceiveStructureId>(3)), nullptr);
  Client::instance->watch = watch;
  Client::instance = nullptr;
  Server::instance = nettest::recordingServer();
  receive(message(rt::make<ev::ReceiveStructureId>(3)), nullptr);
  EXPECT_EQ(mine->__id, -1);
  EXPECT_EQ(watch->structure_queue->length(), 1);
  EXPECT_FALSE(Structure::getById(3));
}

TEST_F(StructureIdEventsTest, ARemovalGivesTheIdUpAndTakesTheStructureOutOfItsArea) {
  const struct {
    const char* what;
    bool inArea;
  } cases[] = {{"in an area", true}, {"in no area: only the id", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = c.inArea ? standing(field, 8) : make("post");
    if (!c.inArea) s->__loadId(8);
    const int32_t before = count(field);
    announced.clear();
    EXPECT_TRUE(receive(message(rt::make<ev::RemoveStructure>(s)), nullptr));
    EXPECT_EQ(s->__id, -1);
    EXPECT_FALSE(Structure::getById(8));
    EXPECT_FALSE(s->getArea());
    EXPECT_EQ(count(field), before - (c.inArea ? 1 : 0));
    EXPECT_EQ(announced, std::vector<std::string>{"rem"});
  }
  // An id that names nothing here is dropped unexecuted.
  EXPECT_FALSE(receive(Bytes{47, 8, 0, 0}, nullptr));
}

TEST_F(StructureIdEventsTest, TheHostForwardsARemovalUnderTheIdItArrivedWith) {
  Server::instance = nettest::recordingServer();
  auto s = standing(field, 0x010203);
  nettest::RecordingConnection bob(rt::String("bob"), true);
  standIn("bob", field, 32, 48);
  auto e = receive(message(rt::make<ev::RemoveStructure>(s)), &bob);
  ASSERT_TRUE(e);
  EXPECT_EQ(s->__id, -1);
  EXPECT_TRUE(Server::instance->forwardEvent(e, rt::String("bob")));
  EXPECT_EQ(nettest::bodyOf(e, users), (Bytes{0x03, 0x02, 0x01})) << "the forwarded copy still names it";
  // Not forwarded when it named nothing.
  EXPECT_FALSE(receive(message(rt::make<ev::RemoveStructure>(make("post"))), &bob));
}

TEST_F(StructureIdEventsTest, AnIdIsReleasedOnlyWhileItStillNamesThatStructure) {
  auto stale = standing(field, 4);
  auto current = standing(cave, -1, "sign");
  current->__loadId(4);  // took the id over since
  ASSERT_EQ(Structure::getById(4), current);
  rt::make<ev::RemoveStructure>(stale)->run(nullptr);
  EXPECT_EQ(Structure::getById(4), current);
  EXPECT_EQ(current->__id, 4);
  EXPECT_FALSE(stale->getArea());
}

// The whole flow on a hosting session with two logged-in peers: bob's
// request is answered to bob alone and reaches cid with the host's id; cid's
// request for the same spot is answered with that id and goes nowhere; bob's
// removal reaches cid under the id.
class StructureIdSessionTest : public nettest::IdSessionFixture {
 protected:
  void SetUp() override {
    IdSessionFixture::SetUp();
    objects_test::structureInfo("<structure id='post' width='16' height='16'/>");
  }
  static Bytes deflated(const Bytes& body) { return nettest::deflated(45, body); }
  Bytes placed(int32_t x) const {
    return cat({startId(), str("post"), {static_cast<uint8_t>(x), 0, 0, 0, 48, 0, 0, 0}, {0, 0}});
  }
  int32_t structuresAtHost() const {
    int32_t n = 0;
    for (const auto& b : start->structures->objectList->items())
      if (rt::as<Structure>(b)) ++n;
    return n;
  }

};

TEST_F(StructureIdSessionTest, RequestAnswerRaceAndRemovalTravelBetweenThePeers) {
  const int32_t id = Structure::__current_id;
  const Bytes idBytes = nettest::u24(id);
  fromPeer("1:100", deflated(placed(32)));
  ASSERT_EQ(bob->messages().size(), 1u);
  EXPECT_EQ(bob->messages()[0], cat({{46}, idBytes}));
  ASSERT_EQ(cid->messages().size(), 1u);
  const Bytes copy = cid->messages()[0];
  ASSERT_GE(copy.size(), 2u);
  EXPECT_EQ(copy[0], 45);
  const Bytes body = rt::io::Zlib::inflate(copy.data() + 1, copy.size() - 1, rt::io::Zlib::Format::Zlib, 1 << 20);
  const Bytes asked = placed(32);
  EXPECT_EQ(body, cat({Bytes(asked.begin(), asked.end() - 2), {3, 0}, idBytes}))
      << "the copy for the others carries the host's id";
  EXPECT_EQ(structuresAtHost(), 1);
  ASSERT_TRUE(Structure::getById(id));

  bob->stream.clear();
  cid->stream.clear();
  fromPeer("1:200", deflated(placed(32)));
  ASSERT_EQ(cid->messages().size(), 1u);
  EXPECT_EQ(cid->messages()[0], cat({{46}, idBytes})) << "the later asker gets the first structure's id";
  EXPECT_TRUE(bob->messages().empty());
  EXPECT_EQ(structuresAtHost(), 1);

  // Refused: an area the host does not have.
  cid->stream.clear();
  fromPeer("1:200", deflated(cat({{0x77, 0x77}, str("post"), {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0}})));
  ASSERT_EQ(cid->messages().size(), 1u);
  EXPECT_EQ(cid->messages()[0], (Bytes{46, 0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(bob->messages().empty());

  cid->stream.clear();
  fromPeer("1:100", cat({{47}, idBytes}));
  ASSERT_EQ(cid->messages().size(), 1u);
  EXPECT_EQ(cid->messages()[0], cat({{47}, idBytes}));
  EXPECT_TRUE(bob->messages().empty());
  EXPECT_EQ(structuresAtHost(), 0);
  EXPECT_FALSE(Structure::getById(id));
}

}  // namespace
