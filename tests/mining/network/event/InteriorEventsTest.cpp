// The interior transfer events: a joined game asks the host for a rideable
// object's interior, the host sends it. Their bodies, validity and flags,
// and what they do on the host and on a joined game against a recording
// connection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/Player.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveInterior.hpp"
#include "mining/network/event/RequestInterior.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/support/RideFixture.hpp"
#include "orvexfl/XmlPath.hpp"
#include "runtime/Function.hpp"

namespace {

using mining::network::Client;
using mining::network::Server;
using mining::world::Area;
using mining::world::Areas;
using mining::world::RideableInfo;
using mining::world::RideableObject;
using nettest::Bytes;
using nettest::cat;
using nettest::str;
namespace ev = mining::network::event;

// Encodes a request for an interior and the interior itself to bytes, reads them back, and runs
// them as host or as joined game, depending on whether Server::instance or Client::instance is
// set. On the host, answers show up in the recording connection or in the server's forwarded list.
// On a joined game, they show up in the object's interior and in whether that area is started.
// Both ends of a transfer live in one process and share the static area numbers and
// Areas::__current_owner, so a sender's number is given up before the receiver reads the same
// body.
class Boat : public RideableObject {
 public:
  Boat(rt::Ref<RideableInfo> info, int32_t x, int32_t y) : RideableObject(info, x, y) {}
  int32_t getLayer() override { return 0; }
  rt::String getName() override { return rt::String("Boat"); }
  rt::Dynamic getBaseInventory() override { return rt::Dynamic(); }
  rt::String getBGAnim() override { return rt::String("idle"); }
};

class InteriorEventsTest : public ridetest::RideFixture {
 protected:
  // The area id defined here is the one ship() names by default, so makeArea and an object's own
  // interior resolve to the same definition.
  void SetUp() override {
    RideFixture::SetUp();
    areatest::AreaFixture::defineArea(R"(<area id="ship_inside"/>)");
    local = player(0, 0, true);
    local->areas = rt::make<Areas>();
  }
  // The instances and the local name are static and outlive a test. Left set, they would choose
  // the side the next test runs on.
  void TearDown() override {
    Client::instance = nullptr;
    Client::localName = rt::String();
    Server::instance = nullptr;
    RideFixture::TearDown();
  }
  // A null interior leaves the interior element out of the XML altogether, which gives an object
  // that has no area to enter.
  static rt::Ref<RideableInfo> ship(const char* interior = "ship_inside") {
    std::string text = interior ? std::string("<ship id='ship'><interior area='") + interior + "'/></ship>"
                                : std::string("<ship id='ship'/>");
    return rt::make<RideableInfo>(
        rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String(text)), rt::String("")));
  }
  // A boat with the object id, standing in `where` (none: in no area).
  static rt::Ref<Boat> boat(int32_t id, const rt::Ref<Area>& where = nullptr, const char* interior = "ship_inside") {
    // The id is loaded after the boat has joined its area, so the number passed in is the one it
    // ends with, whatever joining did to it.
    auto b = rt::make<Boat>(ship(interior), 0, 0);
    if (where) where->addObject(b);
    b->__loadId(id);
    return b;
  }
  static Bytes recordOf(const rt::Ref<Area>& a) {
    // The guard is held until the function returns, so the record is written in the form the event
    // sends and can be compared byte for byte.
    Area::WritingIds ids;
    auto out = rt::make<rt::io::BytesOutput>();
    a->write(out);
    return out->data();
  }
  // The host's interior of object `id`, numbered `number` and produced for
  // `owner`, as the wire carries it.
  Bytes hostedInterior(int32_t id, int32_t number, const char* owner) {
    auto hostBoat = boat(id);
    auto inside = areatest::AreaFixture::makeArea("ship_inside");
    inside->__loadId(number);
    // The event takes its owner from this static when it is constructed, not when it is written,
    // so the static is set just before and cleared straight after. A null owner stands for an
    // interior sent without one.
    Areas::__current_owner = owner ? rt::String(owner) : rt::String();
    auto sent = rt::make<ev::ReceiveInterior>(hostBoat, inside);
    Areas::__current_owner = rt::String();
    Bytes body = nettest::bodyOf(sent, users);
    // The number the host's area took must be free again before the caller reads the body, because
    // the area read from it loads that same number here.
    Area::resetIds();
    return body;
  }
  // Returns an index into counters, not a count. The listener holds its own reference to the
  // counter, so it can fire at any later point in the test, and the index stays right when more
  // counters are added.
  int countInteriorInit(const rt::Ref<RideableObject>& b) {
    auto n = std::make_shared<int>(0);
    b->addEventListener(RideableObject::INTERIOR_INIT, rt::nativeFunction([n](rt::Args) {
                          ++*n;
                          return rt::Dynamic();
                        }, 1));
    counters.push_back(n);
    return static_cast<int>(counters.size()) - 1;
  }

  rt::Ref<mining::Player> local;
  std::vector<std::shared_ptr<int>> counters;
  // The order matters: an owner travels as its position in this list, so "cid" is written as 2.
  const ev::Users users = nettest::users({"host", "bob", "cid"});
};

