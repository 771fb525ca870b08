// Taking the rider off a vehicle without the camera's part (before a save):
// the rider stands where the vehicle stands, in its area, riding nothing.
#include <gtest/gtest.h>

#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvexfl/XmlPath.hpp"

namespace {

class VehicleDismountTest : public playertest::LocalPlayerFixture {};

TEST_F(VehicleDismountTest, FakeDismountLeavesTheRiderBesideTheVehicle) {
  auto info = rt::make<mining::world::vehicle::VehicleInfo>(
      rt::make<orvexfl::XmlPath>(rt::Xml::parseElement(rt::String("<vehicle id='cart'/>")), rt::String("")));
  auto cart = rt::make<mining::world::vehicle::Vehicle>(info);
  cart->setPosition(64, 16);
  field->addObject(cart);
  auto p = local();
  cart->setPlayer(p);
  ASSERT_EQ(p->vehicle.get(), cart.get());
  cart->fakeDismount();
  EXPECT_FALSE(p->vehicle);
  EXPECT_FALSE(cart->player);
  EXPECT_EQ(p->xPos, 64);
  EXPECT_EQ(p->yTile, 16);
  EXPECT_EQ(p->get_area().get(), field.get());
  cart->fakeDismount();  // nobody rides: nothing
}

}  // namespace
