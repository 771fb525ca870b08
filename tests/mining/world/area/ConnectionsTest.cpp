// Where an area sits in the world: orbits and their stations, planets and
// systems (through vehicles and external areas), whether a planet may be
// visited, the definition's exit and return rule, and moving an interior
// from one vehicle to another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mining/MainFixture.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Areas.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "mining/world/support/AreaFixture.hpp"
#include "mining/world/support/LocalGameFixture.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Function.hpp"

namespace {

using areatest::AreaFixture;
using mining::world::Area;
using mining::world::Areas;
using mining::world::vehicle::Vehicle;

// Builds small worlds from XML and checks how an area finds its surroundings: its station by id,
// its planet through a vehicle or an external area, and its exit from the definition. The later
// tests hand an interior from one vehicle to another and follow both sides of the link, the
// vehicles' areas and the events sent. Making an area does not register it; tests that need a
// lookup by id put it into areas themselves, and the order of that step matters.
class AreaConnectionsTest : public areatest::LocalGameFixture {
 protected:
  // Registers the definition, then makes the area by the id read back from it, so the XML is the
  // one place where a test names the id.
  static rt::Ref<Area> area(const std::string& xml) {
    rt::Ref<orvexfl::IXml> def = AreaFixture::defineArea(xml);
    return AreaFixture::makeArea(def->get(rt::String("id")).std());
  }
  // A vehicle standing in `where` at (x, y).
  static rt::Ref<Vehicle> vehicleIn(const rt::Ref<Area>& where, double x = -48, double y = -16) {
    auto v = rt::make<Vehicle>(nullptr);
    v->xPos = x;
    v->yTile = y;
    v->_width = v->_height = 16;
    // Position and size are set before the vehicle joins the area. A null area gives a vehicle
    // that stands nowhere, which one of the setVehicle cases needs.
    if (where) where->addObject(v);
    return v;
  }
  // Counts the events of a type dispatched on d.
  static std::function<int()> count(const rt::Ref<rt::EventDispatcher>& d, const char* type,
                                    rt::Dynamic* last = nullptr) {
    // The counter is shared because the listener and the returned function both outlive this call.
    // last is kept as a bare pointer, so its target must live as long as events can still arrive.
    auto n = std::make_shared<int>(0);
    d->addEventListener(rt::Atom(type), rt::nativeFunction([n, last](rt::Args a) {
                          ++*n;
                          if (last) *last = a[0];
                          return rt::Dynamic();
                        }));
    return [n] { return *n; };
  }

};

TEST_F(AreaConnectionsTest, OrbitsTheirStationsAndTheInteriorsParkedInThem) {
  auto orbit = area(R"(<orbit id="terra_orbit"/>)");
  auto surface = area(R"(<area id="surface"/>)");
  EXPECT_TRUE(orbit->isOrbit());
  EXPECT_FALSE(surface->isOrbit());
  auto inside = area(R"(<area id="ship_inside"/>)");
  // The interior has no orbit of its own: the answer comes from the area its vehicle stands in and
  // changes as soon as the vehicle does.
  inside->vehicle = vehicleIn(orbit);
  EXPECT_TRUE(inside->isOrbitInterior());
  EXPECT_FALSE(inside->isOrbit());
  inside->vehicle = vehicleIn(surface);
  EXPECT_FALSE(inside->isOrbitInterior());

  // The station is found in the registry under the orbit's id plus ".station". Before it is
  // registered there is none, a null player gets none, and the surface has no station under its
  // own id.
  EXPECT_FALSE(orbit->getInterior(local));
  auto station = area(R"(<area id="terra_orbit.station"/>)");
  areas->set(station->id, station);
  EXPECT_EQ(orbit->getInterior(local), station);
  EXPECT_FALSE(orbit->getInterior(nullptr));
  EXPECT_FALSE(surface->getInterior(local));
}

TEST_F(AreaConnectionsTest, ThePlanetComesThroughTheVehicleTheOwnFieldOrTheExternalArea) {
  AreaFixture::definePlanet(R"(<planet id="terra"/>)");
  AreaFixture::defineSystem(R"(<system id="sol"><planet id="terra"/></system>)");
  auto surface = area(R"(<area id="surface" planet="terra"/>)");
  ASSERT_TRUE(surface->getPlanet());
  EXPECT_EQ(surface->getPlanet()->id.std(), "terra");
  ASSERT_TRUE(surface->getSystem());
  EXPECT_EQ(surface->getSystem(), surface->getPlanet()->system);

  auto inside = area(R"(<area id="cart_inside"/>)");
  inside->vehicle = vehicleIn(surface);
  // The vehicle is followed even with false, which switches off the detour through the external
  // area alone; the cavern below has just that detour and gets null.
  EXPECT_EQ(inside->getPlanet(false), surface->planet);

  auto cavern = area(R"(<area id="cavern" external="surface"/>)");
  EXPECT_FALSE(cavern->getPlanet());  // the registry does not hold "surface" yet
  areas->set(surface->id, surface);
  EXPECT_EQ(cavern->getPlanet(), surface->planet);
  EXPECT_FALSE(cavern->getPlanet(false));
  // An area that names itself as external must end with no planet instead of following itself
  // round for ever.
  auto self = area(R"(<area id="loop" external="loop"/>)");
  areas->set(self->id, self);
  EXPECT_FALSE(self->getPlanet());
  EXPECT_FALSE(self->getSystem());
}

TEST_F(AreaConnectionsTest, VisitingAPlanetDependsOnItsOrbitsCondition) {
  struct Case {
    const char* planet;  // planet element, or null for none
    bool orbitArea;
    bool visitable;
  };
  // A missing planet, orbit or condition permits the visit, while a condition that is false or
  // cannot be evaluated forbids it. In the last case the area is the orbit itself, and the same
  // false condition does not apply.
  const Case cases[] = {
      {nullptr, false, true},
      {R"(<planet id="p"/>)", false, true},  // no orbit at all
      {R"(<planet id="p"><orbit id="p_orbit"/></planet>)", false, true},
      {R"(<planet id="p"><orbit id="p_orbit" canEnterPlanet="1 == 1"/></planet>)", false, true},
      {R"(<planet id="p"><orbit id="p_orbit" canEnterPlanet="1 == 2"/></planet>)", false, false},
      {R"x(<planet id="p"><orbit id="p_orbit" canEnterPlanet="missing.field.call()"/></planet>)x", false, false},
      {R"(<planet id="p"><orbit id="p_orbit" canEnterPlanet="1 == 2"/></planet>)", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.planet ? c.planet : "no planet") + (c.orbitArea ? " (orbit area)" : ""));
    // The cases define the planet "p" again and again, so each starts from an empty world.
    AreaFixture::resetWorld();
    if (c.planet) AreaFixture::definePlanet(c.planet);
    auto a = c.orbitArea ? area(R"(<orbit id="p_orbit" planet="p"/>)") : area(R"(<area id="a" planet="p"/>)");
    using orvexfl::events::EventHandler;
    // Makes sure there is an interpreter whose variables can be noted. Evaluating the condition
    // must put that same map back, even when the script fails, or later scripts would run with the
    // wrong variables.
    if (!EventHandler::interp) EventHandler::interp = rt::make<ember::Interp>(EventHandler::createVariables());
    rt::Ref<rt::DynStringMap> before = EventHandler::interp->variables;
    EXPECT_EQ(a->isVisitable(local), c.visitable);
    EXPECT_EQ(a->isVisitable(nullptr), c.visitable);
    EXPECT_EQ(EventHandler::interp->variables, before);
  }
}

