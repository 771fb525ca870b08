// A definition's "type" builds the vehicle kind of that name in any letter case.
#include <gtest/gtest.h>

#include "mining/world/vehicle/Boat.hpp"
#include "mining/world/vehicle/Flying.hpp"
#include "mining/world/vehicle/Jumping.hpp"
#include "mining/world/vehicle/Mining.hpp"
#include "mining/world/vehicle/Spaceship.hpp"
#include "mining/world/vehicle/Submarine.hpp"
#include "mining/world/vehicle/VehicleKindFixture.hpp"
#include "orvexfl/DeveloperConsole.hpp"
#include "support/LiveCensus.hpp"

namespace mv = mining::world::vehicle;

namespace {

// Vehicles are created from definitions that differ in their type, first to check which class
// results, then to take each kind through a short ride and count the objects still alive
// afterwards.
class VehicleKindsTest : public vehicle_kinds_test::VehicleKindFixture {};

TEST_F(VehicleKindsTest, TheTypeNamesTheKind) {
  struct Case {
    const char* type;
    const char* className;
  };
  for (const Case& c : {Case{"Mining", "Mining"}, Case{"MINING", "Mining"}, Case{"boat", "Boat"},
                        Case{"Flying", "Flying"}, Case{"submarine", "Submarine"}, Case{"jUMPING", "Jumping"},
                        Case{"Spaceship", "Spaceship"}}) {
    auto v = definition(std::string("type='") + c.type + "'")->create(rt::Dynamic(16), rt::Dynamic(32));
    ASSERT_TRUE(v) << c.type;
    // The runtime class name must match exactly, so a plain vehicle made for an unmatched type
    // would fail here.
    EXPECT_EQ(v->__class()->name().std(), std::string("com.tamsinvoll.mining.world.vehicle.") + c.className) << c.type;
    EXPECT_EQ(v->xPos, 16) << c.type;
    EXPECT_EQ(v->yTile, 32) << c.type;
  }
  // A spaceship must also pass as a flying vehicle.
  EXPECT_TRUE(rt::as<mv::Flying>(definition("type='spaceship'")->create(rt::Dynamic(0), rt::Dynamic(0))));
  auto jumper = definition("type='jumping' flight_height='50'");
  jumper->create(rt::Dynamic(0), rt::Dynamic(0));
  // Creating the vehicle changes the definition itself: the 50 written there gives way to the
  // kind's constant, so the created vehicle is not needed.
  EXPECT_EQ(rt::Dynamic(jumper->flight_height).toInt(), mv::Jumping::FLIGHT_HEIGHT);
}

TEST_F(VehicleKindsTest, ARideThatEndsLeavesNothingBehind) {
  auto a = cells({"          ", "          ", "~~~~~~~~~~", "##########"});
  auto ride = [&](const rt::Ref<mv::VehicleInfo>& def) {
    auto v = rt::as<mv::Vehicle>(def->create(rt::Dynamic(32), rt::Dynamic(32)));
    ASSERT_TRUE(v);
    place(v, a, 32, 32);
    sprite(*v);
    // The rider is set before `onMount`, so the mounting code finds one.
    v->player = local();
    v->onMount();
    v->setPosition(48, 32);
    v->onFlip();
    v->updateFuel(0);
    // Rider, application and sprite references are cleared by hand; one left standing could keep
    // objects alive and count as growth.
    v->player = nullptr;
    app->player = nullptr;
    a->objects->destroyObject(v, nullptr, nullptr);
    v->renderer = nullptr;
  };
  for (const char* type : {"Mining", "Boat", "Flying", "Submarine", "Jumping", "Spaceship"}) {
    SCOPED_TRACE(type);
    // Built outside the measured function, so repeated rides share one definition.
    auto def = definition(std::string("type='") + type + "' underground='false'");
    testsupport::expectNoLiveGrowth(
        [&] {
          ride(def);
          frame(31);  // the hints' fades end and take them off the display
        },
        2, 2, [] { orvexfl::DeveloperConsole::clear(); });
  }
}

}  // namespace