TEST_F(InteriorEventsTest, EachEventAnswersItsCodeAndTheFlagsTheSessionAsks) {
  // Both are held as the base type so that one loop can check the flags they share. They are built
  // without an object, so these answers cannot depend on one.
  rt::Ref<ev::NetworkEvent> ask = rt::make<ev::RequestInterior>(), send = rt::make<ev::ReceiveInterior>();
  EXPECT_EQ(ask->getCode(), 79);
  EXPECT_EQ(send->getCode(), 80);
  EXPECT_EQ(ev::RequestInterior::CODE, 79);
  EXPECT_EQ(ev::ReceiveInterior::CODE, 80);
  EXPECT_FALSE(ask->sendTo(rt::String("bob")));
  EXPECT_TRUE(send->sendTo(rt::String("bob")));
  EXPECT_FALSE(ask->compress());
  EXPECT_TRUE(send->compress());
  EXPECT_FALSE(ask->shouldForward());
  // True for an event made this way, but not for each one of its type: the answer to a single
  // asker turns forwarding off, as a later test checks.
  EXPECT_TRUE(send->shouldForward());
  for (const rt::Ref<ev::NetworkEvent>& e : {ask, send}) {
    EXPECT_FALSE(e->forwardSelf());
    EXPECT_FALSE(e->blockSendEvents());
    EXPECT_EQ(e->getChannel(rt::String("bob"), users), 0);
  }
  EXPECT_EQ(ask->__class()->name().std(), "com.tamsinvoll.mining.network.event.RequestInterior");
  EXPECT_EQ(send->__class()->name().std(), "com.tamsinvoll.mining.network.event.ReceiveInterior");
}

TEST_F(InteriorEventsTest, ARequestIsTheObjectIdAndValidOnlyForALiveRideableObject) {
  auto b = boat(0x010203);
  const Bytes body = nettest::bodyOf(rt::make<ev::RequestInterior>(b), users);
  // The id is three bytes with the lowest first: 0x010203 becomes 03 02 01.
  EXPECT_EQ(body, (Bytes{0x03, 0x02, 0x01}));
  auto got = nettest::readBody<ev::RequestInterior>(body, users);
  EXPECT_EQ(got->object, b);
  EXPECT_TRUE(got->isValid());
  nettest::expectEveryCutThrows(body, [] { return rt::make<ev::RequestInterior>(); });
  // An id no object holds, or an object that is not rideable: invalid.
  EXPECT_FALSE(nettest::readBody<ev::RequestInterior>({0x04, 0x02, 0x01}, users)->isValid());
  auto prop = rt::make<ridetest::Prop>(0, 0);
  // The prop's id is found and the object is stored, so the request turns invalid by the kind of
  // object and not by a failed lookup.
  prop->__loadId(0x000044);
  auto plain = nettest::readBody<ev::RequestInterior>({0x44, 0, 0}, users);
  EXPECT_EQ(plain->object, rt::Ref<mining::world::Object>(prop));
  EXPECT_FALSE(plain->isValid());
}

