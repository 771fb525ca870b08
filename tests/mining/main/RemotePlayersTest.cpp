// Remote-player records: where a riding or drone-steering player is written,
// that his riding state comes back, and how records are read back.

#include "mining/support/SaveTest.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/io/BytesOutput.hpp"

namespace mining::test {
namespace {

using mining::world::Area;

// Drives Main::saveRemotePlayer and Main::loadRemotePlayer through in-memory byte buffers. A
// record is read strictly in order: ban string, player object, then a tail that is either a null
// string or a vehicle id, two integers and the outer area's id. The saving tests place a player on
// foot, riding, steering a drone or inside a vehicle, and look at both the bytes and the player
// object left behind. The loading test builds records by hand and checks where the player ends up
// when the live areas lack what the tail names.
class MainRemotePlayersTest : public SaveTest {
 protected:
  struct Written {
    rt::String ban, location;
    int32_t x = 0, y = 0;
    rt::String marker;
  };
  static Written record(const rt::Ref<mining::Player>& p) {
    auto out = rt::make<rt::io::BytesOutput>();
    // The reads below must keep the order of this write, since nothing in the stream marks where
    // one part ends and the next begins.
    Main::saveRemotePlayer(rt::Dynamic(p), out);
    auto in = rt::make<rt::io::BytesInput>(out->getBytes());
    Written w;
    w.ban = in->readStr();
    // The player record, read back as the game reads it.
    rt::Ref<mining::Player> back = Main::loadObject(in, Main::SAVE_VERSION).as<mining::Player>();
    EXPECT_TRUE(back);
    if (back) {
      EXPECT_EQ(back->infoId().std(), SaveWriter::kRealPlayer);
      w.location = back->location;
      w.x = back->xPos;
      w.y = back->yTile;
    }
    // Stands where a vehicle id would be, so it is null for a player who is not inside a vehicle.
    w.marker = in->readStr();
    return w;
  }
  // The listener keeps the raw pointer, so the counter must outlive any mount event the player can
  // still fire.
  static void countMounts(const rt::Ref<mining::Player>& p, int* counter) {
    p->addEventListener(rt::Atom("mount"), rt::nativeFunction([counter](rt::Args) {
                          ++*counter;
                          return rt::Dynamic();
                        }));
  }
};

TEST_F(MainRemotePlayersTest, APlayerOnFootIsWrittenWhereHeStands) {
  rt::Ref<mining::Player> bob = realPlayer("cave", {"cave"});
  bob->__ban_data = rt::String("b");
  bob->xPos = static_cast<int32_t>(5);
  Written w = record(bob);
  EXPECT_EQ(w.ban.std(), "b");
  EXPECT_EQ(w.location.std(), "cave");
  EXPECT_EQ(w.x, 5);
  EXPECT_TRUE(w.marker.isNull());
}

TEST_F(MainRemotePlayersTest, ARiderIsWrittenAtTheInteriorEntryAndRidesAgainAfterwards) {
  rt::Ref<mining::Player> bob = realPlayer("yard", {"yard"});
  auto car = rt::make<SaveVehicle>(vehicleInfo("cart", "cart_inside", 16, 24));
  car->xPos = static_cast<int32_t>(100);
  car->yTile = static_cast<int32_t>(200);
  car->set_area(bob->areas->get(rt::String("yard")));
  bob->vehicle = car;
  int mounts = 0;
  countMounts(bob, &mounts);
  Written w = record(bob);
  EXPECT_EQ(w.location.std(), "cart_inside");
  EXPECT_EQ(w.x, 16);
  EXPECT_EQ(w.y, 24);
  // The listener is attached after the car is assigned, so both events counted here come from the
  // save itself.
  EXPECT_EQ(mounts, 2);
  EXPECT_EQ(bob->vehicle.get(), car.get());
  EXPECT_EQ(bob->location.std(), "yard");
  // The rider is at the car's x again, not at the 16 that went into the record.
  EXPECT_EQ(bob->__x, 100);
  EXPECT_EQ(bob->__flags & 2, 2);
}

TEST_F(MainRemotePlayersTest, ADroneSteererIsWrittenAtTheDroneWithItsPreviousPlace) {
  rt::Ref<mining::Player> bob = realPlayer("yard", {"yard", "mine", "home"});
  auto drone = rt::make<SaveVehicle>(vehicleInfo("drone", nullptr, 0, 0));
  drone->set_area(bob->areas->get(rt::String("yard")));
  drone->droneArea = bob->areas->get(rt::String("mine"));
  drone->droneX = 33;
  drone->droneY = 44;
  drone->dronePrevArea = rt::String("home");
  drone->dronePrevX = 1;
  drone->dronePrevY = 2;
  bob->vehicle = drone;
  bob->prevLocation = rt::String("elsewhere");
  Written w = record(bob);
  // The place comes from droneArea and droneX/droneY, not from the yard where the drone itself is
  // set.
  EXPECT_EQ(w.location.std(), "mine");
  EXPECT_EQ(w.x, 33);
  EXPECT_EQ(w.y, 44);
  // The live player keeps his own previous location, although the drone carries "home" as
  // dronePrevArea.
  EXPECT_EQ(bob->prevLocation.std(), "elsewhere");
}

TEST_F(MainRemotePlayersTest, APlayerInsideAVehicleCarriesTheVehicleTail) {
  rt::Ref<mining::Player> bob = realPlayer("cart_inside", {"yard", "cart_inside"});
  auto car = rt::make<SaveVehicle>(vehicleInfo("cart", "cart_inside", 0, 0));
  car->xPos = static_cast<int32_t>(70.6);
  car->yTile = static_cast<int32_t>(8);
  car->set_area(bob->areas->get(rt::String("yard")));
  // The car hangs on the area and bob->vehicle stays unset: this is what makes him a passenger
  // inside and not a rider.
  bob->areas->get(rt::String("cart_inside"))->set_vehicle(rt::Dynamic(car));
  auto out = rt::make<rt::io::BytesOutput>();
  Main::saveRemotePlayer(rt::Dynamic(bob), out);
  auto in = rt::make<rt::io::BytesInput>(out->getBytes());
  // The ban string has to be consumed first, or loadObject would start in the wrong place.
  in->readStr();
  ASSERT_TRUE(Main::loadObject(in, Main::SAVE_VERSION).as<mining::Player>());
  EXPECT_EQ(in->readStr().std(), "cart");
  EXPECT_EQ(in->readInt32(), 70);
  EXPECT_EQ(in->readInt32(), 8);
  EXPECT_EQ(in->readStr().std(), "yard");
  EXPECT_EQ(in->bytesAvailable(), 0);
}

TEST_F(MainRemotePlayersTest, ReadingHonoursTheVersionAndTheLiveAreas) {
  auto live = rt::make<mining::world::Areas>();
  liveArea(live, "yard");
  struct Case {
    const char* what;
    int32_t version;
    bool ban;
    std::optional<SaveShape::Vehicle> tail;
    const char* location;
  };
  // Only "yard" is live. With outer area "moon" the tail cannot be followed and the location stays
  // "cave"; with "yard" the area is found but holds no cart, so the player is put in the yard.
  for (const Case& c : {Case{"v76 without ban data", 76, false, std::nullopt, "cave"},
                        Case{"v77 with ban data", 77, true, std::nullopt, "cave"},
                        Case{"outer area not live", 81, true, SaveShape::Vehicle{"cart", 1, 2, "moon", {}}, "cave"},
                        Case{"vehicle gone", 81, true, SaveShape::Vehicle{"cart", 1, 2, "yard", {}}, "yard"}}) {
    SCOPED_TRACE(c.what);
    auto out = rt::make<rt::io::BytesOutput>();
    if (c.ban) out->writeStr(rt::String("ban"));
    const std::vector<uint8_t> record = SaveWriter::realPlayerRecord(c.version, "cave", 9, 9);
    out->writeData(record.data(), record.size());
    if (c.tail) {
      out->writeStr(rt::String(c.tail->id));
      out->writeInt32(c.tail->x);
      out->writeInt32(c.tail->y);
      out->writeStr(rt::String(c.tail->outer));
    } else {
      // A length of 0xFFFF is a null string: no vehicle tail follows.
      out->writeUInt16(0xFFFF);
    }
    auto in = rt::make<rt::io::BytesInput>(out->getBytes());
    auto bob = Main::loadRemotePlayer(live, in, c.version).as<mining::Player>();
    ASSERT_TRUE(bob);
    EXPECT_EQ(bob->__ban_data.isNull(), !c.ban);
    EXPECT_EQ(bob->location.std(), c.location);
    // The tail is consumed even when its vehicle cannot be found, so a record after this one would
    // start at the right byte.
    EXPECT_EQ(in->bytesAvailable(), 0);
  }
}

}  // namespace
}  // namespace mining::test
