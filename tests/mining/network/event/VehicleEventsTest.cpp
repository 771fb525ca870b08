// A vehicle's block and an interior's change of vehicle on the other games:
// their bodies, what leaves them invalid, the rider's channel of a block,
// the replays through the session's framing (the block pose or shield on the
// copy, the interior moved to the new vehicle), and the watcher that sends
// them only from the game that made the change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mining/network/WatchObject.hpp"
#include "mining/network/event/ChangeVehicle.hpp"
#include "mining/network/event/VBlocking.hpp"
#include "mining/network/support/ObjectStateFixture.hpp"
#include "mining/network/support/RecordingSend.hpp"
#include "mining/network/support/SentEvents.hpp"
#include "mining/npc/support/FakeSession.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/SignObject.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "runtime/ByName.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"
#include "tiles/TileAnimation.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace {

namespace ev = mining::network::event;
using mining::network::WatchObject;
using mining::world::Area;
using mining::world::Object;
using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleRenderer;
using nettest::Bytes;
using nettest::cat;
using orvexfl::transition::ActionKeyScope;

constexpr int32_t kRover = 0x21, kSkiff = 0x0A0B0C, kVehicleEventsSign = 0x23, kInside = 0x0102;

class VehicleEventsTest : public nettest::ObjectStateFixture {
 protected:
  void SetUp() override {
    ObjectStateFixture::SetUp();
    ascii_area::ensureTile("rover");
    for (const char* a : {"rover.idle", "rover.block"})
      tiles::TileAnimation::setAnimation(rt::String(a),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='5'/>")));
    rover = placedAs(vehicle("rover"), field, kRover);
    skiff = placedAs(vehicle("skiff"), field, kSkiff);
    sign = withId<mining::world::SignObject>("<item id='sign' object='sign'/>", kVehicleEventsSign);
    areatest::AreaFixture::defineArea(R"(<area id="rover_inside"/>)");
    inside = areatest::AreaFixture::makeArea("rover_inside");
    inside->__loadId(kInside);
    // The interior belongs to the rover, standing in the field.
    rover->interior = inside;
    inside->vehicle = rover;
  }
  void TearDown() override {
    for (const rt::Ref<Vehicle>& v : {rover, skiff})
      if (v) {
        v->renderer = nullptr;
        v->player = nullptr;
        v->interior = nullptr;
      }
    if (inside) {
      inside->vehicle = nullptr;
      inside->__recycleId();
    }
    rover = skiff = nullptr;
    sign = nullptr;
    inside = nullptr;
    ObjectStateFixture::TearDown();
  }
  static rt::Ref<Vehicle> vehicle(const std::string& id) {
    return rt::make<Vehicle>(rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='" + id + "' tile='" + id + "' health='9'/>")), rt::String("data/core/"))));
  }
  static Bytes u16(int32_t v) { return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)}; }

  rt::Ref<Vehicle> rover, skiff;
  rt::Ref<mining::world::SignObject> sign;
  rt::Ref<Area> inside;
};

