// The object id events: a joined game sends the host the record of an object
// it made, the host answers every request on the asking connection alone
// (one id per sub-object and object, 0xFFFFFF when it refuses), forwards the
// object with its id to the other games and only then adds it to its area;
// a joined game pairs each answer with its oldest waiting object. Bodies,
// reading, validity and the replay on the host and on a joined game, through
// the session's framing with recording connections, and between peers of a
// hosting session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/enemy/Enemy.hpp"
#include "mining/network/NewObject.hpp"
#include "mining/network/event/ObjectNetworkEvent.hpp"
#include "mining/network/event/ReceiveObjectId.hpp"
#include "mining/network/event/RequestObject.hpp"
#include "mining/network/support/HeldChange.hpp"
#include "mining/network/support/IdEventsFixture.hpp"
#include "mining/network/support/IdSessionFixture.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "runtime/io/BytesOutput.hpp"
#include "runtime/io/Zlib.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::Client;
using mining::network::NewObject;
using mining::network::Server;
using mining::network::WatchPlayer;
using mining::world::Area;
using WObject = mining::world::Object;
using nettest::Bytes;
using nettest::u24;

constexpr int32_t kRefused = ev::ReceiveObjectId::REFUSED_ID;

using Change = nettest::HeldChange<ev::ObjectNetworkEvent, 69>;

class ObjectIdEventsTest : public nettest::IdEventsFixture {
 protected:
  void SetUp() override {
    IdEventsFixture::SetUp();
    WObject::resetIds();
    box = objects_test::thingInfo("<object id='box'/>");
    field = numbered(3);
  }
  void TearDown() override {
    for (const auto& p : pending) p->stop();
    pending.clear();
    field = nullptr;
    IdEventsFixture::TearDown();
  }

  rt::Ref<WObject> thing(int32_t x = 32, int32_t id = -1) {
    auto o = rt::Ref<WObject>(objects_test::thing(box, x, 16));
    if (id >= 0) o->__loadId(id);
    return o;
  }
  static int32_t count(const rt::Ref<Area>& a) { return a->objects->objectList->length(); }

  // A request body framed as a message of code 64.
  static Bytes requestMessage(const Bytes& body) { return nettest::deflated(64, body); }
  // The request body of a box at x in area `area`, with the id (-1: none).
  // The sending game's object is not registered here: the id is only its
  // own.
  Bytes requestBody(int32_t area, int32_t x, int32_t id = -1) {
    auto o = thing(x);
    o->__id = id;
    Bytes body = nettest::bodyOf(rt::make<ev::RequestObject>(field, o), users);
    body[0] = static_cast<uint8_t>(area);
    body[1] = static_cast<uint8_t>(area >> 8);
    o->__id = -1;
    return body;
  }
  static std::vector<int32_t> answers(const nettest::RecordingConnection& c) {
    return IdEventsFixture::answers<ev::ReceiveObjectId>(c);
  }
  // An object made here in `field`, waiting for its id, and one change of it
  // held meanwhile.
  rt::Ref<WObject> makeWaiting(const rt::Ref<WatchPlayer>& watch, int32_t x) {
    auto o = thing(x);
    field->objects->add(o);
    auto entry = rt::make<NewObject>(o);
    if (!entry->running()) entry->start();
    pending.push_back(entry);
    watch->object_queue->push(rt::Dynamic(entry));
    (*entry->sendEvent)(rt::Dynamic(rt::make<Change>(o)));
    return o;
  }

  rt::Ref<objects_test::ThingInfo> box;
  rt::Ref<Area> field;
  std::vector<rt::Ref<NewObject>> pending;
};

