// The time and save-request events a joined game sends the host: their
// bodies, flags and channels, the clock setting on the host, and the save
// the request leads to on the next frame when the host's player may save.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/Player.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/RequestSave.hpp"
#include "mining/network/event/SetTimeEvent.hpp"
#include "mining/network/support/EventBytes.hpp"
#include "mining/network/support/RecordingConnection.hpp"
#include "mining/network/support/RecordingServer.hpp"
#include "mining/network/support/SendBlock.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/RideableObject.hpp"
#include "mining/world/vehicle/Vehicle.hpp"

namespace {

using mining::network::Server;
using mining::world::Area;
using nettest::Bytes;
namespace ev = mining::network::event;

// The save hook and the server instance are static, so they outlive a test: SetUp puts a recorder
// in the hook, and TearDown clears both. Tests read the outcome from `saved`, which gets one entry
// per save made.
class TimeSaveEventsTest : public minetest::MainFixture {
 protected:
  void SetUp() override {
    MainFixture::SetUp();
    start();
    ev::RequestSave::save = [this](const rt::Dynamic& p) { saved.push_back(p); };
  }
  void TearDown() override {
    // The recorder holds `this`, so it must be gone before the fixture is; a save after that would
    // write into a destroyed `saved`.
    ev::RequestSave::save = nullptr;
    Server::instance = nullptr;
    MainFixture::TearDown();
  }
  // The host's local player standing in a numbered area.
  rt::Ref<mining::Player> hostPlayer() {
    // The area is made without a number and gets 2 from __loadId. The tests that refuse a save
    // start from this state and take away one condition at a time.
    auto p = rt::make<mining::Player>(nullptr, nullptr, rt::Dynamic(16), rt::Dynamic(16));
    place = rt::make<Area>(rt::String(), -1);
    place->__loadId(2);
    place->addObject(p);
    app->player = p;
    return p;
  }

