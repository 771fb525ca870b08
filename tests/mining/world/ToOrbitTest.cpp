/*
 * Checks the two exits between a planet's surface and its orbit, which map a position on one side
 * to the matching position on the other. Along x, each surface area owns the stretch of orbit from
 * its own position to that of the next area, and the share of the stretch equals the share of the
 * area's width. Along y, both ways shift by the same fixed distance. The remaining tests cover
 * what prevents a landing or a climb: a closed planet, an orbit without areas, weak flight gear
 * and a missing definition.
 */
#include "mining/world/ToOrbit.hpp"

#include <gtest/gtest.h>

#include "mining/world/Area.hpp"
#include "mining/world/FromOrbit.hpp"
#include "mining/world/Generate.hpp"
#include "mining/world/Planet.hpp"
#include "orvex/common/Lang.hpp"
#include "runtime/Xml.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/Pilot.hpp"

using areatest::AreaFixture;
using areatest::Atlas;
using areatest::Gear;
using areatest::Pilot;
using mining::world::Area;

namespace {

// The orbit of the exits' tests: 100 x 20 tiles, 8 tiles above the surface
// areas "a" (orbit position 10, looping over 64 tiles) and "b" (30, 40 tiles
// wide, not looping).
class OrbitExitTest : public AreaFixture {
 protected:
  void SetUp() override {
    AreaFixture::SetUp();
    pilot = rt::make<Pilot>();
    atlas = rt::make<Atlas>();
    pilot->areas = rt::Dynamic(atlas);
  }
  // Each test calls this itself, because SetUp leaves the areas null. The condition is pasted into
  // the orbit's opening tag, so it has to be attributes with a space in front.
  void build(const char* condition = "") {
    definePlanet(std::string(R"(<planet id="terra" height="8"><orbit id="terra_orbit" width="100" height="20")") +
                 condition + R"(><area id="a" x="10"/><area id="b" x="30"/><area id="flat" x="60"/></orbit></planet>)");
    defineArea(R"(<area id="a" planet="terra"/>)");
    defineArea(R"(<area id="b" planet="terra" width="40"/>)");
    defineArea(R"(<area id="flat" planet="terra"/>)");
    // The number is the width over which an area loops, and -1 means that it does not loop. The
    // width of b comes from its definition instead, and flat has none in either place.
    a = rt::make<Area>(rt::String("a"), 64);
    b = rt::make<Area>(rt::String("b"), -1);
    flat = rt::make<Area>(rt::String("flat"), -1);
    orbit = rt::make<Area>(rt::String("terra_orbit"), 100);
    for (const auto& x : {a, b, flat, orbit}) atlas->add(x);
  }
  static std::string text(const char* key) {
    return orvex::common::Lang::getText(rt::String("warning"), rt::String(key))->get().toString().std();
  }
  // Expects exactly one teleport since the last check and clears the list, so it can be called
  // again after the next exit.
  void expectArrival(const char* area, double x, double y) {
    ASSERT_EQ(pilot->teleports.size(), 1u);
    EXPECT_EQ(pilot->teleports[0].area, area);
    EXPECT_EQ(pilot->teleports[0].x, x);
    EXPECT_EQ(pilot->teleports[0].y, y);
    pilot->teleports.clear();
  }