TEST_F(ObjectIdEventsTest, EachEventAnswersItsCodeAndTheFlagsTheSessionAsks) {
  const struct {
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    bool compress, forward, sendTo;
  } cases[] = {
      {rt::make<ev::RequestObject>(field, thing()), 64, true, true, true},
      {rt::make<ev::ReceiveObjectId>(5), 65, false, false, false},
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
}

TEST_F(ObjectIdEventsTest, BodiesAreTheHeaderAndTheForcedRecordOrTheLow24BitsOfTheId) {
  // A definition that says its objects are not saved still travels whole.
  auto unsaved = objects_test::thingInfo("<object id='mist' save='false'/>");
  for (const bool withId : {false, true}) {
    SCOPED_TRACE(withId);
    auto o = rt::Ref<WObject>(objects_test::thing(unsaved, 48, 16));
    if (withId) o->__loadId(0x010203);
    auto record = rt::make<rt::io::BytesOutput>();
    {
      Area::WritingIds ids;
      WObject::save(o, record, true);
    }
    ASSERT_GT(record->length(), 0);
    const Bytes body = nettest::bodyOf(rt::make<ev::RequestObject>(field, o), users);
    EXPECT_EQ(body, nettest::cat({{3, 0}, record->data()}));
    EXPECT_EQ(Bytes(body.end() - 3, body.end()) == (Bytes{3, 2, 1}), withId);
    EXPECT_FALSE(Area::__WRITE_IDS) << "the flag is put back";
    o->__recycleId();
  }
  // A write inside a caller that set the flag leaves it set.
  Area::__WRITE_IDS = true;
  nettest::bodyOf(rt::make<ev::RequestObject>(field, thing()), users);
  EXPECT_TRUE(Area::__WRITE_IDS);
  Area::__WRITE_IDS = false;
  // A record that cannot be written fails the write, the flag put back.
  auto longId = objects_test::thingInfo("<object id='" + std::string(0x10000, 'x') + "'/>");
  auto bad = rt::make<ev::RequestObject>(field, rt::Ref<WObject>(objects_test::thing(longId, 0, 0)));
  std::vector<uint8_t> m;
  EXPECT_FALSE(Server::frame(bad, users, 0, m));
  EXPECT_FALSE(Area::__WRITE_IDS);
  // Ids travel as 24 bits.
  const struct {
    int32_t id;
    Bytes body;
  } ids[] = {{5, {5, 0, 0}}, {0xFFFFFE, {0xFE, 0xFF, 0xFF}}, {0x1000005, {5, 0, 0}}};
  for (const auto& c : ids) {
    EXPECT_EQ(nettest::bodyOf(rt::make<ev::ReceiveObjectId>(c.id), users), c.body) << c.id;
    auto back = rt::make<ev::ReceiveObjectId>();
    back->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(c.body.data(), c.body.size())), users);
    EXPECT_EQ(back->id, c.id & 0xFFFFFF);
  }
}

TEST_F(ObjectIdEventsTest, EveryTruncatedBodyThrowsWhileReading) {
  const Bytes whole = requestBody(3, 32, 7);
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    auto e = rt::make<ev::RequestObject>();
    EXPECT_ANY_THROW(e->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(whole.data(), n)), users));
  }
  for (size_t n = 0; n < 3; ++n) {
    auto e = rt::make<ev::ReceiveObjectId>();
    const Bytes id = {1, 2, 3};
    EXPECT_ANY_THROW(e->read(rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(id.data(), n)), users));
  }
}

TEST_F(ObjectIdEventsTest, TheHostGivesTheIdAnswersTheAskerAndAddsTheObjectOnlyAfterTheForward) {
  Server::instance = nettest::recordingServer();
  nettest::RecordingConnection bob(rt::String("bob"), true);
  standIn("bob", field, 32, 0);
  standIn("cid", field, 64, 40);
  const int32_t next = WObject::__current_id;
  auto e = rt::as<ev::RequestObject>(receive(requestMessage(requestBody(3, 32)), &bob));
  ASSERT_TRUE(e) << "executed";
  EXPECT_EQ(answers(bob), std::vector<int32_t>{next});
  EXPECT_EQ(e->object->__id, next);
  EXPECT_EQ(WObject::getById(next), e->object);
  EXPECT_EQ(e->object->__owner, rt::String("bob"));
  EXPECT_EQ(count(field), 0) << "not in the host's area before the forward";
  ASSERT_TRUE(e->shouldForward());
  EXPECT_TRUE(Server::instance->forwardEvent(e, rt::String("bob")));
  EXPECT_EQ(Server::instance->excluded->get(0).toString(), rt::String("bob")) << "not back to the asker";
  // The copy for the others ends its record with the host's id.
  const Bytes body = nettest::bodyOf(e, users);
  EXPECT_EQ(Bytes(body.end() - 3, body.end()), u24(next));
  e->afterForward(&bob);
  EXPECT_EQ(count(field), 1);
  EXPECT_EQ(e->object->getArea(), rt::Ref<rt::Object>(field));
  e->afterForward(&bob);
  EXPECT_EQ(count(field), 1) << "added once";

  // An object that already has an id keeps it, and the answer repeats it.
  nettest::RecordingConnection cid(rt::String("cid"), true);
  auto again = rt::as<ev::RequestObject>(receive(requestMessage(requestBody(3, 64, 40)), &cid));
  ASSERT_TRUE(again);
  EXPECT_EQ(answers(cid), std::vector<int32_t>{40});
  EXPECT_EQ(again->object->__id, 40);
  EXPECT_EQ(WObject::__current_id, next + 1) << "no id is used up";

  // An id another live object holds is not taken over: the object is
  // numbered afresh.
  auto holder = thing(0, 41);
  nettest::RecordingConnection dan(rt::String("cid"), true);
  auto clash = rt::as<ev::RequestObject>(receive(requestMessage(requestBody(3, 96, 41)), &dan));
  ASSERT_TRUE(clash);
  EXPECT_EQ(answers(dan), std::vector<int32_t>{next + 1});
  EXPECT_EQ(clash->object->__id, next + 1);
  EXPECT_EQ(WObject::getById(41), holder);
}