TEST_F(InteriorEventsTest, AnInteriorIsTheObjectIdTheOwnersIndexTheAreaIdAndItsRecord) {
  auto b = boat(0x000105);
  auto inside = areatest::AreaFixture::makeArea("ship_inside");
  inside->__loadId(9);
  Areas::__current_owner = rt::String("cid");
  auto sent = rt::make<ev::ReceiveInterior>(b, inside);
  Areas::__current_owner = rt::String();
  EXPECT_EQ(sent->owner.std(), "cid");
  const Bytes body = nettest::bodyOf(sent, users);
  // The flag is static, so writing one event must leave it off, or area records written later
  // would change their form.
  EXPECT_FALSE(Area::__WRITE_IDS);
  // Traced for this boat: id 0x000105 gives 05 01 00, owner "cid" gives 2, then come the area's
  // name and its record.
  EXPECT_EQ(body, cat({{0x05, 0x01, 0x00, 2}, str("ship_inside"), recordOf(inside)}));
  // Without an area there is nothing to name or record, so writing throws instead of producing a
  // short body.
  EXPECT_THROW(nettest::bodyOf(rt::make<ev::ReceiveInterior>(b, nullptr), users), rt::Throw);
  // Gives up number 9, which the area read below takes over.
  inside->__recycleId();

  auto got = nettest::readBody<ev::ReceiveInterior>(body, users);
  ASSERT_TRUE(got->isValid());
  EXPECT_EQ(got->object, rt::Ref<mining::world::Object>(b));
  EXPECT_EQ(got->owner.std(), "cid");
  EXPECT_EQ(got->area->id.std(), "ship_inside");
  // The link back to the boat is already there after reading, before the event is run.
  EXPECT_EQ(got->area->vehicle, rt::Ref<RideableObject>(b));
  EXPECT_EQ(got->area->__id, 9);
  // Reading leaves this false even though an owner was named; running the event decides it by
  // comparing the owner with the local name.
  EXPECT_FALSE(got->area->runInit);
  got->area->__recycleId();
  nettest::expectEveryCutThrows(body, [] { return rt::make<ev::ReceiveInterior>(); }, users);

  // An object this game does not have: the rest is left unread, invalid.
  b->__recycleId();
  // With a known object, a body that ends after the owner's byte throws. Here it reads without a
  // throw, which shows that reading stops right after the id.
  auto stray = nettest::readBody<ev::ReceiveInterior>({0x05, 0x01, 0x00, 0xFF}, users);
  EXPECT_FALSE(stray->area);
  EXPECT_TRUE(stray->owner.isNull());
  EXPECT_FALSE(stray->isValid());
}

TEST_F(InteriorEventsTest, TheHostMakesAMissingInteriorForTheAskerAndSendsItToEveryGame) {
  Server::instance = nettest::recordingServer();
  auto sea = area();
  auto b = boat(5, sea);
  nettest::RecordingConnection bob(rt::String("bob"), true);
  // The request goes through its bytes first, so the object it runs on is the one looked up by id,
  // as it would be for a real asker.
  auto ask = nettest::readBody<ev::RequestInterior>(nettest::bodyOf(rt::make<ev::RequestInterior>(b)));
  ASSERT_TRUE(ask->run(&bob));
  rt::Ref<Area> inside = rt::as<Area>(b->interior);
  ASSERT_TRUE(inside);
  EXPECT_TRUE(inside->isInit);
  // The new area needs a number of its own on the host, since the broadcast carries it to the
  // joined games.
  EXPECT_GE(inside->__id, 0);
  // The owner is set just while the interior is made. If it stayed, the next interior event built
  // would name bob as well.
  EXPECT_TRUE(Areas::__current_owner.isNull());
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  auto broadcast = Server::instance->forwarded->get(0).as<ev::ReceiveInterior>();
  ASSERT_TRUE(broadcast);
  EXPECT_EQ(broadcast->object, rt::Ref<mining::world::Object>(b));
  EXPECT_EQ(broadcast->area, inside);
  EXPECT_EQ(broadcast->owner.std(), "bob");
  // Bob gets the interior through the broadcast. A direct answer on top of it would make him load
  // the same area twice.
  EXPECT_TRUE(bob.sent.empty());
  EXPECT_TRUE(bob.failures.empty());
}