TEST_F(VehicleEventsTest, BodiesReadBackAsWrittenAndEveryCutThrows) {
  const struct {
    const char* what;
    rt::Ref<ev::NetworkEvent> event;
    int32_t code;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  } cases[] = {
      {"a block", rt::make<ev::VBlocking>(rover, true), 92, cat({idBytes(kRover), {1}}),
       [] { return rt::make<ev::VBlocking>(); }},
      {"a release", rt::make<ev::VBlocking>(rover, false), 92, cat({idBytes(kRover), {0}}),
       [] { return rt::make<ev::VBlocking>(); }},
      {"an interior's new vehicle", rt::make<ev::ChangeVehicle>(inside, skiff), 101,
       cat({u16(kInside), idBytes(kSkiff)}), [] { return rt::make<ev::ChangeVehicle>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.event->getCode(), c.code);
    EXPECT_EQ(mining::network::Server::events->get(c.code)->info(), c.event->__class());
    nettest::expectBodyRoundTrip(c.event, c.body, c.blank, list);
  }
  EXPECT_TRUE(nettest::readBody<ev::VBlocking>(cases[0].body, list)->blocking);
  EXPECT_EQ(nettest::readBody<ev::VBlocking>(cases[0].body, list)->object.get(), rover.get());
  auto change = nettest::readBody<ev::ChangeVehicle>(cases[2].body, list);
  EXPECT_EQ(change->area, inside);
  EXPECT_EQ(change->rideable.get(), skiff.get());
  // Only a byte of exactly 1 is a block.
  for (uint8_t b : {2, 0x81, 0xFF})
    EXPECT_FALSE(nettest::readBody<ev::VBlocking>(cat({idBytes(kRover), {b}}), list)->blocking) << int(b);
  // The fields are reachable by name.
  EXPECT_EQ(rt::ByName::reflectField(rt::Dynamic(change), rt::Atom("rideable")).as<Object>().get(), skiff.get());
  EXPECT_TRUE(rt::ByName::reflectField(rt::Dynamic(cases[0].event), rt::Atom("blocking")).toBool());
  // A change names both its area and its object.
  EXPECT_THROW(rt::make<ev::ChangeVehicle>(nullptr, skiff), rt::Throw);
  EXPECT_THROW(rt::make<ev::ChangeVehicle>(inside, nullptr), rt::Throw);
}

TEST_F(VehicleEventsTest, WhatDoesNotResolveLeavesTheEventInvalidAndItsBodyReadWhole) {
  const struct {
    const char* what;
    int32_t code;
    Bytes body;
    std::function<rt::Ref<ev::NetworkEvent>()> blank;
  } cases[] = {
      {"a block of no object", 92, cat({{0x98, 0, 0}, {1}}), [] { return rt::make<ev::VBlocking>(); }},
      {"a block of an object that is no vehicle", 92, cat({idBytes(kVehicleEventsSign), {1}}),
       [] { return rt::make<ev::VBlocking>(); }},
      {"an area this game lacks", 101, cat({u16(0x0777), idBytes(kSkiff)}),
       [] { return rt::make<ev::ChangeVehicle>(); }},
      {"no object", 101, cat({u16(kInside), {0x98, 0, 0}}), [] { return rt::make<ev::ChangeVehicle>(); }},
      {"an object that rides nothing", 101, cat({u16(kInside), idBytes(kVehicleEventsSign)}),
       [] { return rt::make<ev::ChangeVehicle>(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rt::Ref<ev::NetworkEvent> e = c.blank();
    auto in = rt::make<rt::io::BytesInput>(rt::io::Bytes::ofData(c.body));
    e->read(in, list);
    EXPECT_FALSE(e->isValid());
    EXPECT_EQ(in->bytesAvailable(), 0) << "the reader took the whole body";
    nettest::expectEveryCutThrows(c.body, c.blank, list);
    EXPECT_FALSE(deliverBody(c.code, c.body)) << "dropped unexecuted";
  }
  // Nothing moved, nothing reported.
  EXPECT_EQ(inside->vehicle.get(), rover.get());
  EXPECT_FALSE(logged("Message Error"));
}

// A block rides its rider's channel: one per rider, so one rider's block and
// release stay in order and two riders do not wait on each other; a vehicle
// nobody rides goes on the stream. The other questions the session asks.
TEST_F(VehicleEventsTest, ABlockRidesItsRidersChannel) {
  npctest::FakeSessionScope session;
  session->host("host", rt::Dynamic(me));
  rt::Ref<mining::world::BaseObject> bob = session->addRemote("bob", field);
  rt::Ref<mining::world::BaseObject> stranger = rt::make<mining::world::BaseObject>();
  const struct {
    const char* who;
    rt::Ref<rt::Object> rider;
    int32_t channel;
  } cases[] = {
      {"the host's own player", me, 0x005C},
      {"bob", bob, 0x015C},
      {"a rider the list lacks", stranger, 0xFF5C},
      {"nobody", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    rover->player = c.rider;
    auto e = rt::make<ev::VBlocking>(rover, true);
    EXPECT_EQ(e->getChannel(rt::String("bob"), list), c.channel);
    EXPECT_TRUE(e->blockSendEvents());
    EXPECT_FALSE(e->compress());
    EXPECT_TRUE(e->shouldForward());
    EXPECT_FALSE(e->forwardSelf());
    EXPECT_TRUE(e->sendTo(rt::String("cid")));
    // Received from the host, it replays.
    rover->blocking = false;
    ASSERT_TRUE(deliverFromHost(e));
    EXPECT_TRUE(rover->blocking);
  }
  rover->player = nullptr;
  auto change = rt::make<ev::ChangeVehicle>(inside, skiff);
  EXPECT_EQ(change->getChannel(rt::String("bob"), list), 0);
  EXPECT_FALSE(change->blockSendEvents());
  EXPECT_FALSE(change->compress());
  EXPECT_TRUE(change->shouldForward());
  EXPECT_FALSE(change->forwardSelf());
}

// The copy takes the block state and its sprite shows it: the shield when
// the vehicle has one, else the block loop; a release hides the shield or
// idles. Without a sprite only the state is set.
TEST_F(VehicleEventsTest, AReceivedBlockSetsTheStateAndThePose) {
  auto engine = rt::create<VehicleRenderer>(rover);
  rover->renderer = engine;
  engine->playIdle();
  const rt::String idle = engine->animation;
  ASSERT_NE(idle, engine->getAnim(rt::String("block")));
  ASSERT_TRUE(deliver(rt::make<ev::VBlocking>(rover, true)));
  EXPECT_TRUE(rover->blocking);
  EXPECT_EQ(engine->animation.std(), "rover.block");
  EXPECT_TRUE(engine->loop);
  ASSERT_TRUE(deliver(rt::make<ev::VBlocking>(rover, false)));
  EXPECT_FALSE(rover->blocking);
  EXPECT_EQ(engine->animation, idle);

  // With a shield sprite: shown, then hidden; the animation stays.
  engine->shieldSprite = rt::make<tiles::render::PlayAnimation>(nullptr, rt::String(), 10.0, true, nullptr);
  engine->shieldSprite->set_visible(false);
  ASSERT_TRUE(deliver(rt::make<ev::VBlocking>(rover, true)));
  EXPECT_TRUE(engine->shieldSprite->get_visible());
  EXPECT_EQ(engine->animation, idle);
  ASSERT_TRUE(deliver(rt::make<ev::VBlocking>(rover, false)));
  EXPECT_FALSE(engine->shieldSprite->get_visible());
  engine->shieldSprite = nullptr;

  rover->renderer = nullptr;
  ASSERT_TRUE(deliver(rt::make<ev::VBlocking>(rover, true)));
  EXPECT_TRUE(rover->blocking);
}

// The interior moves to the vehicle named, which takes the old one's place
// in the old one's area; the same vehicle again changes nothing.
TEST_F(VehicleEventsTest, AReceivedChangeMovesTheInteriorToTheNewVehicle) {
  areatest::AreaFixture::defineArea(R"(<area id="dock"/>)");
  rt::Ref<Area> dock = areatest::AreaFixture::makeArea("dock");
  field->objects->destroyObject(skiff, nullptr, nullptr);
  dock->addObject(skiff);
  int changes = 0;
  auto counting = rt::fn([&changes](rt::Ref<rt::Event>) { ++changes; });
  skiff->addEventListener(rt::Atom("change_vehicle"), counting);
  ASSERT_TRUE(deliverBodyFromHost(101, cat({u16(kInside), idBytes(kSkiff)})));
  EXPECT_EQ(inside->vehicle.get(), skiff.get());
  EXPECT_EQ(skiff->interior.get(), static_cast<rt::Object*>(inside.get()));
  EXPECT_FALSE(rover->interior);
  EXPECT_EQ(skiff->getArea(), field);
  EXPECT_FALSE(field->objects->contains(rover.get()));
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(deliverBodyFromHost(101, cat({u16(kInside), idBytes(kSkiff)})));
  EXPECT_EQ(changes, 1) << "already its vehicle";
  skiff->removeEventListener(rt::Atom("change_vehicle"), counting);
  EXPECT_FALSE(logged("Message Error"));
}

// Blocking goes out from the local rider's game with the vehicle's state on
// the rider's channel; a change of vehicle under this game's own action,
// naming the area, and the replay of either sends nothing.
TEST_F(VehicleEventsTest, TheWatcherSendsTheLocalRidersBlockAndThisGamesChange) {
  npctest::FakeSessionScope session;
  session->host("host", rt::Dynamic(me));
  rt::Ref<mining::world::BaseObject> bob = session->addRemote("bob", field);
  nettest::SentEvents log{list};
  auto roverWatch = rt::make<WatchObject>(rt::Ref<Object>(rover), log.send());
  auto skiffWatch = rt::make<WatchObject>(rt::Ref<Object>(skiff), log.send());
  const struct {
    const char* who;
    rt::Ref<rt::Object> rider;
    bool sent;
  } riders[] = {{"the local player", me, true}, {"bob", bob, false}, {"nobody", nullptr, false}};
  for (const auto& r : riders) {
    SCOPED_TRACE(r.who);
    log.clear();
    rover->player = r.rider;
    rover->blocking = true;
    rover->dispatchEvent(rt::make<rt::Event>(Vehicle::BLOCKING));
    if (!r.sent) {
      EXPECT_TRUE(log.sent.empty());
      continue;
    }
    ASSERT_EQ(log.codes(), (std::vector<int32_t>{92}));
    EXPECT_EQ(log.sent[0].body, cat({idBytes(kRover), {1}}));
    EXPECT_EQ(log.sent[0].channel, 0x005C);
  }
  // The replay of a block raises no "blocking" and sends nothing.
  log.clear();
  rover->player = me;
  ASSERT_TRUE(deliverFromHost(rt::make<ev::VBlocking>(rover, false)));
  EXPECT_TRUE(log.sent.empty());
  rover->player = nullptr;

  // A change made by a replay is not sent; one this game makes is.
  log.clear();
  {
    ActionKeyScope replay(false);
    skiff->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("change_vehicle"), rt::Dynamic(inside)));
  }
  EXPECT_TRUE(log.sent.empty());
  {
    ActionKeyScope mine(true);
    // One that names no area names nothing.
    skiff->dispatchEvent(rt::make<orvexfl::events::ObjectEvent>(rt::Atom("change_vehicle"), rt::Dynamic()));
    inside->setVehicle(skiff);
  }
  ASSERT_EQ(log.codes(), (std::vector<int32_t>{101}));
  EXPECT_EQ(log.sent[0].channel, 0);
  EXPECT_EQ(log.sent[0].body, cat({u16(kInside), idBytes(kSkiff)}));
  EXPECT_TRUE(roverWatch->sentKinds->items().empty());
  EXPECT_TRUE(skiffWatch->sentKinds->items().empty());
  roverWatch->stop();
  skiffWatch->stop();
}

}  // namespace
