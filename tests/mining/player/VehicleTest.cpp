// Entering structures, who takes the player's move, mounting and the
// published position as another thread reads it, clearing riders from a
// region.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "mining/structure/Structure.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/AsciiArea.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "mining/world/support/ObjectFakes.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace {

using ascii_area::AsciiArea;
using mining::Player;
using mining::world::Area;
using mining::world::vehicle::Vehicle;

class Holder : public mining::structure::Structure {
 public:
  using Structure::Structure;
  bool holds = false;
  bool consumePlayerMove(const rt::Ref<rt::Object>&, int32_t dx, int32_t dy, double) override {
    return holds && dx == 0 && dy == 0;
  }
};

class PlayerVehicleTest : public playertest::LocalPlayerFixture {
 protected:
  void SetUp() override {
    LocalPlayerFixture::SetUp();
    mining::structure::Structure::__calls = rt::make<rt::DynArray>();
  }
  void TearDown() override {
    mining::structure::Structure::__calls = nullptr;
    LocalPlayerFixture::TearDown();
  }
  static rt::Ref<Vehicle> vehicle(const std::string& attrs = "") {
    auto info = rt::make<mining::world::vehicle::VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='cart' " + attrs + "/>")), rt::String("")));
    return rt::make<Vehicle>(info);
  }
  static int prepared() {
    int n = 0;
    for (const rt::Dynamic& d : mining::structure::Structure::__calls->items())
      if (d.toString().std().find("prepareOperate") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(PlayerVehicleTest, EnteringAStructureIsRefusedWhereThePlayerCannotStepIn) {
  struct Case {
    const char* row;  // the cell the player stands in is column 2 of row 1
    const char* attrs;
    bool holds;
    int entered;
  } cases[] = {
      {"  ", "", false, 1},
      {"  ", "only_select='true'", false, 0},  // entered only by the select key
      {" .", "", false, 0},                    // a back wall
      {" ~", "", false, 0},                    // water
      {"  ", "", true, 0},                     // something holds the player
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + " " + c.attrs);
    auto a = AsciiArea{{"    ", std::string("  ") + c.row, "####"}}.build();
    auto info = objects_test::structureInfo(std::string("<structure id='door' width='16' height='16' ") + c.attrs + "/>");
    auto door = rt::make<Holder>(info, 48, 16);
    door->holds = c.holds;
    a->addStructure(door, nullptr);
    rt::Ref<Player> p = remote();
    p->setPosition(48, 16, true);
    a->addObject(p);
    mining::structure::Structure::__calls->resize(0);
    EXPECT_EQ(p->willConsumePlayerMove(), c.holds);
    p->enterStructure();
    EXPECT_EQ(prepared(), c.entered);
    EXPECT_EQ(p->getCurrentStructure().get(), door.get());
  }
  // Swimming below the water level with no tiles enters nothing either.
  auto sea = AsciiArea{{"    ", "    "}}.water(1).build();
  auto info = objects_test::structureInfo("<structure id='buoy' width='16' height='16'/>");
  sea->addStructure(rt::make<Holder>(info, 48, 16), nullptr);
  rt::Ref<Player> p = remote();
  p->setPosition(48, 16, true);
  sea->addObject(p);
  mining::structure::Structure::__calls->resize(0);
  p->enterStructure();
  EXPECT_EQ(prepared(), 0);
}

TEST_F(PlayerVehicleTest, TheVehicleSetterPublishesOnlyChanges) {
  rt::Ref<Player> p = local();
  auto cart = vehicle();
  cart->setPosition(160, 32);
  int mounts = 0;
  p->addEventListener(Player::MOUNT, rt::fn([&](rt::Ref<rt::Event>) { ++mounts; }));
  p->set_vehicle(cart);
  EXPECT_EQ(mounts, 1);
  EXPECT_EQ(p->__x, 160);
  EXPECT_EQ(p->__flags, 3);
  // The same vehicle again: no "mount", the published fields untouched.
  p->__x = 7;
  p->set_vehicle(cart);
  EXPECT_EQ(mounts, 1);
  EXPECT_EQ(p->__x, 7);
  p->set_vehicle(nullptr);
  EXPECT_EQ(mounts, 2);
  EXPECT_EQ(p->__x, p->xPos);
  EXPECT_EQ(p->__y, p->yTile);
  EXPECT_EQ(p->__flags & 2, 0);
}

TEST_F(PlayerVehicleTest, ClearingARegionDismountsRidersAndDrones) {
  // A drone whose home lies in the region: its rider is put down even when
  // neither stands there, at home, so in the region.
  auto drone = vehicle("drone='true'");
  drone->set_droneArea(field);
  drone->droneX = 320;
  drone->droneY = 320;
  drone->setPosition(640, 0);
  field->addObject(drone);
  rt::Ref<Player> p = local();
  p->setPosition(0, 0, true);
  drone->setPlayer(p);
  auto home = rt::make<platform::geom::Rectangle>(300, 300, 64, 64);
  EXPECT_TRUE(p->inAreaBoundsDismount(field, home));
  EXPECT_FALSE(p->vehicle);
  EXPECT_EQ(p->xPos, 320);
  EXPECT_EQ(field->dronePlayers, 0);
  EXPECT_TRUE(field->objects->contains(drone.get()));  // not in the region itself
  // A riding player in the region: dismounted, the vehicle removed, true.
  auto cart = vehicle();
  cart->setPosition(64, 64);
  field->addObject(cart);
  cart->setPlayer(p);
  auto region = rt::make<platform::geom::Rectangle>(48, 48, 64, 64);
  EXPECT_TRUE(p->inAreaBoundsDismount(field, region));
  EXPECT_FALSE(p->vehicle);
  EXPECT_FALSE(field->objects->contains(cart.get()));
  // On foot in the region: true with nothing else done.
  p->setPosition(64, 64, true);
  if (!p->getArea()) field->addObject(p);
  EXPECT_TRUE(p->inAreaBoundsDismount(field, region));
  EXPECT_FALSE(orvexfl::TouchAdapter::__is_action_key);  // restored
}

// The network thread's view: under the mutex the three published fields
// always come from one update, either the player's own (bit 1 clear) or the
// vehicle's (bit 1 set), while the main thread moves and mounts.
TEST_F(PlayerVehicleTest, AnotherThreadSeesTheTripleFromOneUpdate) {
  rt::Ref<Player> p = local();
  field->addObject(p);
  p->setPosition(0, 48, true);
  auto cart = vehicle();
  cart->setPosition(5000, 7000);
  cart->renderer = rt::create<mining::world::vehicle::VehicleRenderer>(cart);
  cart->renderer->lerps::LerpSpriteBase::set_scaleX(-1);
  std::atomic<bool> done{false};
  std::atomic<int> bad{0}, reads{0};
  rt::Ref<rt::Mutex> mutex = p->mutex;
  Player* raw = p.get();
  std::thread reader([&] {
    while (!done.load()) {
      int32_t x, y, flags;
      {
        rt::Mutex::Lock hold(*mutex);
        x = raw->__x;
        y = raw->__y;
        flags = raw->__flags;
      }
      const bool ok = (flags & 2) ? (x == 5000 && y == 7000 && (flags & 1) == 0)
                                  : (y == 48 && x >= 0 && x <= 2000 && (flags & 1) == 1);
      if (!ok) ++bad;
      ++reads;
    }
  });
  for (int i = 1; i <= 2000; ++i) {
    p->setPosition(i, 48);
    if (i % 50 == 0) p->set_vehicle(cart);
    if (i % 50 == 25) p->set_vehicle(nullptr);
  }
  p->set_vehicle(nullptr);
  while (reads.load() < 100) std::this_thread::yield();
  done = true;
  reader.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