TEST_F(InteriorEventsTest, AnInteriorThatExistsGoesToTheAskerAloneWithoutAnOwner) {
  Server::instance = nettest::recordingServer();
  auto sea = area();
  auto b = boat(5, sea);
  rt::Ref<Area> inside = rt::as<Area>(b->getInterior(local->areas));
  ASSERT_TRUE(inside);
  // Making the interior directly may already have forwarded something, so the test compares
  // against this count and not against zero.
  const int32_t broadcasts = Server::instance->forwarded->length();
  nettest::RecordingConnection cid(rt::String("cid"), true);
  rt::make<ev::RequestInterior>(b)->run(&cid);
  // The existing area is reused. Making another would part the asker from players already inside
  // the first.
  EXPECT_EQ(b->interior, rt::Ref<rt::Object>(inside));
  EXPECT_EQ(Server::instance->forwarded->length(), broadcasts);
  ASSERT_EQ(cid.sent.size(), 1u);
  auto answer = rt::as<ev::ReceiveInterior>(cid.sent[0]);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->object, rt::Ref<mining::world::Object>(b));
  EXPECT_EQ(answer->area, inside);
  // With no owner, the receiving game does not run the area's init again, which fits an interior
  // that was already made.
  EXPECT_TRUE(answer->owner.isNull());
  EXPECT_FALSE(answer->shouldForward()) << "the asker's connection sends it to cid's game alone";
  EXPECT_TRUE(rt::make<ev::ReceiveInterior>(b, inside)->shouldForward()) << "the host's broadcast forwards";
  EXPECT_TRUE(cid.failures.empty());
  EXPECT_TRUE(Areas::__current_owner.isNull());
}

TEST_F(InteriorEventsTest, AnObjectWithoutAnInteriorRefusesTheAskerWithMissingArea) {
  Server::instance = nettest::recordingServer();
  auto b = boat(5, area(), nullptr);
  nettest::RecordingConnection bob(rt::String("bob"), true);
  rt::make<ev::RequestInterior>(b)->run(&bob);
  // The asker is told by a reason string on its connection; no event is sent or forwarded.
  EXPECT_EQ(bob.failures, (std::vector<std::string>{"missing_area"}));
  EXPECT_TRUE(bob.sent.empty());
  EXPECT_EQ(Server::instance->forwarded->length(), 0);
  EXPECT_TRUE(Areas::__current_owner.isNull());
}

TEST_F(InteriorEventsTest, ARequestOnAJoinedGameNeitherAsksTheHostNorAnswers) {
  Client::instance = rt::make<Client>();
  auto b = boat(5, area());
  nettest::RecordingConnection client;
  // Neither side's work happens here: no interior is made, nothing is queued for the host and the
  // connection gets neither an answer nor a failure.
  rt::make<ev::RequestInterior>(b)->run(&client);
  EXPECT_FALSE(b->interior);
  EXPECT_EQ(Client::instance->sent->length(), 0);
  EXPECT_TRUE(client.sent.empty());
  EXPECT_TRUE(client.failures.empty());
}

TEST_F(InteriorEventsTest, AReceivedInteriorStartsWithTheObjectsAreaAndRunsItsInitOnlyForItsOwner) {
  Client::instance = rt::make<Client>();
  Client::localName = rt::String("bob");
  struct Case {
    const char* owner;
    bool runInit;
  };
  // The local name is "bob", so owner "bob" gives runInit true, while "cid" and a null owner give
  // false. The area is started in each case; the flag does not hold that back.
  for (const Case& c : {Case{"bob", true}, Case{"cid", false}, Case{nullptr, false}}) {
    SCOPED_TRACE(c.owner ? c.owner : "none");
    // Built before the receiving boat, because the helper loads the same object id 7 for the
    // host's boat.
    const Bytes body = hostedInterior(7, 3, c.owner);
    auto sea = area();
    auto b = boat(7, sea);
    // Listening has to begin before the run, since the event is dispatched during it.
    const int counter = countInteriorInit(b);
    auto got = nettest::readBody<ev::ReceiveInterior>(body, users);
    nettest::RecordingConnection client;
    ASSERT_TRUE(got->run(&client));
    EXPECT_EQ(b->interior, rt::Ref<rt::Object>(got->area));
    EXPECT_EQ(got->area->runInit, c.runInit);
    EXPECT_TRUE(got->area->isInit);
    EXPECT_EQ(*counters[counter], 1);
    EXPECT_FALSE(local->areas->exists(rt::String("ship_inside")));  // reached through its object
    // It stops and starts with the area holding the object.
    sea->destroy();
    EXPECT_FALSE(got->area->isInit);
    sea->init();
    EXPECT_TRUE(got->area->isInit);
    EXPECT_TRUE(client.sent.empty());
    sea->destroy();
    // Frees number 3 for the next case, which loads it again.
    Area::resetIds();
  }
}