  rt::Ref<Area> place;
  std::vector<rt::Dynamic> saved;
  const ev::Users users = nettest::users({"host", "bob"});
};

TEST_F(TimeSaveEventsTest, BothTravelOnTheirOwnSequencedChannelAndAreNotPassedOn) {
  // Both are held by the base type so that one loop can check the flags they share.
  rt::Ref<ev::NetworkEvent> time = rt::make<ev::SetTimeEvent>(6, 0, true), save = rt::make<ev::RequestSave>();
  EXPECT_EQ(time->getCode(), 105);
  EXPECT_EQ(save->getCode(), 106);
  EXPECT_EQ(ev::SetTimeEvent::CODE, 105);
  EXPECT_EQ(ev::RequestSave::CODE, 106);
  EXPECT_EQ(time->getChannel(rt::String("bob"), users), 105);
  EXPECT_EQ(save->getChannel(rt::String("bob"), users), 106);
  for (const rt::Ref<ev::NetworkEvent>& e : {time, save}) {
    EXPECT_TRUE(e->sendTo(rt::String("bob")));
    EXPECT_TRUE(e->isValid());
    EXPECT_FALSE(e->compress());
    EXPECT_FALSE(e->shouldForward());
    EXPECT_FALSE(e->forwardSelf());
  }
  EXPECT_FALSE(time->blockSendEvents());
  EXPECT_TRUE(save->blockSendEvents());
  EXPECT_EQ(time->__class()->name().std(), "com.tamsinvoll.mining.network.event.SetTimeEvent");
  EXPECT_EQ(save->__class()->name().std(), "com.tamsinvoll.mining.network.event.RequestSave");
  // The host applies them and passes neither on.
  Server::instance = nettest::recordingServer();
  // False from both calls and an empty `forwarded` list agree with shouldForward being false
  // above.
  EXPECT_FALSE(Server::instance->sendEvent(time));
  EXPECT_FALSE(Server::instance->forwardEvent(save, rt::String("bob")));
  EXPECT_EQ(Server::instance->forwarded->length(), 0);
}

TEST_F(TimeSaveEventsTest, ATimeIsAFloatTheFramesInSixteenBitsAndTheDirection) {
  const Bytes body = nettest::bodyOf(rt::make<ev::SetTimeEvent>(6.5, 30, true), users);
  // 6.5 as a float is 0x40D00000, written low byte first as 00 00 D0 40. Then come the frames, 30,
  // as 1E 00, and one byte for the direction.
  EXPECT_EQ(body, (Bytes{0x00, 0x00, 0xD0, 0x40, 30, 0, 1}));
  auto got = nettest::readBody<ev::SetTimeEvent>(body, users);
  EXPECT_DOUBLE_EQ(got->time, 6.5);
  EXPECT_EQ(got->frames, 30);
  EXPECT_TRUE(got->forwards);
  nettest::expectEveryCutThrows(body, [] { return rt::make<ev::SetTimeEvent>(); });
  // More precision than a float carries arrives rounded.
  auto third = nettest::readBody<ev::SetTimeEvent>(nettest::bodyOf(rt::make<ev::SetTimeEvent>(1.0 / 3, 0, false)));
  // An exact comparison works because the expected value goes through the same rounding to float;
  // comparing with 1.0 / 3 itself would fail.
  EXPECT_EQ(third->time, static_cast<double>(static_cast<float>(1.0 / 3)));
  EXPECT_FALSE(third->forwards);
  // Only the byte 1 is forwards.
  for (uint8_t b : {uint8_t{0}, uint8_t{2}, uint8_t{0xFF}})
    EXPECT_FALSE(nettest::readBody<ev::SetTimeEvent>({0, 0, 0, 0, 0, 0, b})->forwards) << int(b);
}

TEST_F(TimeSaveEventsTest, FramesOutsideSixteenBitsAreClampedToTheRangeTheBodyCarries) {
  struct Case {
    int32_t frames;
    Bytes bytes;
    int32_t readsAs;
  };
  // Clamping matters because plain truncation would give other values: 65536 would become 0, 70000
  // would become 4464 and -5 would become 65531.
  for (const Case& c : {Case{65535, {0xFF, 0xFF}, 65535}, Case{65536, {0xFF, 0xFF}, 65535},
                        Case{70000, {0xFF, 0xFF}, 65535}, Case{0, {0, 0}, 0}, Case{-5, {0, 0}, 0}}) {
    SCOPED_TRACE(c.frames);
    const Bytes body = nettest::bodyOf(rt::make<ev::SetTimeEvent>(12, c.frames, true));
    ASSERT_EQ(body.size(), 7u);
    // Bytes 0 to 3 hold the time and byte 6 the direction, which leaves 4 and 5 for the frames.
    EXPECT_EQ(Bytes(body.begin() + 4, body.begin() + 6), c.bytes);
    EXPECT_EQ(nettest::readBody<ev::SetTimeEvent>(body)->frames, c.readsAs);
  }
}

TEST_F(TimeSaveEventsTest, ATimeWithoutFramesSetsTheClockAtOnceAndOneWithFramesMovesItThere) {
  Server::instance = nettest::recordingServer();
  app->game_time = 3;
  nettest::RecordingConnection bob(rt::String("bob"), true);
  ASSERT_TRUE(rt::make<ev::SetTimeEvent>(30, 0, true)->run(&bob));
  EXPECT_DOUBLE_EQ(app->game_time, 6);  // modulo 24
  // Ten frames are asked for, so right after run the clock still shows the 6 left by the event
  // before.
  rt::make<ev::SetTimeEvent>(8, 10, true)->run(&bob);
  EXPECT_DOUBLE_EQ(app->game_time, 6);  // not at once
  // Twelve frames outlast the ten of the move, so the clock has arrived and then run on by itself;
  // hence the tolerance below.
  frame(12);
  EXPECT_NEAR(app->game_time, 8, 0.01);  // the clock runs on a little by itself
  EXPECT_TRUE(bob.sent.empty());
  EXPECT_TRUE(bob.failures.empty());
}

TEST_F(TimeSaveEventsTest, ASaveRequestIsEmptyAndEachSchedulesItsOwnSaveForTheNextFrame) {
  EXPECT_TRUE(nettest::bodyOf(rt::make<ev::RequestSave>()).empty());
  // Reading an empty body must not throw, since the request carries no data.
  nettest::readBody<ev::RequestSave>({});
  Server::instance = nettest::recordingServer();
  rt::Ref<mining::Player> p = hostPlayer();
  nettest::RecordingConnection bob(rt::String("bob"), true);
  // Two requests from one connection show that they are not merged: each must add its own entry.
  auto first = rt::make<ev::RequestSave>(), second = rt::make<ev::RequestSave>();
  first->run(&bob);
  second->run(&bob);
  EXPECT_TRUE(saved.empty());  // not while the request is handled
  frame();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].as<mining::Player>(), p);
  // A further frame adds nothing, so a scheduled save runs once and does not repeat.
  frame();
  EXPECT_EQ(saved.size(), 2u);
  EXPECT_TRUE(bob.sent.empty());
}