  rt::Ref<Pilot> pilot;
  rt::Ref<Atlas> atlas;
  rt::Ref<Area> a, b, flat, orbit;
};

TEST_F(OrbitExitTest, ClimbingOutOfASurfaceArrivesAboveTheSamePlace) {
  build();
  ASSERT_TRUE(rt::as<mining::world::ToOrbit>(a->up));
  pilot->area = rt::Dynamic(a);
  a->up->enter(pilot, 512, -128);
  // Area a owns orbit tiles 10 to 30, which is 160 to 480. The pilot is half-way along a (512 of
  // 64 x 16 = 1024), so it arrives half-way along that stretch, at 160 + 160 = 320. The height
  // becomes -128 + 27 x 16 = 304.
  expectArrival("terra_orbit", 160 + 160, -128 + (19 + 8) * 16);
  EXPECT_EQ(pilot->area.as<Area>(), orbit);

  // A surface area without width lands at the start of its range.
  pilot->area = rt::Dynamic(flat);
  flat->up->enter(pilot, 50, -128);
  expectArrival("terra_orbit", 960, 304);
}

TEST_F(OrbitExitTest, FallingOutOfTheOrbitLandsBelowTheSamePlace) {
  build();
  pilot->area = rt::Dynamic(orbit);
  const struct {
    double x;
    const char* area;
    double landX;
  } cases[] = {
      {320, "a", 512},    // half-way across a's range
      {80, "a", -256},    // before the first area: a, left of its start
      {800, "b", 426},    // b's range: (800 - 480) / 480 of 40 tiles
      {1500, "flat", 0},  // the last area reaches to the orbit's width; flat has no width
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    // A landing moves the pilot into the surface area, so it has to be put back into the orbit
    // before each case.
    pilot->area = rt::Dynamic(orbit);
    orbit->down->enter(pilot, c.x, 304);
    expectArrival(c.area, c.landX, -128);
  }
  EXPECT_TRUE(pilot->warnings.empty());
}

TEST_F(OrbitExitTest, AClosedPlanetWarnsOnTheWayUpAndCrashesTheRiderOnTheWayDown) {
  // The warning shows its text in the current language.
  orvex::common::Lang::loadLanguage(
      *rt::Xml::parseElement(rt::String("<lang id='en'><section id='warning'><text id='planet_closed'>Closed</text>"
                                        "<text id='planet_damage'>Crashed</text></section></lang>")),
      rt::String("data/"));
  orvex::common::Lang::setLang(rt::String("en"));
  build(R"( canEnterPlanet="false")");
  pilot->area = rt::Dynamic(a);
  a->up->enter(pilot, 512, -128);
  EXPECT_TRUE(pilot->teleports.empty());
  EXPECT_EQ(pilot->warnings, std::vector<std::string>{"Closed"});

  pilot->area = rt::Dynamic(orbit);
  orbit->down->enter(pilot, 320, 304);
  EXPECT_EQ(pilot->healthLost, 1);
  EXPECT_EQ(pilot->warnings.back(), "Crashed");

  auto ship = rt::make<Pilot>();
  ship->area = rt::Dynamic(orbit);
  // With a vehicle set, the crash goes to the ship: it gets the hitPlanet event and loses the
  // health.
  pilot->vehicle = rt::Dynamic(ship);
  orbit->down->enter(pilot, 320, 304);
  EXPECT_EQ(ship->events, std::vector<std::string>{"hitPlanet"});
  EXPECT_EQ(ship->healthLost, 1);
  // This is still the 1 lost in the fall without a ship; the rider pays nothing for the second
  // crash.
  EXPECT_EQ(pilot->healthLost, 1);
  EXPECT_TRUE(pilot->teleports.empty());
}

TEST_F(OrbitExitTest, AnOrbitWithoutAreasAlwaysCrashes) {
  definePlanet(R"(<planet id="rock" height="2"><orbit id="rock_orbit" width="30"/></planet>)");
  auto o = rt::make<Area>(rt::String("rock_orbit"), 30);
  pilot->area = rt::Dynamic(o);
  o->down->enter(pilot, 100, 0);
  EXPECT_EQ(pilot->healthLost, 1);
  EXPECT_TRUE(pilot->teleports.empty());
}

// The height is read from the flight record inside the gear, and it must be greater than the
// planet's 8: equal is not enough. Gear that is too weak just keeps the pilot in orbit, without a
// warning or damage.
TEST_F(OrbitExitTest, FlightGearMustReachAboveThePlanetsHeight) {
  build();
  const struct {
    double height;
    bool lands;
  } cases[] = {{5, false}, {8, false}, {9, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    auto record = rt::make<Gear>();
    record->height = c.height;
    auto gear = rt::make<Gear>();
    gear->flight = rt::Dynamic(record);
    pilot->gear = rt::Dynamic(gear);
    pilot->area = rt::Dynamic(orbit);
    orbit->down->enter(pilot, 320, 304);
    EXPECT_EQ(pilot->teleports.size(), c.lands ? 1u : 0u);
    EXPECT_TRUE(pilot->warnings.empty());
    EXPECT_EQ(pilot->healthLost, 0);
    pilot->teleports.clear();
  }
  pilot->gear = rt::Dynamic();
  auto down = rt::cast<mining::world::FromOrbit>(orbit->down);
  // Without gear there is no height to compare, so nothing holds the pilot back.
  EXPECT_TRUE(down->canReachOrbit(pilot));
}

TEST_F(OrbitExitTest, TwoAreasAtOnePositionLandAtTheAreasStart) {
  definePlanet(R"(<planet id="twin"><orbit id="twin_orbit" width="50"><area id="n" x="20"/></orbit>
      <orbit><area id="s" x="20"/></orbit></planet>)");
  defineArea(R"(<area id="n" planet="twin" width="10"/>)");
  defineArea(R"(<area id="s" planet="twin" width="10"/>)");
  auto o = rt::make<Area>(rt::String("twin_orbit"), 50);
  for (const char* id : {"n", "s"}) atlas->add(rt::make<Area>(rt::String(id), -1));
  pilot->area = rt::Dynamic(o);
  // x 320 is tile 20, exactly where both areas begin, so the distance into the stretch is 0
  // whichever of them is taken. The test leaves that choice open.
  o->down->enter(pilot, 320, 16);
  ASSERT_EQ(pilot->teleports.size(), 1u);
  EXPECT_EQ(pilot->teleports[0].x, 0);  // a range without width: the area's start, never NaN
}

TEST_F(OrbitExitTest, LeavingAnAreaWithoutDefinitionKeepsThePlayer) {
  build();
  defineArea(R"(<area id="ghost"/>)");
  auto ghost = rt::make<Area>(rt::String("ghost"), -1);
  // The area is created while its definition exists and loses it afterwards, so the lookup fails
  // only when the pilot leaves.
  mining::world::Generate::map->remove(rt::String("ghost"));
  pilot->area = rt::Dynamic(ghost);
  // The exit belongs to a, but the pilot is in ghost. The logged id shows that the exit looks up
  // the pilot's area and not the one it was taken from.
  a->up->enter(pilot, 10, -128);
  EXPECT_TRUE(logged("No Area found: ghost"));
  EXPECT_TRUE(pilot->teleports.empty());
}

}  // namespace