TEST_F(InteriorEventsTest, AReceivedInteriorStopsAndReleasesTheOldOneFirst) {
  Client::instance = rt::make<Client>();
  struct Case {
    const char* what;
    int32_t oldNumber;
  };
  // The second case is the delicate one: the new area arrives with number 3 while the old one
  // still holds it.
  for (const Case& c : {Case{"another number", 4}, Case{"the same number", 3}}) {
    SCOPED_TRACE(c.what);
    // Encoded before the old interior exists, because the helper resets the area numbers and would
    // take the old one's away.
    const Bytes body = hostedInterior(7, 3, nullptr);
    auto sea = area();
    auto b = boat(7, sea);
    auto old = areatest::AreaFixture::makeArea("ship_inside");
    old->__loadId(c.oldNumber);
    b->interior = old;
    // The sea is running, so this starts the old interior and ties it to the sea, giving the event
    // something to stop and unhook.
    b->interiorInit();
    ASSERT_TRUE(old->isInit);
    auto got = nettest::readBody<ev::ReceiveInterior>(body, users);
    got->run(nullptr);
    EXPECT_FALSE(old->isInit);
    EXPECT_EQ(old->__id, -1);
    // Releasing the old area must not clear an entry that now belongs to the new one. With both
    // numbered 3, the lookup still has to find the area just read.
    EXPECT_EQ(Area::getById(3), got->area);
    // Number 4 must end up empty, whereas 3 is in use by the new area, so this check is skipped
    // for it.
    if (c.oldNumber != 3) {
      EXPECT_FALSE(Area::getById(c.oldNumber));
    }
    EXPECT_EQ(b->interior, rt::Ref<rt::Object>(got->area));
    EXPECT_TRUE(got->area->isInit);
    // Only the new one follows the area now.
    sea->destroy();
    sea->init();
    EXPECT_FALSE(old->isInit);
    EXPECT_TRUE(got->area->isInit);
    sea->destroy();
    Area::resetIds();
  }
}

TEST_F(InteriorEventsTest, AnInteriorForAnObjectInNoAreaOrAnUnstartedAreaWaitsForIt) {
  Client::instance = rt::make<Client>();
  // In no area: attached, not started, nothing announced.
  const Bytes body = hostedInterior(7, 3, nullptr);
  auto loose = boat(7);
  const int none = countInteriorInit(loose);
  auto got = nettest::readBody<ev::ReceiveInterior>(body, users);
  got->run(nullptr);
  EXPECT_EQ(loose->interior, rt::Ref<rt::Object>(got->area));
  EXPECT_FALSE(got->area->isInit);
  EXPECT_EQ(*counters[none], 0);
  Area::resetIds();

  // In an area that is not started: hooked to its start.
  const Bytes again = hostedInterior(8, 4, nullptr);
  auto sea = area();
  // Stopped before the boat is added, so the interior arrives while its surrounding area is not
  // running.
  sea->destroy();
  auto b = boat(8, sea);
  const int hooked = countInteriorInit(b);
  auto later = nettest::readBody<ev::ReceiveInterior>(again, users);
  later->run(nullptr);
  EXPECT_FALSE(later->area->isInit);
  // Having an area is enough for the announcement, even a stopped one. The boat in no area above
  // counted 0; this one counts 1 although its interior has not started.
  EXPECT_EQ(*counters[hooked], 1);
  sea->init();
  EXPECT_TRUE(later->area->isInit);
  sea->destroy();
}

}  // namespace