TEST_F(AreaConnectionsTest, TheExitAndTheReturnRule) {
  auto plain = area(R"(<area id="plain"/>)");
  EXPECT_FALSE(plain->getExit());
  EXPECT_FALSE(plain->clearReturn());
  // The first exit wins when there are two. Its missing x reads as 0, while a missing area stays
  // null.
  auto two = area(R"(<area id="two"><exit y="-3.5" area="yard"/><exit x="9" y="9" area="other"/></area>)");
  rt::Ref<rt::Anon> e = two->getExit();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->get(rt::Atom("x")).toFloat(), 0.0);
  EXPECT_EQ(e->get(rt::Atom("y")).toFloat(), -3.5);
  EXPECT_EQ(e->get(rt::Atom("area")).toString().std(), "yard");
  auto noArea = area(R"(<area id="bare"><exit x="2"/></area>)");
  EXPECT_TRUE(noArea->getExit()->get(rt::Atom("area")).isNull());

  struct Case {
    const char* xml;
    bool clear;
  };
  const char* sides = R"(<connection dir="left" fromX="-1" area="w"/><connection dir="right" fromX="40" area="e"/>)";
  // The opening tag is completed by the sides and the closing tag below. With connections on both
  // sides the rule holds by default, and an attribute overrides it; the text must be exactly
  // "true", so "True" counts as false.
  for (const Case& c : {Case{R"(<area id="c">)", true}, Case{R"(<area id="c" clearReturn="false">)", false},
                        Case{R"(<area id="c" clearReturn="True">)", false}}) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(area(std::string(c.xml) + sides + "</area>")->clearReturn(), c.clear);
  }
  // One side is not enough by default, but an explicit "true" turns the rule on all the same.
  auto oneSide = area(R"(<area id="d" clearReturn="true"><connection dir="left" fromX="-1" area="w"/></area>)");
  EXPECT_TRUE(oneSide->clearReturn());
  auto noFlag = area(R"(<area id="d"><connection dir="left" fromX="-1" area="w"/></area>)");
  EXPECT_FALSE(noFlag->clearReturn());
  plain->dropoff = 0.25;
  EXPECT_EQ(plain->getDropoff(), 0.25);
}