TEST_F(ObjectIdEventsTest, TheHostAnswersEveryRequestItRefusesOrCannotRead) {
  Server::instance = nettest::recordingServer();
  const Bytes whole = requestBody(3, 32);
  const struct {
    const char* what;
    Bytes message;
  } cases[] = {
      {"an unknown area", requestMessage(requestBody(8, 32))},
      {"an unknown definition", requestMessage(nettest::cat({{3, 0}, nettest::str("tower"), Bytes(10, 0)}))},
      {"the end of a list in place of a record", requestMessage({3, 0, 0xFF, 0xFF})},
      {"a record cut short", requestMessage(Bytes(whole.begin(), whole.end() - 1))},
      {"only the area", requestMessage(Bytes(whole.begin(), whole.begin() + 2))},
      {"a body that does not inflate", Bytes{64, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nettest::RecordingConnection bob(rt::String("bob"), true);
    const int32_t next = WObject::__current_id;
    if (auto e = receive(c.message, &bob)) { EXPECT_FALSE(e->shouldForward()) << "goes no further"; }
    EXPECT_EQ(answers(bob), std::vector<int32_t>{kRefused});
    EXPECT_EQ(WObject::__current_id, next) << "no id is used up";
  }
  EXPECT_EQ(count(field), 0);
  // A refused record that carried an id takes no entry, nor a live object's.
  auto holder = thing(0, 6);
  nettest::RecordingConnection bob(rt::String("bob"), true);
  receive(requestMessage(requestBody(8, 32, 9)), &bob);
  receive(requestMessage(requestBody(8, 32, 6)), &bob);
  EXPECT_FALSE(WObject::getById(9));
  EXPECT_EQ(WObject::getById(6), holder);
  EXPECT_EQ(holder->__id, 6);
  // A joined game reading a cut record answers nobody.
  Server::instance = nullptr;
  join();
  nettest::RecordingConnection host(rt::String("host"), true);
  EXPECT_FALSE(receive(requestMessage(Bytes(whole.begin(), whole.end() - 1)), &host));
  EXPECT_TRUE(host.sent.empty());
}

TEST_F(ObjectIdEventsTest, AnEnemysSubObjectsAreNumberedAndAnsweredFirstDepthFirst) {
  Server::instance = nettest::recordingServer();
  auto enemy = rt::make<mining::enemy::Enemy>(rt::EmptyTag{});
  auto inner = rt::make<mining::enemy::Enemy>(rt::EmptyTag{});
  auto deep = thing(0), second = thing(16), third = thing(48);
  inner->subobjects = rt::make<rt::Array<rt::Ref<WObject>>>();
  inner->subobjects->push(deep);
  enemy->subobjects = rt::make<rt::Array<rt::Ref<WObject>>>();
  for (const rt::Ref<WObject>& sub : {rt::Ref<WObject>(inner), second, third}) enemy->subobjects->push(sub);
  const struct {
    const char* what;
    int32_t enemyId;
  } cases[] = {{"a new enemy", -1}, {"an enemy with an id, parts without", 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const rt::Ref<WObject>& o : {rt::Ref<WObject>(enemy), rt::Ref<WObject>(inner), deep, second, third})
      o->__recycleId();
    if (c.enemyId >= 0) enemy->__loadId(c.enemyId);
    const int32_t n = WObject::__current_id;
    nettest::RecordingConnection bob(rt::String("bob"), true);
    auto e = rt::make<ev::RequestObject>(field, rt::Ref<WObject>(enemy));
    e->execute(&bob);
    const int32_t own = c.enemyId >= 0 ? c.enemyId : n + 4;
    EXPECT_EQ(answers(bob), (std::vector<int32_t>{n, n + 1, n + 2, n + 3, own}));
    EXPECT_EQ(deep->__id, n);
    EXPECT_EQ(inner->__id, n + 1);
    EXPECT_EQ(second->__id, n + 2);
    EXPECT_EQ(third->__id, n + 3);
    EXPECT_EQ(enemy->__id, own);
  }
  inner->subobjects = nullptr;
  enemy->subobjects = nullptr;
}

TEST_F(ObjectIdEventsTest, AJoinedGameAddsTheHostsObjectWithItsIdOnly) {
  join();
  const struct {
    const char* what;
    Bytes body;
    bool added;
  } cases[] = {
      {"the host's id", requestBody(3, 32, 5), true},
      {"no id: it would be asked for again", requestBody(3, 64), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t before = count(field);
    auto e = rt::as<ev::RequestObject>(receive(requestMessage(c.body), nullptr));
    ASSERT_TRUE(e);
    EXPECT_EQ(count(field), before + (c.added ? 1 : 0));
    EXPECT_EQ(e->object->getArea() != nullptr, c.added);
  }
  ASSERT_TRUE(WObject::getById(5));
  EXPECT_EQ(WObject::getById(5)->xPos, 32);
  // A record whose area is unknown is not executed at all.
  EXPECT_FALSE(receive(requestMessage(requestBody(8, 32, 7)), nullptr));
}

TEST_F(ObjectIdEventsTest, AnswersPairWithTheWaitingObjectsInOrderAndARefusalDropsItsObject) {
  auto watch = join();
  auto a = makeWaiting(watch, 0);
  auto b = makeWaiting(watch, 16);
  auto c = makeWaiting(watch, 32);
  for (int32_t id : {11, kRefused, 13}) EXPECT_TRUE(receive(message(rt::make<ev::ReceiveObjectId>(id)), nullptr));
  // The held changes of the two accepted objects go out with their ids; the
  // refused one's never.
  ASSERT_EQ(log.sent.size(), 2u);
  EXPECT_EQ(log.sent[0].body, u24(11));
  EXPECT_EQ(log.sent[1].body, u24(13));
  EXPECT_EQ(a->__id, 11);
  EXPECT_LT(b->__id, 0);
  EXPECT_FALSE(b->getArea()) << "the refused object leaves its area";
  EXPECT_EQ(c->__id, 13);
  EXPECT_EQ(count(field), 2);
  EXPECT_TRUE(watch->object_queue->isEmpty());
  // Nothing waits: a further answer changes nothing.
  receive(message(rt::make<ev::ReceiveObjectId>(14)), nullptr);
  EXPECT_FALSE(WObject::getById(14));
  // Without a watcher, or on the host, an answer does nothing.
  Client::instance->watch = nullptr;
  EXPECT_NO_THROW(receive(message(rt::make<ev::ReceiveObjectId>(15)), nullptr));
  Client::instance = nullptr;
  EXPECT_NO_THROW(receive(message(rt::make<ev::ReceiveObjectId>(16)), nullptr));
  EXPECT_FALSE(WObject::getById(15));
  EXPECT_FALSE(WObject::getById(16));
}

// Three games: the host and two joined games, bob and cid. bob's request is
// answered to bob alone and reaches cid with the host's id, the host adds the
// object to its area; a request the host cannot take is refused to its asker.
class ObjectIdSessionTest : public nettest::IdSessionFixture {
 protected:
  void SetUp() override {
    IdSessionFixture::SetUp();
    box = objects_test::thingInfo("<object id='box'/>");
  }
  // A message of code 64 for a new box at x in the area with that id.
  Bytes made(int32_t area, int32_t x) {
    auto o = rt::Ref<WObject>(objects_test::thing(box, x, 16));
    const Bytes body = nettest::bodyOf(rt::make<ev::RequestObject>(start, o), {});
    return nettest::deflated(64, nettest::cat({{static_cast<uint8_t>(area), static_cast<uint8_t>(area >> 8)},
                                               Bytes(body.begin() + 2, body.end())}));
  }
  int32_t boxesAtHost() const {
    int32_t n = 0;
    for (const auto& b : start->objects->objectList->items())
      if (auto o = rt::as<WObject>(b); o && o->infoId() == rt::String("box")) ++n;
    return n;
  }

  rt::Ref<objects_test::ThingInfo> box;
};

TEST_F(ObjectIdSessionTest, ARequestIsAnsweredToItsAskerAndReachesTheOthersWithTheId) {
  const int32_t id = WObject::__current_id;
  fromPeer("1:100", made(start->__id, 32));
  ASSERT_EQ(bob->messages().size(), 1u);
  EXPECT_EQ(bob->messages()[0], nettest::cat({{65}, u24(id)}));
  ASSERT_EQ(cid->messages().size(), 1u);
  const Bytes copy = cid->messages()[0];
  ASSERT_GE(copy.size(), 2u);
  EXPECT_EQ(copy[0], 64);
  const Bytes body = rt::io::Zlib::inflate(copy.data() + 1, copy.size() - 1, rt::io::Zlib::Format::Zlib, 1 << 20);
  ASSERT_GE(body.size(), 3u);
  EXPECT_EQ(Bytes(body.end() - 3, body.end()), u24(id)) << "the copy for the others carries the host's id";
  EXPECT_EQ(boxesAtHost(), 1);
  ASSERT_TRUE(WObject::getById(id));
  EXPECT_EQ(WObject::getById(id)->__owner, rt::String("bob"));

  // Refused: an area the host does not have.
  bob->stream.clear();
  cid->stream.clear();
  fromPeer("1:200", made(0x7777, 0));
  ASSERT_EQ(cid->messages().size(), 1u);
  EXPECT_EQ(cid->messages()[0], (Bytes{65, 0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(bob->messages().empty());
  EXPECT_EQ(boxesAtHost(), 1);
}

TEST_F(ObjectIdSessionTest, AnAcceptedObjectJoinsTheHostsAreaWhenItsForwardIsNotPosted) {
  const int32_t id = WObject::__current_id;
  {
    // The forward is dropped, as every send is while a blocking replay runs.
    nettest::SendBlock block;
    fromPeer("1:100", made(start->__id, 32));
  }
  ASSERT_EQ(bob->messages().size(), 1u);
  EXPECT_EQ(bob->messages()[0], nettest::cat({{65}, u24(id)})) << "the asker has its answer";
  EXPECT_TRUE(cid->messages().empty()) << "nothing was forwarded";
  EXPECT_EQ(boxesAtHost(), 1);
  ASSERT_TRUE(WObject::getById(id));
  EXPECT_EQ(WObject::getById(id)->getArea(), rt::Ref<rt::Object>(start));
}

// One joined game alone: the host has no other game to forward its request
// to, and still adds the object to its own area.
class ObjectIdAloneTest : public ObjectIdSessionTest {
 protected:
  bool withCid() const override { return false; }
};

TEST_F(ObjectIdAloneTest, TheHostAddsTheObjectOfTheOnlyJoinedGameToItsOwnArea) {
  const int32_t id = WObject::__current_id;
  fromPeer("1:100", made(start->__id, 32));
  ASSERT_EQ(bob->messages().size(), 1u);
  EXPECT_EQ(bob->messages()[0], nettest::cat({{65}, u24(id)}));
  EXPECT_EQ(boxesAtHost(), 1);
  ASSERT_TRUE(WObject::getById(id));
  EXPECT_EQ(WObject::getById(id)->getArea(), rt::Ref<rt::Object>(start));
  EXPECT_EQ(WObject::getById(id)->__owner, rt::String("bob"));
}

}  // namespace
