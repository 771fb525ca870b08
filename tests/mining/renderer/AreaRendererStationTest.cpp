// A station area shows the vehicles of the planet below it (their station
// sprites, wrapped with the station's loop every frame), but only when the
// local player's world already holds that planet area live.
#include <gtest/gtest.h>

#include "mining/renderer/AreaRenderer.hpp"
#include "mining/support/LocalPlayerFixture.hpp"
#include "mining/support/ModelFixture.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "platform/display/Sprite.hpp"

namespace {

using mining::renderer::AreaRenderer;
using mining::world::Area;

class AreaRendererStationTest : public playertest::LocalPlayerFixture {};

TEST_F(AreaRendererStationTest, PlanetVehiclesShowWhenThePlanetIsLive) {
  auto player = local();
  areatest::AreaFixture::defineArea(R"(<area id="moon"/>)");
  areatest::AreaFixture::defineArea(R"(<area id="moon.station"/>)");
  auto station = rt::make<Area>(rt::String("moon.station"));
  // The planet is not live: no loop sprites.
  EXPECT_FALSE(rt::make<AreaRenderer>(station)->loopSprites);

  auto planet = rt::make<Area>(rt::String("moon"));
  auto vehicle = rt::make<mining::world::vehicle::Vehicle>(
      rt::make<mining::world::vehicle::VehicleInfo>(model_test::view("<vehicle id='shuttle'/>")));
  auto sprite = rt::make<platform::display::Sprite>();
  vehicle->station = sprite;
  planet->addObject(vehicle);
  player->areas->set(rt::String("moon"), planet);
  auto r = rt::make<AreaRenderer>(station);
  ASSERT_TRUE(r->loopSprites);
  ASSERT_EQ(r->loopSprites->length(), 1);
  EXPECT_EQ(r->loopSprites->get(0).get(), static_cast<platform::display::DisplayObject*>(sprite.get()));
  EXPECT_EQ(sprite->parentRaw(), r->parallax_back.get());
  // Without a local player nothing is looked up.
  app->player = nullptr;
  EXPECT_FALSE(rt::make<AreaRenderer>(station)->loopSprites);
}

}  // namespace
