// Areas made from their definitions: unknown ids, loop width, scripted
// tiles, generation actions; planets and their orbits.
#include <gtest/gtest.h>

#include "mining/Main.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Orbit.hpp"
#include "mining/world/Planet.hpp"
#include "mining/world/RunAction.hpp"
#include "mining/world/Vehicle.hpp"
#include "mining/world/support/AreaFixture.hpp"

namespace {

using mining::world::Area;
using mining::world::Generate;
using mining::world::RunAction;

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

TEST_F(GenerateTest, AnActionAppliesItsTilesAtTheOffsetAndIsRecorded) {
  defineArea(R"(<area id="cave"><onRead><tile x="1" y="1" tile="grass"/></onRead><init><tile tile="stone"/></init></area>)");
  rt::Ref<Area> a = makeArea("cave");
  auto read = rt::make<RunAction>(rt::String("onRead"), nullptr, nullptr, rt::Dynamic(), 64, a);
  read->run(-5, -5);
  EXPECT_EQ(tileAt(a, -4, -4).std(), "grass");
  EXPECT_TRUE(tileAt(a, 0, 0).isNull());
  // Without an area and with a renderer that shows none only the run is kept.
  auto shown = rt::make<RunAction>(rt::String("init"), nullptr, rt::make<mining::renderer::AreaRenderer>(),
                                   rt::Dynamic(), 81);
  shown->run();
  EXPECT_TRUE(tileAt(a, 0, 0).isNull());
  ASSERT_EQ(RunAction::runs->length(), 2);
  EXPECT_EQ(RunAction::runs->get(0)->ranOn, a);
  EXPECT_EQ(RunAction::runs->get(0)->offsetX, -5);
  EXPECT_EQ(RunAction::runs->get(0)->version, 64);
  EXPECT_FALSE(RunAction::runs->get(1)->ranOn);
}

}  // namespace
