// The area events between a host and its joined games: asking for an area or
// a vehicle's interior, receiving them, removing an area; their wire forms.
#include <gtest/gtest.h>

#include <vector>

#include "mining/network/support/RecordingServer.hpp"
#include "mining/MainFixture.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/ReceiveArea.hpp"
#include "mining/network/event/ReceiveInterior.hpp"
#include "mining/network/event/RemoveArea.hpp"
#include "mining/network/event/RequestArea.hpp"
#include "mining/network/event/RequestInterior.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/Object.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "runtime/Throw.hpp"
#include "runtime/io/BytesInput.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace {

using areatest::AreaFixture;
using mining::network::Client;
using mining::network::Server;
using mining::world::Area;
using mining::world::Areas;
namespace ev = mining::network::event;

class AreaEventsTest : public areatest::LocalGameFixture {
 protected:
  template <class E>
  static rt::Ref<E> roundTrip(const rt::Ref<E>& e) {
    auto out = rt::make<rt::io::BytesOutput>();
    e->write(out);
    return E::read(rt::make<rt::io::BytesInput>(out->getBytes()));
  }

};

TEST_F(AreaEventsTest, TheHostProducesARequestedAreaForThePeerThatAsked) {
  AreaFixture::defineArea(R"(<area id="cave"/>)");
  Server::instance = nettest::recordingServer();
  auto ask = roundTrip(rt::make<ev::RequestArea>(rt::String("cave")));
  EXPECT_EQ(ask->id.std(), "cave");
  ask->execute(rt::String("bob"));
  rt::Ref<Area> cave = areas->__get(rt::String("cave"));
  ASSERT_TRUE(cave);
  EXPECT_FALSE(cave->runInit);  // its init is bob's to run
  EXPECT_TRUE(Areas::__current_owner.isNull());
  ASSERT_EQ(Server::instance->forwarded->length(), 1);
  EXPECT_EQ(Server::instance->forwarded->get(0).as<ev::ReceiveArea>()->owner.std(), "bob");

  // An area the host holds already goes to the asking peer alone.
  ask->execute(rt::String("cid"));
  EXPECT_EQ(Server::instance->forwarded->length(), 1);
  ASSERT_EQ(Server::instance->sentTo->length(), 1);
  EXPECT_EQ(Server::instance->sentToPeer->get(0).std(), "cid");
  auto answer = Server::instance->sentTo->get(0).as<ev::ReceiveArea>();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->area, cave);
  EXPECT_EQ(answer->owner.std(), "cid");

  rt::make<ev::RequestArea>(rt::String("nowhere"))->execute(rt::String("bob"));
  ASSERT_EQ(Server::instance->refused->length(), 1);
  EXPECT_EQ(Server::instance->refused->get(0).std(), "missing_area");
  app->player = nullptr;
  ask->execute(rt::String("bob"));
  EXPECT_EQ(Server::instance->refused->get(1).std(), "not_ready");
}

TEST_F(AreaEventsTest, AReceivedAreaCarriesItsNumberAndWritesIdsOnlyForItsRecord) {
  AreaFixture::defineArea(R"(<area id="cave"/>)");
  auto hosted = AreaFixture::makeArea("cave");
  hosted->__loadId(12);
  hosted->set_name(rt::String("Deep"));
  auto out = rt::make<rt::io::BytesOutput>();
  rt::make<ev::ReceiveArea>(rt::String("cave"), hosted)->write(out);
  EXPECT_FALSE(Area::__WRITE_IDS);
  Area::resetIds();
  // The joined side: an older copy under the id gives way to the received one.
  Client::instance = rt::make<Client>();
  auto stale = AreaFixture::makeArea("cave");
  areas->set(stale->id, stale);
  auto got = ev::ReceiveArea::read(rt::make<rt::io::BytesInput>(out->getBytes()));
  ASSERT_TRUE(got->area);
  got->execute();
  rt::Ref<Area> cave = areas->__get(rt::String("cave"));
  ASSERT_EQ(cave, got->area);
  EXPECT_EQ(cave->__id, 12);
  EXPECT_EQ(Area::getById(12), cave);
  EXPECT_EQ(cave->get_name().std(), "Deep");
  EXPECT_TRUE(cave->isInit);
  EXPECT_FALSE(stale->isInit);
}

