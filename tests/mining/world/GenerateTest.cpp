// Areas made from their definitions: unknown ids, loop width, scripted
// tiles; planets and their orbits.
#include <gtest/gtest.h>

#include "mining/Main.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/Vehicle.hpp"
#include "mining/world/support/AreaFixture.hpp"

namespace {

using mining::world::Area;
using mining::world::Generate;

class GenerateTest : public areatest::AreaFixture {
 protected:
  static rt::String tileAt(const rt::Ref<Area>& a, int32_t x, int32_t y, int32_t layer = Area::BASE_LAYER) {
    rt::Ref<tiles::Tile> t = a->getTile(x, y, layer);
    return t ? t->id : rt::String();
  }
};

TEST_F(GenerateTest, AnUnknownIdMakesNothing) {
  EXPECT_FALSE(Generate::create(rt::String("void"), rt::Dynamic(), nullptr));
  EXPECT_TRUE(logged("No Area found: void"));
  EXPECT_TRUE(mining::Main::error);
  mining::Main::error = false;
  EXPECT_FALSE(Generate::create(rt::String(""), rt::Dynamic(), nullptr));
  EXPECT_FALSE(mining::Main::error);
}

TEST_F(GenerateTest, ANewAreaHasItsLoopAndScriptedTilesAndIsIdle) {
  defineArea(R"(<area id="ring" looping="true" width="40">
      <tile x="-3" y="-2" w="3" h="2" tile="dirt"/>
      <tile x="-2" y="-2" layer="back" tile="stone"/>
      <tile x="-1" y="-1" layer="ore" tile="copper"/>
      <tile x="-2" y="-2" tile="invisible_block"/>
      <tile x="-2" y="-2" tile="invisible_block"/>
      <tile x="-3" y="-1"/>
    </area>)");
  rt::Ref<Area> a = makeArea("ring");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->getLoop(), 40);
  EXPECT_FALSE(a->isInit);
  EXPECT_EQ(tileAt(a, -3, -2).std(), "dirt");
  EXPECT_EQ(tileAt(a, -1, -1).std(), "dirt");
  EXPECT_TRUE(tileAt(a, -3, -1).isNull());
  EXPECT_EQ(tileAt(a, -2, -2, Area::BACK_LAYER).std(), "stone");
  EXPECT_EQ(tileAt(a, -1, -1, Area::ORE_LAYER).std(), "copper");
  // An invisible block is a flag, not a tile; adding it twice is one flag.
  EXPECT_EQ(a->getTileId(-2, -2, Area::FLAG_LAYER) + 1, Area::FLAG_INVIS_BLOCK);
  EXPECT_EQ(tileAt(a, -2, -2).std(), "dirt");
  EXPECT_FALSE(a->vehicle);
}

TEST_F(GenerateTest, AnInteriorKnowsItsVehicle) {
  defineArea(R"(<area id="cabin"/>)");
  auto car = rt::make<mining::world::Vehicle>(rt::EmptyTag{});
  rt::Ref<Area> a = Generate::create(rt::String("cabin"), rt::Dynamic(), car);
  EXPECT_EQ(a->vehicle.get(), car.get());
}

}  // namespace
