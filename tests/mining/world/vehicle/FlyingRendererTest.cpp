// The flying vehicle's controller stepped frame by frame with the local
// player riding: take-off and landing with their animations, fuel burnt in
// the air, the forced descents and the wreck over a cliff, sinking under
// load, the ceiling warning, where flying is forbidden, resting and bobbing
// on the sea, and diving with the swimming animations.
#include "mining/world/vehicle/FlyingRenderer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "mining/renderer/Parallax.hpp"
#include "mining/renderer/PlayerControlFixture.hpp"
#include "mining/renderer/Waves.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/vehicle/Flying.hpp"
#include "mining/world/vehicle/VehicleInfo.hpp"
#include "orvex/common/Pair.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/ui/Popup.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/Stage.hpp"
#include "support/LiveCensus.hpp"
#include "tiles/TileAnimation.hpp"

namespace flyctltest {

using mining::world::vehicle::Flying;
using mining::world::vehicle::FlyingRenderer;
using mining::world::vehicle::VehicleInfo;

constexpr int32_t KEY_UP = 38, KEY_DOWN = 40;

// Sky from row -8 down to a floor in row 4; a ledge in columns 0-3 of row 3
// with open air beside it down to the floor.
const ascii_area::AsciiArea kField = ascii_area::AsciiArea{{"                ",
                                                            "                ",
                                                            "                ",
                                                            "                ",
                                                            "                ",
                                                            "                ",
                                                            "                ",
                                                            "                ",
                                                            "                ",
                                                            "                ",
                                                            "                ",
                                                            "####            ",
                                                            "################"}}
                                         .at(0, -8);

class FlyingRendererTest : public playercontrol::PlayerControlFixture {
 protected:
  void SetUp() override {
    PlayerControlFixture::SetUp();
    ascii_area::ensureTile("kite");
    for (const char* a : {"kite.idle", "kite.empty", "kite.move", "kite.fly", "kite.hover", "kite.takeoff",
                          "kite.land", "kite.swim", "kite.toSea", "kite.toLand"})
      tiles::TileAnimation::setAnimation(rt::String(a),
                                         rt::Xml::parseElement(rt::String("<animation count='2' length='5'/>")));
  }
  void TearDown() override {
    drop();
    PlayerControlFixture::TearDown();
  }

  // A flyer of the definition at pixel (x, y) of the shown field (or the
  // plan given), ridden by the local player.
  rt::Ref<Flying> fly(const std::string& attrs, int32_t x, int32_t y,
                      const ascii_area::AsciiArea& plan = kField, int32_t width = 16) {
    drop();
    if (!area) enter(plan, 15, 3);
    auto info = rt::make<VehicleInfo>(rt::make<orvexfl::XmlPath>(
        rt::Xml::parseElement(rt::String("<vehicle id='kite' tile='kite' type='Flying' health='20' " + attrs +
                                         "/>")),
        rt::String("data/core/")));
    kite = rt::make<Flying>(info, x, y);
    kite->_width = width;
    kite->setPlayer(me);
    area->addObject(kite);  // the shown area makes the controller and puts it on the stage
    ctl = rt::as<FlyingRenderer>(kite->renderer);
    EXPECT_TRUE(ctl && ctl->get_stage());
    return kite;
  }
  void drop() {
    releaseKeys();
    if (ctl && ctl->get_parent()) ctl->get_parent()->removeChild(ctl);
    if (kite && area) area->removeObject(kite);
    ctl = nullptr;
    kite = nullptr;
  }
  void step(int frames = 1, double delta = 1) {
    for (int i = 0; i < frames && ctl; ++i) ctl->advanceFrame(delta);
  }
  std::string anim() const { return ctl->animation.isNull() ? "" : ctl->animation.std(); }
  // Frames until the animation of that state has played (at most 100).
  int finish(const char* state) {
    const std::string name = std::string("kite.") + state;
    int n = 0;
    while (anim() == name && n < 100) {
      step();
      ++n;
    }
    return n;
  }
  void stageFrame() { platform::Lib::stage()->dispatchEvent(rt::make<rt::Event>(rt::Atom("enterFrame"))); }
  static void setEfficiency(const rt::Ref<Flying>& f, double e) {
    f->efficiency->set(rt::Dynamic(rt::make<orvex::common::Pair>(rt::Dynamic(), rt::Dynamic(e))));
  }
  bool warned() {
    const bool shown = me->warning != nullptr;
    me->warning = nullptr;
    return shown;
  }