TEST_F(AreaEventsTest, ARemovalAtTheHostIsPassedOnAndAtAJoinedGameTakenLocally) {
  AreaFixture::defineArea(R"(<area id="cave"/>)");
  for (bool hosting : {true, false}) {
    SCOPED_TRACE(hosting ? "host" : "joined");
    Server::instance = hosting ? nettest::recordingServer() : nullptr;
    Client::instance = hosting ? nullptr : rt::make<Client>();
    auto cave = AreaFixture::makeArea("cave");
    areas->receiveArea(cave->id, cave);
    auto e = roundTrip(rt::make<ev::RemoveArea>(rt::String("cave")));
    e->execute();
    EXPECT_FALSE(areas->exists(rt::String("cave")));
    EXPECT_FALSE(cave->isInit);
    if (hosting) {
      ASSERT_EQ(Server::instance->forwarded->length(), 1);
      EXPECT_EQ(Server::instance->forwarded->get(0).as<ev::RemoveArea>()->id.std(), "cave");
    } else {
      EXPECT_EQ(Client::instance->sent->length(), 0);
    }
  }
}

TEST_F(AreaEventsTest, AnInteriorTravelsToThePeerAndBecomesTheVehiclesInterior) {
  AreaFixture::defineArea(R"(<area id="cart_inside"/>)");
  Server::instance = nettest::recordingServer();
  auto car = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  mining::world::Object::__objects->set(5, car);
  auto inside = AreaFixture::makeArea("cart_inside");
  inside->vehicle = car;
  inside->__assignId();
  car->interior = inside;

  auto ask = roundTrip(rt::make<ev::RequestInterior>(5));
  EXPECT_EQ(ask->vehicle, 5);
  ask->execute(rt::String("bob"));
  EXPECT_TRUE(Areas::__current_owner.isNull());
  ASSERT_EQ(Server::instance->sentTo->length(), 1);
  auto sent = Server::instance->sentTo->get(0).as<ev::ReceiveInterior>();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->owner.std(), "bob");
  EXPECT_EQ(sent->id.std(), "cart_inside");

  // The peer reads it as the interior of its own copy of the vehicle.
  auto out = rt::make<rt::io::BytesOutput>();
  sent->write(out);
  Area::resetIds();
  Server::instance = nullptr;
  Client::instance = rt::make<Client>();
  Client::localName = rt::String("bob");
  auto copy = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  mining::world::Object::__objects->set(5, copy);
  auto got = ev::ReceiveInterior::read(rt::make<rt::io::BytesInput>(out->getBytes()));
  ASSERT_TRUE(got->area);
  got->execute();
  EXPECT_EQ(copy->interior, rt::Ref<rt::Object>(got->area));
  EXPECT_EQ(got->area->vehicle, copy);
  EXPECT_TRUE(got->area->runInit);

  // An unknown vehicle is refused.
  Client::instance = nullptr;
  Server::instance = nettest::recordingServer();
  rt::make<ev::RequestInterior>(99)->execute(rt::String("bob"));
  ASSERT_EQ(Server::instance->refused->length(), 1);
  EXPECT_EQ(Server::instance->refused->get(0).std(), "missing_area");
}

TEST_F(AreaEventsTest, AnEventOfAnotherCodeIsNotReadAsThisOne) {
  auto out = rt::make<rt::io::BytesOutput>();
  rt::make<ev::RemoveArea>(rt::String("cave"))->write(out);
  EXPECT_THROW(ev::RequestArea::read(rt::make<rt::io::BytesInput>(out->getBytes())), rt::Throw);
  Server::registerAll();
  for (int32_t code : {13, 14, 15, 79, 80}) EXPECT_TRUE(Server::events->exists(code)) << code;
}

}  // namespace