TEST_F(TimeSaveEventsTest, TheSaveHappensOnlyOnAHostWhoseOnFootPlayerStandsInANumberedArea) {
  rt::Ref<mining::Player> p = hostPlayer();
  // doSave is called directly from here on, so no frame is needed and each condition shows its
  // effect at once.
  ev::RequestSave::doSave();  // not hosting
  EXPECT_TRUE(saved.empty());
  Server::instance = nettest::recordingServer();
  ev::RequestSave::doSave();
  EXPECT_EQ(saved.size(), 1u);

  // An area without a number.
  saved.clear();
  place->__recycleId();
  ev::RequestSave::doSave();
  EXPECT_TRUE(saved.empty());

  // No area: found by the location id only when the player has a location.
  place->__loadId(2);
  place->removeObject(p);
  p->__location_id = 2;
  p->location = rt::String();
  ev::RequestSave::doSave();
  EXPECT_TRUE(saved.empty());
  p->location = rt::String("yard");
  ev::RequestSave::doSave();
  EXPECT_EQ(saved.size(), 1u);
  // No area here was given the id 9, so nothing is found. `saved` was not cleared, and a count
  // still at 1 means no new save.
  p->__location_id = 9;
  ev::RequestSave::doSave();
  EXPECT_EQ(saved.size(), 1u);

  // The interior of an object without an id.
  saved.clear();
  auto vehicle = rt::make<mining::world::vehicle::Vehicle>(nullptr);
  auto inside = rt::make<Area>(rt::String(), -1);
  inside->__loadId(3);
  // This link makes the area the interior of the vehicle. The area has the number 3, so the
  // vehicle's lack of an id is what stops the save until __assignId.
  inside->vehicle = vehicle;
  inside->addObject(p);
  ev::RequestSave::doSave();
  EXPECT_TRUE(saved.empty());
  vehicle->__assignId();
  ev::RequestSave::doSave();
  EXPECT_EQ(saved.size(), 1u);

  // Riding a vehicle: no save.
  saved.clear();
  inside->removeObject(p);
  // Back in the numbered area, the player could be saved again, which leaves riding as the only
  // reason for the refusal.
  place->addObject(p);
  place->addObject(vehicle);
  p->vehicle = vehicle;
  ev::RequestSave::doSave();
  EXPECT_TRUE(saved.empty());
  // Clearing the ride keeps it from hiding the reason tested next, the absent player.
  p->vehicle = nullptr;

  // No local player.
  app->player = nullptr;
  ev::RequestSave::doSave();
  EXPECT_TRUE(saved.empty());
}

}  // namespace