  rt::Ref<Flying> kite;
  rt::Ref<FlyingRenderer> ctl;
};

TEST_F(FlyingRendererTest, ATakeOffSnapsToTheGridPlaysItsAnimationAndMovesWhenItEnds) {
  // From a cell boundary over the floor, and sunk part-way into the ledge.
  struct Case {
    int32_t x, y, snapped;
  } cases[] = {{64, 48, 48}, {16, 37, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    fly("speed='3' flight_height='20'", c.x, c.y);
    ASSERT_FALSE(kite->isFlying(kite->xPos, kite->yTile));
    keyDown(KEY_UP);
    step();
    releaseKeys();
    EXPECT_EQ(anim(), "kite.takeoff");
    EXPECT_EQ(kite->yTile, c.snapped);
    EXPECT_FALSE(kite->_dismount);
    EXPECT_FALSE(kite->horizontal);  // neither landed nor airborne
    EXPECT_GT(finish("takeoff"), 0);
    EXPECT_FALSE(kite->_dismount);
    EXPECT_TRUE(kite->horizontal);
    EXPECT_EQ(kite->yTile, c.snapped - 3);  // the held step, made at the end
  }
}

TEST_F(FlyingRendererTest, ASidewaysTakeOffOffALedgeWaitsForItsAnimationAndGoesTwiceAsFar) {
  fly("speed='2' flight_height='20'", 46, 32);
  ctl->set_scaleX(-1);  // facing right
  keyDown(KEY_RIGHT);
  step();
  releaseKeys();
  ASSERT_EQ(anim(), "kite.takeoff");
  EXPECT_EQ(kite->yTile, 32);
  EXPECT_EQ(kite->xPos, 46);
  finish("takeoff");
  EXPECT_EQ(kite->xPos, 50);  // one frame at speed 2, doubled
  EXPECT_FALSE(kite->_dismount);
}

TEST_F(FlyingRendererTest, TouchingDownPlaysLandThenTheVehicleIsLanded) {
  fly("speed='2' flight_height='20'", 96, 40);
  kite->onFlight();
  keyDown(KEY_DOWN);
  int frames = 0;
  while (anim() != "kite.land" && frames++ < 20) step();
  EXPECT_EQ(kite->yTile, 48);
  EXPECT_FALSE(kite->_dismount);  // still airborne while it plays
  releaseKeys();
  ctl->set_scaleX(-1);
  keyDown(KEY_RIGHT);
  step(2);
  EXPECT_EQ(anim(), "kite.land");
  EXPECT_EQ(kite->xPos, 96);  // the arrows wait for the landing
  releaseKeys();
  EXPECT_GT(finish("land"), 0);
  EXPECT_TRUE(kite->_dismount);

  // A vehicle airborne by its state but standing on support lands first.
  drop();
  auto info = rt::make<VehicleInfo>(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<vehicle id='kite' tile='kite' type='Flying' flight_height='20'/>")),
      rt::String("data/core/")));
  kite = rt::make<Flying>(info, 96, 48);
  kite->_dismount = false;
  kite->setPlayer(me);
  area->addObject(kite);
  ctl = rt::as<FlyingRenderer>(kite->renderer);
  ASSERT_TRUE(ctl);
  EXPECT_EQ(anim(), "kite.land");
  finish("land");
  EXPECT_TRUE(kite->_dismount);
}

TEST_F(FlyingRendererTest, EveryFrameInTheAirBurnsEfficiencyOverSixteenUnits) {
  struct Case {
    double efficiency;
    int32_t burnt;
  } cases[] = {{16, 3}, {8, 1}, {0, 0}, {-16, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.efficiency);
    fly("flight_height='20' fuel='50' useBatteries='false'", 96, 0);
    kite->onFlight();
    kite->fuel = 10;
    setEfficiency(kite, c.efficiency);
    step(3);
    EXPECT_EQ(kite->fuel, 10 - c.burnt);
    EXPECT_EQ(kite->yTile, 0);  // hovering
  }
  // On the ground nothing is burnt.
  fly("flight_height='20' fuel='50' useBatteries='false'", 96, 48);
  kite->fuel = 10;
  setEfficiency(kite, 16);
  step(3);
  EXPECT_EQ(kite->fuel, 10);
}

TEST_F(FlyingRendererTest, OutOfFuelOrAboveItsCeilingItComesDownAStepAFrame) {
  // Dry: down one step a frame, still steerable sideways, until it lands.
  fly("speed='2' flight_height='20' fuel='50' useBatteries='false'", 96, 0);
  kite->onFlight();
  kite->fuel = 0;
  setEfficiency(kite, 16);
  ctl->set_scaleX(-1);
  keyDown(KEY_RIGHT);
  step();
  EXPECT_EQ(kite->yTile, 2);
  EXPECT_EQ(kite->xPos, 98);
  keyDown(KEY_UP);  // climbing is not possible either
  step(2);
  EXPECT_EQ(kite->yTile, 6);
  releaseKeys();
  int frames = 0;
  while (kite->isFlying(kite->xPos, kite->yTile) && frames++ < 40) step();
  EXPECT_EQ(kite->yTile, 48);
  EXPECT_EQ(anim(), "kite.land");

  // Above a ceiling of 2 rows (row -3 and up) it sinks back to row -2.
  fly("speed='4' flight_height='2'", 96, -6 * 16);
  kite->onFlight();
  step(30);
  EXPECT_EQ(std::floor(kite->yTile / 16.0 + 0.5), -2);
  const int32_t y = kite->yTile;
  step(5);
  EXPECT_EQ(kite->yTile, y);  // there it may hover
}

TEST_F(FlyingRendererTest, WhereItMayNotFlyItRefusesToClimbButDrivesSidewaysAndComesDown) {
  const ascii_area::AsciiArea nofly = ascii_area::AsciiArea{kField}.named("nofly", "canFly=\"false\"");
  fly("speed='2' flight_height='20'", 96, 48, nofly);
  keyDown(KEY_UP);
  step(3);
  EXPECT_EQ(kite->yTile, 48);
  EXPECT_NE(anim(), "kite.takeoff");
  EXPECT_TRUE(warned());
  releaseKeys();
  ctl->set_scaleX(-1);
  keyDown(KEY_RIGHT);
  step(3);
  EXPECT_EQ(kite->xPos, 102);
  EXPECT_EQ(kite->yTile, 48);
  releaseKeys();
  // Airborne there, it is brought down.
  fly("speed='2' flight_height='20'", 96, 0, nofly);
  kite->onFlight();
  step(30);
  EXPECT_EQ(kite->yTile, 48);
}

TEST_F(FlyingRendererTest, ABlockedDescentOverOpenAirWrecksItUnlessExplodeCliffIsFalse) {
  const ascii_area::AsciiArea nofly = ascii_area::AsciiArea{kField}.named("nofly", "canFly=\"false\"");
  // Two columns wide on the ledge's end, one of them over the drop, brought
  // down where it may not fly or by an empty tank.
  struct Case {
    bool noFly;
    const char* attrs;
    bool wrecks;
  } cases[] = {{true, "", true}, {false, "", true}, {false, "explodeCliff='FALSE'", true},
               {false, "explodeCliff='false'", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.noFly << " " << c.attrs);
    leave();
    enter(c.noFly ? nofly : kField, 15, 3);
    fly(std::string("speed='2' flight_height='20' underground='false' fuel='9' useBatteries='false' ") + c.attrs,
        48, 32, c.noFly ? nofly : kField, 32);
    ASSERT_TRUE(kite->isFlying(kite->xPos, kite->yTile));
    setEfficiency(kite, c.noFly ? 0 : 16);
    step();
    EXPECT_EQ(kite->yTile, 32);
    EXPECT_EQ(kite->health <= 0, c.wrecks);
    if (c.wrecks) continue;
    // Kept, it can be steered off the edge, and then it comes down.
    ctl->set_scaleX(-1);
    keyDown(KEY_RIGHT);
    step(12);
    releaseKeys();
    step(20);
    EXPECT_GT(kite->xPos, 64);
    EXPECT_EQ(kite->yTile, 48);
    EXPECT_EQ(kite->health, 20);
    drop();
  }
}

TEST_F(FlyingRendererTest, OverloadedItSinksUnlessItIsInOrbit) {
  mining::world::Generate::set(rt::make<orvexfl::XmlPath>(
      rt::Xml::parseElement(rt::String("<orbit id='high'/>")), rt::String("")));
  def(R"(<item id="anvil" type="material" weight="9"/>)");
  struct Case {
    const char* area;
    int32_t spare;  // the limit less the load; no limit when below -100
    int32_t y;
  } cases[] = {{"", -1, 8}, {"", 0, 0}, {"", -1000, 0}, {"high", -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.area << " " << c.spare);
    drop();
    leave();
    const ascii_area::AsciiArea plan = ascii_area::AsciiArea{kField}.named(c.area);
    enter(plan, 15, 3);
    fly("speed='2' flight_height='20' flyOrbit='true'", 96, 0, plan);
    kite->onFlight();
    kite->inventory->addItems(mining::item::ItemInfo::_get(rt::String("anvil")), 1);
    const int32_t load = kite->getWeight().toInt();
    ASSERT_GE(load, 9);
    kite->vinfo->max_weight = rt::make<orvex::common::mutables::Static>(rt::Dynamic(c.spare < -100 ? 0 : load + c.spare));
    step(4);
    EXPECT_EQ(kite->yTile, c.y);
  }
}

TEST_F(FlyingRendererTest, AClimbIntoTheCeilingWarnsFromTheTopRowOnly) {
  // A ceiling of 4: row -4 is the highest it may reach.
  struct Case {
    int32_t row;
    bool warns;
  } cases[] = {{-4, true}, {-3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    fly("speed='2' flight_height='4'", 96, c.row * 16);
    kite->onFlight();
    warned();
    ctl->noMove(0, -1, 1);
    EXPECT_EQ(warned(), c.warns);
    ctl->noMove(1, 0, 1);
    EXPECT_FALSE(warned());
  }
  // Held against it, the rider is told.
  fly("speed='2' flight_height='4'", 96, -4 * 16);
  kite->onFlight();
  warned();
  keyDown(KEY_UP);
  step(3);
  EXPECT_GE(std::floor(kite->yTile / 16.0 + 0.5), -4);
  EXPECT_TRUE(warned());
}

TEST_F(FlyingRendererTest, OnTheSeaItRestsSunkInTheWaterLayerAndItsBoxReachesLower) {
  const ascii_area::AsciiArea sea = ascii_area::AsciiArea{{"                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "################"}}
                                        .water(3);
  struct Case {
    const char* attrs;
    double y;
  } cases[] = {{"", 6}, {"waterLine='20'", -4}, {"waterLine='deep'", 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attrs);
    fly(std::string("landOnWater='true' flight_height='20' speed='2' ") + c.attrs, 64, 32, sea);
    // The view's back layer is behind it, in the game's background.
    if (!camera->back->get_parent()) platform::Lib::current()->addChildAt(camera->back, 0);
    rt::Ref<platform::display::DisplayObjectContainer> home = ctl->get_parent();
    stageFrame();
    ASSERT_TRUE(ctl->onWater);
    EXPECT_EQ(ctl->onWater.get(), home.get());
    EXPECT_EQ(ctl->get_parent().get(), static_cast<platform::display::DisplayObjectContainer*>(camera->back.get()));
    EXPECT_TRUE(ctl->get_stage());
    EXPECT_DOUBLE_EQ(ctl->anim_sprite->get_y(), c.y);
    EXPECT_DOUBLE_EQ(ctl->equipmentSprite->get_y(), c.y);
    // Half a tile deeper than the hull.
    EXPECT_TRUE(kite->intersects(rt::make<platform::geom::Rectangle>(64, 50, 16, 4), 0));
    // Lifted off the sea, it goes back where it was and rests at 0.
    kite->setPosition(64, 16);
    stageFrame();
    EXPECT_FALSE(ctl->onWater);
    EXPECT_EQ(ctl->get_parent().get(), home.get());
    EXPECT_DOUBLE_EQ(ctl->anim_sprite->get_y(), 0);
    EXPECT_FALSE(kite->intersects(rt::make<platform::geom::Rectangle>(64, 34, 16, 4), 0));
  }
  // On waves it bobs with the wave under it.
  fly("landOnWater='true' flight_height='20'", 64, 32, sea);
  auto waves = rt::make<mining::renderer::Waves>(rt::EmptyTag{});
  waves->waves = rt::make<platform::display::Bitmap>();
  waves->move = 32;
  waves->wave_height = 8;
  auto sky = rt::make<mining::renderer::Parallax>(rt::EmptyTag{});
  sky->waves = waves;
  mining::renderer::Parallax::instance = sky;
  for (double x : {64.0, 72.0, 84.0}) {
    ctl->set_x(x);
    stageFrame();
    const double h = waves->getWaveHeight(x + camera->get_x());
    EXPECT_DOUBLE_EQ(ctl->anim_sprite->get_y(), -std::floor(-6 + h + 0.5)) << x;
  }
  EXPECT_NE(ctl->anim_sprite->get_y(), 6);
  mining::renderer::Parallax::instance = nullptr;
  // Without landOnWater the sea does not carry it, and the sprite stays.
  fly("flight_height='20'", 64, 32, sea);
  rt::Ref<platform::display::DisplayObjectContainer> home = ctl->get_parent();
  stageFrame();
  EXPECT_FALSE(ctl->onWater);
  EXPECT_EQ(ctl->get_parent().get(), home.get());
  drop();
  platform::Lib::current()->removeChild(camera->back);
}

TEST_F(FlyingRendererTest, ASwimmingFlyerDivesAndSurfacesWithItsOwnAnimations) {
  const ascii_area::AsciiArea sea = ascii_area::AsciiArea{{"                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "                ",
                                                           "################"}}
                                        .water(3);
  fly("swimAnim='true' underwater='true' flight_height='20' speed='4'", 64, 16, sea);
  kite->onFlight();
  keyDown(KEY_DOWN);
  int frames = 0;
  while (!kite->isUnderwater() && frames++ < 20) step();
  releaseKeys();
  EXPECT_EQ(anim(), "kite.toSea");
  EXPECT_GT(finish("toSea"), 0);
  keyDown(KEY_UP);
  frames = 0;
  while (kite->isUnderwater() && frames++ < 20) step();
  releaseKeys();
  EXPECT_EQ(anim(), "kite.toLand");
}

TEST_F(FlyingRendererTest, AFlyerAndItsSpriteLeaveNothingBehind) {
  // A shore on the left, the sea from column 8 on.
  const ascii_area::AsciiArea shore = ascii_area::AsciiArea{{"                ",
                                                             "                ",
                                                             "                ",
                                                             "########        ",
                                                             "################"}}
                                          .water(3);
  enter(shore, 2, 2);
  platform::Lib::current()->addChildAt(camera->back, 0);
  minetest::MainFixture::frame(180);
  testsupport::expectNoLiveGrowth([&] {
    fly("landOnWater='true' flight_height='20' speed='2'", 160, 32, shore);
    stageFrame();  // onto the sea
    EXPECT_TRUE(ctl->onWater);
    keyDown(KEY_UP);
    step();  // takes off
    releaseKeys();
    finish("takeoff");
    kite->setPlayer(nullptr);
    me->setPosition(2 * 16, 32, true);  // the rider waits on the shore
    minetest::MainFixture::frame(15);
    drop();
    // Taken away while it rests on the sea.
    fly("landOnWater='true' flight_height='20'", 160, 32, shore);
    stageFrame();
    kite->setPlayer(nullptr);
    me->setPosition(2 * 16, 32, true);
    drop();
  });
  platform::Lib::current()->removeChild(camera->back);
}

}  // namespace flyctltest
