// A definition's "type" builds the vehicle kind of that name in any letter case.
#include <gtest/gtest.h>

#include "mining/world/vehicle/Boat.hpp"
#include "mining/world/vehicle/Flying.hpp"
#include "mining/world/vehicle/Jumping.hpp"
#include "mining/world/vehicle/Mining.hpp"
#include "mining/world/vehicle/Spaceship.hpp"
#include "mining/world/vehicle/Submarine.hpp"
#include "mining/world/vehicle/VehicleKindFixture.hpp"

namespace mv = mining::world::vehicle;

namespace {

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
    // The exact class name is compared because a cast to Vehicle would also succeed for a plain
    // vehicle, the result for an unknown type.
    EXPECT_EQ(v->__class()->name().std(), std::string("com.tamsinvoll.mining.world.vehicle.") + c.className) << c.type;
    EXPECT_EQ(v->xPos, 16) << c.type;
    EXPECT_EQ(v->yTile, 32) << c.type;
  }
  // A spaceship is a flying vehicle as well, so code that asks for Flying also gets spaceships.
  EXPECT_TRUE(rt::as<mv::Flying>(definition("type='spaceship'")->create(rt::Dynamic(0), rt::Dynamic(0))));
  auto jumper = definition("type='jumping' flight_height='50'");
  // The created vehicle is dropped because the check is on the definition: once a jumper has been
  // made from it, its flight height must read as the kind's constant, whatever the XML gave.
  jumper->create(rt::Dynamic(0), rt::Dynamic(0));
  EXPECT_EQ(rt::Dynamic(jumper->flight_height).toInt(), mv::Jumping::FLIGHT_HEIGHT);
}

}  // namespace
