/*
 * Checks the bytes a vehicle writes and reads back, and the link between a vehicle and its rider.
 * writeInner puts the health first and the stats after it, and readInner must take them in the
 * same order. setPlayer has to keep both ends of the link in step, the vehicle's player and the
 * player's vehicle.
 */
#include "mining/world/vehicle/Vehicle.hpp"

#include "mining/Player.hpp"
#include "mining/PlayerInfo.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/support/PlayerRecordWriter.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"

using namespace model_test;
using mining::test::PlayerRecordWriter;
using mining::world::vehicle::Vehicle;
using mining::world::vehicle::VehicleInfo;

namespace {

class VehicleRecordTest : public ModelFixture {
 protected:
  rt::Ref<VehicleInfo> cart() { return rt::make<VehicleInfo>(view(R"(<vehicle id="cart" health="40"/>)")); }
  rt::Ref<mining::Player> player() {
    auto type = rt::make<mining::PlayerInfo>(view(R"(<player id="hero"/>)"));
    return rt::make<mining::Player>(nullptr, type, rt::Dynamic(), rt::Dynamic());
  }
};

TEST_F(VehicleRecordTest, OwnRecordIsHealthThenStats) {
  auto v = rt::cast<Vehicle>(cart()->create(rt::Dynamic(32), rt::Dynamic(48)));
  EXPECT_EQ(v->xPos, 32);
  EXPECT_EQ(v->yTile, 48);
  EXPECT_EQ(v->health, 40);
  v->stats->get(rt::String("speed"))->permaBuff(3);
  auto out = rt::make<rt::io::BytesOutput>();
  v->writeInner(out, true);
  EXPECT_EQ(bytesOf(out), PlayerRecordWriter::vehicleInner(40, {{"speed", 3, 0, 0}}, 81));

  auto back = rt::make<Vehicle>(cart());
  // A fresh cart already has 40 health, so it is set to 1; otherwise the check below would pass
  // without any reading.
  back->health = 1;
  auto in = rt::make<rt::io::BytesInput>(out->getBytes());
  back->readInner(in, 81);
  EXPECT_EQ(back->health, 40);
  EXPECT_EQ(back->stats->getPermaInt(rt::String("speed")), 3);
  // Nothing may be left over, or whatever follows the vehicle in a longer stream would be read
  // from the wrong place.
  EXPECT_EQ(in->bytesAvailable(), 0);
}

TEST_F(VehicleRecordTest, HealthOutsideTheRecordIsClamped) {
  // Health is written as an unsigned 16-bit number. Without the clamp 70000 would wrap to 4464 and
  // -5 to 65531.
  for (auto [health, written] : {std::pair{-5, 0}, std::pair{70000, 0xFFFF}}) {
    auto v = rt::make<Vehicle>(cart());
    v->health = health;
    auto out = rt::make<rt::io::BytesOutput>();
    v->writeInner(out, true);
    EXPECT_EQ(rt::make<rt::io::BytesInput>(out->getBytes())->readUInt16(), written);
  }
}

TEST_F(VehicleRecordTest, SeatingTakesTheFormerRiderOff) {
  auto v = rt::make<Vehicle>(cart());
  rt::Ref<mining::Player> first = player();
  rt::Ref<mining::Player> second = player();
  v->setPlayer(first);
  EXPECT_EQ(v->player.get(), first.get());
  EXPECT_EQ(first->vehicle.get(), v.get());
  // The first rider is not taken off beforehand; setPlayer must clear that player's vehicle
  // itself.
  v->setPlayer(second);
  EXPECT_EQ(v->player.get(), second.get());
  EXPECT_FALSE(first->vehicle);
  EXPECT_EQ(second->vehicle.get(), v.get());
}

}  // namespace
