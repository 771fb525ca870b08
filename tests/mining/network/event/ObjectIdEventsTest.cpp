// The object id events and the object item events: a joined game asks the
// host for the id of an object it made, the host answers every request (a
// refusal too, so the asker's queue stays paired), forwards the accepted
// object and puts it into its own area only after the forward; what an
// object's inventory holds travels as an absolute count. Bodies, reading and
// the replay through the session's framing with recording connections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/OItemEvent.hpp"
#include "mining/network/event/OItemRename.hpp"
#include "mining/network/event/ReceiveObjectId.hpp"
#include "mining/network/event/RequestObject.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/ObjectLayer.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvex/pack/AABBObjectList.hpp"
#include "runtime/io/Zlib.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::Server;
using mining::world::Area;
using mining::world::Object;
using nettest::Bytes;
using nettest::cat;
using nettest::str;

// A world object with an inventory of its own that the watchers follow.
class Box : public objects_test::Thing {
 public:
  RT_CLASS(Box)
  Box() = default;
  rt::Ref<mining::item::Inventory> held = rt::make<mining::item::Inventory>();
  rt::Dynamic getWatchInventory() override { return rt::Dynamic(held); }
};

class ObjectIdEventsTest : public areatest::LocalGameFixture {
 protected:
  void SetUp() override {
    LocalGameFixture::SetUp();
    Object::resetIds();
    Area::resetIds();
    Server::registerAll();
    crate = objects_test::thingInfo("<object id='crate'/>");
    field = rt::make<Area>(rt::String(), -1);
    field->__loadId(3);
    stone = rt::make<mining::item::ItemInfo>(model_test::view("<item id='stone' type='material'/>"));
    mining::item::ItemInfo::add(stone);
  }
  void TearDown() override {
    Server::instance = nullptr;
    field = nullptr;
    LocalGameFixture::TearDown();
  }
  int32_t count() const {
    int32_t n = 0;
    for (const auto& b : field->objects->objectList->items())
      if (rt::as<Object>(b)) ++n;
    return n;
  }
  // The joined game's request for a crate at (32, 48) in area `area`, framed
  // as the session sends it (code 64, deflated).
  Bytes requestMessage(int32_t area) {
    Bytes b = nettest::bodyOf(rt::make<ev::RequestObject>(field, objects_test::thing(crate, 32, 48)), users);
    b[0] = static_cast<uint8_t>(area);
    Bytes m = {64};
    const Bytes packed = rt::io::Zlib::deflate(b.data(), b.size(), rt::io::Zlib::Format::Zlib, 8);
    m.insert(m.end(), packed.begin(), packed.end());
    return m;
  }
  static std::vector<int32_t> answers(const nettest::RecordingConnection& c) {
    std::vector<int32_t> out;
    for (const auto& e : c.sent)
      if (auto a = rt::as<ev::ReceiveObjectId>(e)) out.push_back(a->id);
    return out;
  }

  const ev::Users users = nettest::users({"host", "bob", "cid"});
  rt::Ref<objects_test::ThingInfo> crate;
  rt::Ref<Area> field;
  rt::Ref<mining::item::ItemInfo> stone;
};