TEST_F(AreaConnectionsTest, AnInteriorMovesToAVehicleThatJoinsTheOldVehiclesArea) {
  auto yard = area(R"(<area id="yard"/>)");
  auto garage = area(R"(<area id="garage"/>)");
  auto inside = area(R"(<area id="cart_inside"/>)");
  // The yard must be running before the move, since that is what makes setVehicle start the
  // interior.
  Areas::startArea(yard);
  auto old = vehicleIn(yard, -48, -16);
  old->interior = inside;
  inside->vehicle = old;
  auto fresh = vehicleIn(garage, -80, -32);
  rt::Dynamic changed;
  auto changes = count(fresh, "change_vehicle", &changed);
  auto inits = count(fresh, "interior_init");
  auto stops = count(old, "stop_watch");
  // Cleared first, with the local player placed inside, so that the renderer found after the move
  // is known to come from setVehicle.
  mining::Main::currentAreaRenderer = nullptr;
  local->area = rt::Dynamic(inside);

  // The new vehicle leaves the garage for the yard, the old one leaves the yard, and both ends of
  // the interior link are rewritten. The new vehicle hears of the change and the start, the old
  // one that watching has stopped.
  inside->setVehicle(fresh);
  EXPECT_EQ(inside->vehicle, fresh);
  EXPECT_EQ(fresh->interior, rt::Ref<rt::Object>(inside));
  EXPECT_FALSE(old->interior);
  EXPECT_EQ(fresh->getArea(), yard);
  EXPECT_TRUE(yard->objects->contains(fresh.get()));
  EXPECT_FALSE(garage->objects->contains(fresh.get()));
  EXPECT_FALSE(yard->objects->contains(old.get()));
  EXPECT_EQ(fresh->xPos, -80);  // it keeps its position
  EXPECT_EQ(changes(), 1);
  EXPECT_EQ(changed.as<orvexfl::events::ObjectEvent>()->data.as<Area>(), inside);
  EXPECT_EQ(stops(), 1);
  EXPECT_EQ(inits(), 1);
  EXPECT_TRUE(inside->isInit);  // the yard runs, so the interior starts
  // The running game shows it again at the current zoom (no display
  // children: scale 1).
  auto shown = rt::as<mining::renderer::AreaRenderer>(mining::Main::currentAreaRenderer);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->area, inside);
  EXPECT_EQ(mining::renderer::AreaRenderer::gameScale(), 1);

  // The interior follows the yard from now on.
  Areas::stopArea(inside);
  Areas::stopArea(yard);
  Areas::startArea(yard);
  EXPECT_EQ(fresh->interior, rt::Ref<rt::Object>(inside));

  // The same vehicle again changes nothing.
  inside->setVehicle(fresh);
  // The count still stands at 1 from the first move.
  EXPECT_EQ(changes(), 1);
}

TEST_F(AreaConnectionsTest, AVehicleInTheSameAreaStaysWhereItIsAndAnInteriorWithoutVehicleIsLeftAlone) {
  auto yard = area(R"(<area id="yard"/>)");
  auto inside = area(R"(<area id="cart_inside"/>)");
  auto old = vehicleIn(yard, -48, -16);
  old->interior = inside;
  inside->vehicle = old;
  auto fresh = vehicleIn(yard, -16, -16);
  inside->setVehicle(fresh);
  // The new vehicle was already in the yard and stays there, while the old one is still taken out.
  EXPECT_TRUE(yard->objects->contains(fresh.get()));
  EXPECT_FALSE(yard->objects->contains(old.get()));
  EXPECT_FALSE(inside->isInit);  // the yard is not running

  // No old vehicle, or one that stands nowhere: nothing happens.
  auto lone = area(R"(<area id="lone"/>)");
  auto other = vehicleIn(yard, -96, -16);
  auto changes = count(other, "change_vehicle");
  // setVehicle replaces a vehicle and does not supply a first one: the area to join comes from the
  // old vehicle. A first vehicle is therefore assigned to the field directly, as the tests above
  // do.
  lone->setVehicle(other);
  EXPECT_FALSE(lone->vehicle);
  EXPECT_FALSE(other->interior);
  auto nowhere = vehicleIn(nullptr);
  lone->vehicle = nowhere;
  lone->setVehicle(other);
  EXPECT_EQ(lone->vehicle, nowhere);
  // Covers both refused calls, since the listener was added before the first.
  EXPECT_EQ(changes(), 0);
  EXPECT_TRUE(yard->objects->contains(other.get()));
}

}  // namespace