TEST_F(ObjectIdEventsTest, EachEventAnswersItsCodeAndTheFlagsTheSessionAsks) {
  auto box = rt::make<Box>();
  const struct {
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    bool compress, forward, sendTo, blocks;
  } cases[] = {
      {rt::make<ev::RequestObject>(field, objects_test::thing(crate, 0, 0)), 64, true, true, true, false},
      {rt::make<ev::ReceiveObjectId>(5), 65, false, false, false, false},
      {rt::make<ev::OItemEvent>(box, stone, 1, 0, rt::String(), rt::String()), 67, false, true, true, true},
      {rt::make<ev::OItemRename>(box, stone, 0, rt::String(), rt::String("x")), 68, false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(c.event->compress(), c.compress);
    EXPECT_EQ(c.event->shouldForward(), c.forward);
    EXPECT_EQ(c.event->sendTo(rt::String("bob")), c.sendTo);
    EXPECT_EQ(c.event->blockSendEvents(), c.blocks);
    EXPECT_FALSE(c.event->forwardSelf());
    EXPECT_EQ(c.event->getChannel(rt::String("bob"), users), 0);
    EXPECT_EQ(Server::events->get(c.code)->info(), c.event->__class());
  }
}

TEST_F(ObjectIdEventsTest, TheHostAnswersTheAskerAloneAndAddsTheObjectOnlyAfterTheForward) {
  Server::instance = nettest::recordingServer();
  nettest::RecordingConnection bob(rt::String("bob"), true);
  const Bytes m = requestMessage(3);
  auto e = rt::as<ev::RequestObject>(Server::handleEvent(m.data(), m.size(), &bob, users, -1));
  ASSERT_TRUE(e && e->object);
  EXPECT_EQ(e->object->__id, 0) << "the host's first id";
  EXPECT_EQ(answers(bob), std::vector<int32_t>{0});
  EXPECT_EQ(e->object->__owner, rt::String("bob"));
  EXPECT_EQ(count(), 0) << "not in the host's area before the forward";
  EXPECT_TRUE(Server::instance->forwardEvent(e, rt::String("bob")));
  // The copy for the others ends its record with the id.
  const Bytes body = nettest::bodyOf(e, users);
  EXPECT_EQ(Bytes(body.end() - 3, body.end()), (Bytes{0, 0, 0}));
  e->afterForward(&bob);
  e->afterForward(&bob);
  EXPECT_EQ(count(), 1) << "added once";
  EXPECT_EQ(Object::getById(0), e->object);
}

TEST_F(ObjectIdEventsTest, ARequestTheHostCannotResolveOrReadIsRefusedSoTheAskersQueueStaysPaired) {
  Server::instance = nettest::recordingServer();
  Bytes cut = requestMessage(3);
  cut.resize(cut.size() / 2);  // a deflated body cut short cannot be read
  const struct {
    const char* what;
    Bytes message;
  } cases[] = {{"an area no game numbered", requestMessage(8)}, {"a body cut short", cut}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nettest::RecordingConnection bob(rt::String("bob"), true);
    Server::instance->forwarded = rt::make<rt::DynArray>();
    auto e = Server::handleEvent(c.message.data(), c.message.size(), &bob, users, -1);
    EXPECT_EQ(answers(bob), std::vector<int32_t>{ev::RequestObject::REFUSED_ID});
    if (e) EXPECT_FALSE(Server::instance->forwardEvent(e, rt::String("bob")));
    EXPECT_EQ(Server::instance->forwarded->length(), 0);
    EXPECT_EQ(count(), 0);
  }
  EXPECT_EQ(Object::__current_id, 0) << "no id is used up";
}

TEST_F(ObjectIdEventsTest, AJoinedGamePutsTheHostsCopyIntoItsArea) {
  auto made = objects_test::thing(crate, 32, 48);
  made->__loadId(7);
  const Bytes body = nettest::bodyOf(rt::make<ev::RequestObject>(field, made), users);
  Object::resetIds();
  auto e = nettest::readBody<ev::RequestObject>(body, users);
  ASSERT_TRUE(e->isValid());
  EXPECT_EQ(e->object->__id, 7) << "the record's id";
  e->execute(nullptr);
  EXPECT_EQ(count(), 1);
  nettest::expectEveryCutThrows(body, [] { return rt::make<ev::RequestObject>(); }, users);
}

TEST_F(ObjectIdEventsTest, TheItemCountIsAbsoluteAndTheGiverTravelsAsItsIndex) {
  auto box = rt::make<Box>();
  box->__loadId(0x030201);
  const struct {
    const char* what;
    int32_t count;
    const char* from;
    Bytes body;
  } cases[] = {
      {"a count and no giver", 2, nullptr, cat({{1, 2, 3}, str("stone"), {2, 0, 0, 0}, {0xFF, 0xFF}, {0}})},
      {"a giver of the list", 2, "cid", cat({{1, 2, 3}, str("stone"), {2, 0, 0, 0}, {0xFF, 0xFF}, {3}})},
      {"a giver the list lacks", 2, "eve", cat({{1, 2, 3}, str("stone"), {2, 0, 0, 0}, {0xFF, 0xFF}, {0}})},
      {"70000 travels as 65533", 70000, nullptr, cat({{1, 2, 3}, str("stone"), {0xFD, 0xFF, 0, 0}, {0xFF, 0xFF}, {0}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto e = rt::make<ev::OItemEvent>(box, stone, c.count, 0, rt::String(), c.from ? rt::String(c.from) : rt::String());
    EXPECT_EQ(nettest::bodyOf(e, users), c.body);
    nettest::expectEveryCutThrows(c.body, [] { return rt::make<ev::OItemEvent>(); }, users);
  }
  // Replayed twice, the count is what the inventory holds.
  box->held->addItems(stone, 5);
  auto back = nettest::readBody<ev::OItemEvent>(cases[1].body, users);
  EXPECT_EQ(back->from, rt::String("cid"));
  ASSERT_TRUE(back->isValid());
  back->execute(nullptr);
  back->execute(nullptr);
  EXPECT_EQ(box->held->getItemCount(stone), 2);
  // No inventory, or an item this game does not know: nothing to apply.
  auto plain = objects_test::thing(crate, 0, 0);
  plain->__loadId(9);
  EXPECT_FALSE(nettest::readBody<ev::OItemEvent>(cat({{9, 0, 0}, str("stone"), {2, 0, 0, 0}, {0xFF, 0xFF}, {0}}),
                                                 users)
                   ->isValid());
  EXPECT_FALSE(nettest::readBody<ev::OItemEvent>(cat({{1, 2, 3}, str("tower"), {2, 0, 0, 0}, {0xFF, 0xFF}, {0}}),
                                                 users)
                   ->isValid());
}

TEST_F(ObjectIdEventsTest, ARenameMovesOneUnitHeldUnderTheOldName) {
  auto box = rt::make<Box>();
  box->__loadId(4);
  box->held->addItems(stone, 2, 0, rt::String("old"));
  const Bytes body = cat({{4, 0, 0}, str("stone"), {0, 0}, str("old"), str("new")});
  EXPECT_EQ(nettest::bodyOf(rt::make<ev::OItemRename>(box, stone, 0, rt::String("old"), rt::String("new")), users),
            body);
  auto e = nettest::readBody<ev::OItemRename>(body, users);
  ASSERT_TRUE(e->isValid());
  e->execute(nullptr);
  EXPECT_EQ(box->held->getItemCount(stone), 2) << "renamed, not added";
  auto none = nettest::readBody<ev::OItemRename>(cat({{4, 0, 0}, str("stone"), {0, 0}, str("gone"), str("new")}), users);
  none->execute(nullptr);
  EXPECT_EQ(box->held->getItemCount(stone), 2);
}

}  // namespace

RT_REGISTER(Box, "test.network.ObjectIdEventsTest.Box", objects_test::Thing)
void Box::__reflect(rt::ClassBuilder<Box>&) {}
